// Nominal groups (probability, mean, central moments) against the groups of
// IsoSpec's fine structure at coverage 1 - 1e-10 (tests/data/hires/groups_*.txt).
#include "chem/nominal_groups.h"
#include "tests/chem/hires_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

using quorvel::testing::ReadReference;

class NominalGroupsReference : public ::testing::TestWithParam<std::string> {};

TEST_P(NominalGroupsReference, MatchTheGroupsOfIsoSpecsIsotopologues)
{
    const auto ref = ReadReference(GetParam());
    ASSERT_FALSE(ref.groups.empty());
    const auto groups = quorvel::CalculateNominalGroups(quorvel::testing::CompositionOf(ref.formula), ref.table);
    std::map<int, quorvel::NominalGroup> byOffset;
    double total = 0.0;
    for (const auto& g : groups) {
        byOffset[g.offset] = g;
        total += g.probability;
    }
    EXPECT_NEAR(total, 1.0, 1e-12);
    for (const auto& expected : ref.groups) {
        SCOPED_TRACE("offset " + std::to_string(expected.offset));
        ASSERT_EQ(byOffset.count(expected.offset), 1u);
        const auto& g = byOffset[expected.offset];
        // The reference leaves out 1e-10 of the probability, at most that much of any group.
        EXPECT_NEAR(g.probability, expected.probability, 2e-10);
        if (expected.probability < 1e-4)
            continue;
        // What the omitted 1e-10 can move: its share of the group times powers of 0.1 u,
        // more than any isotopologue of these lies from its group's mean.
        const double share = 1e-10 / expected.probability;
        EXPECT_NEAR(g.meanMass, expected.meanMass, 1e-10 + share * 0.1);
        EXPECT_NEAR(g.variance, expected.variance, 1e-9 * expected.variance + share * 1e-2);
        EXPECT_NEAR(g.thirdMoment, expected.thirdMoment, 1e-6 * std::abs(expected.thirdMoment) + share * 1e-3);
        EXPECT_NEAR(g.fourthMoment, expected.fourthMoment, 1e-6 * expected.fourthMoment + share * 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, NominalGroupsReference,
                         ::testing::ValuesIn(quorvel::testing::ReferenceNames("groups_")),
                         [](const auto& info) { return info.param; });

TEST(NominalGroups, OfTwoCarbonsByHand)
{
    // p0 = 0.98892f / (0.98892f + 0.01108f): p0^2, 2 p0 p1, p1^2 at 24, 25.00335484, 26.00670968.
    const double p0 = static_cast<double>(0.98892f) / (static_cast<double>(0.98892f) + static_cast<double>(0.01108f));
    const double p1 = 1.0 - p0;
    const std::vector<quorvel::CompositionEntry> c2 = {{7, 2}};
    const auto groups = quorvel::CalculateNominalGroups(c2, quorvel::IsotopeTable::kClassic);
    ASSERT_EQ(groups.size(), 3u);
    const double probabilities[] = {p0 * p0, 2 * p0 * p1, p1 * p1};
    const double masses[] = {24.0, 25.00335484, 26.00670968};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(groups[i].offset, i);
        EXPECT_NEAR(groups[i].probability, probabilities[i], 1e-15);
        EXPECT_NEAR(groups[i].meanMass, masses[i], 1e-11);
        EXPECT_NEAR(groups[i].variance, 0.0, 1e-20);
    }
}

TEST(NominalGroups, KeepTheirSharedElementsBetweenCompositions)
{
    // A calculator that has seen C6470 reuses it; the result is that of a fresh one.
    quorvel::CNominalGroupCalculator shared(quorvel::IsotopeTable::kClassic);
    shared.Calculate(quorvel::testing::CompositionOf("C6470H10012N1726O2013S42"));
    const auto composition = quorvel::testing::CompositionOf("C6470H10037N1726O2013S42");
    const auto reused = shared.Calculate(composition);
    const auto fresh = quorvel::CalculateNominalGroups(composition, quorvel::IsotopeTable::kClassic);
    ASSERT_EQ(reused.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(reused[i].offset, fresh[i].offset);
        EXPECT_EQ(reused[i].probability, fresh[i].probability);
        EXPECT_EQ(reused[i].meanMass, fresh[i].meanMass);
    }
}

} // namespace
