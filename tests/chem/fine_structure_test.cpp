// Fine structures against IsoSpec's (tests/data/hires/fine_*.txt) and against
// a brute-force enumeration of every isotopologue; the peak limit; bad input.
#include "chem/fine_peak_order.h"
#include "chem/fine_structure.h"
#include "chem/packed_count_set.h"
#include "tests/chem/hires_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using quorvel::FinePeak;
using quorvel::FineStructureOptions;
using quorvel::IsotopeTable;
using quorvel::testing::CompositionOf;
using quorvel::testing::ReadReference;

// Each instance takes one reference file name, from the names ReferenceNames finds with the prefix
// "fine_".
class FineStructureReference : public ::testing::TestWithParam<std::string> {};

// The same isotopologues as IsoSpec: m/z within 1e-9 relative, intensities
// within 1e-6 of the most probable.
TEST_P(FineStructureReference, MatchesIsoSpec)
{
    // A reference gives either a positive threshold, used as relativeThreshold, or else a
    // coverage. The table, charge and electron flag come from the reference.
    const auto ref = ReadReference(GetParam());
    FineStructureOptions options;
    options.table = ref.table;
    options.charge = ref.charge;
    options.electronMass = ref.electronMass;
    if (ref.threshold > 0.0)
        options.relativeThreshold = ref.threshold;
    else
        options.coverage = ref.coverage;
    const auto fine = quorvel::CalculateFineStructure(CompositionOf(ref.formula), options);
    // The peak counts must match, and peaks are compared index by index, so both lists must be in
    // the same order.
    ASSERT_EQ(fine.peaks.size(), ref.peaks.size());
    // base is the largest reference probability, so the intensity tolerance is 1e-6 of the tallest
    // peak.
    double base = 0.0;
    for (const auto& p : ref.peaks)
        base = std::max(base, p.probability);
    for (std::size_t i = 0; i < ref.peaks.size(); ++i) {
        EXPECT_NEAR(fine.peaks[i].mz, ref.peaks[i].mz, 1e-9 * ref.peaks[i].mz) << "peak " << i;
        EXPECT_NEAR(fine.peaks[i].probability / base, ref.peaks[i].probability / base, 1e-6) << "peak " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FineStructureReference, ::testing::ValuesIn(quorvel::testing::ReferenceNames("fine_")),
                         [](const auto& info) { return info.param; });

// Every isotopologue of CH2Cl2, by nested loops over the isotope counts.
std::vector<FinePeak> BruteForceCH2Cl2(IsotopeTable table)
{
    // The elements are taken by 1-based table numbers 7, 1 and 18 (C, H, Cl), and only the first
    // two isotopes of each are used.
    const auto& c = quorvel::IsotopesOf(table, 7);
    const auto& h = quorvel::IsotopesOf(table, 1);
    const auto& cl = quorvel::IsotopesOf(table, 18);
    std::vector<FinePeak> peaks;
    // One carbon, two H and two Cl give 2 * 3 * 3 = 18 isotopologues.
    for (int c13 = 0; c13 <= 1; ++c13) {
        for (int h2 = 0; h2 <= 2; ++h2) {
            for (int cl37 = 0; cl37 <= 2; ++cl37) {
                // The binomial coefficient C(2, k) is 2 for k = 1 and 1 for k = 0 or 2. With h2 =
                // 1 and cl37 = 1 it is 4.
                const double choose = (h2 == 1 ? 2.0 : 1.0) * (cl37 == 1 ? 2.0 : 1.0);
                const double p = choose * c.abundances[c13] * std::pow(h.abundances[0], 2 - h2) *
                                 std::pow(h.abundances[1], h2) * std::pow(cl.abundances[0], 2 - cl37) *
                                 std::pow(cl.abundances[1], cl37);
                const double mass = c.masses[c13] + (2 - h2) * h.masses[0] + h2 * h.masses[1] +
                                    (2 - cl37) * cl.masses[0] + cl37 * cl.masses[1];
                peaks.push_back({mass, p});
            }
        }
    }
    return peaks;
}

// expected is taken by value so it can be sorted by m/z. actual is compared in its own order, so
// CalculateFineStructure has to return its peaks in ascending m/z.
void ExpectSamePeaks(std::vector<FinePeak> expected, const std::vector<FinePeak>& actual)
{
    std::sort(expected.begin(), expected.end(), [](const FinePeak& a, const FinePeak& b) { return a.mz < b.mz; });
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].mz, expected[i].mz, 1e-10) << i;
        EXPECT_NEAR(actual[i].probability, expected[i].probability, 1e-14) << i;
    }
}

TEST(FineStructure, ListsEveryIsotopologueOfATinyMolecule)
{
    for (const IsotopeTable table : {IsotopeTable::kClassic, IsotopeTable::kCurrent}) {
        FineStructureOptions options;
        options.table = table;
        options.charge = 0;
        // A threshold of 1e-300 keeps all 18 isotopologues.
        options.relativeThreshold = 1e-300;
        ExpectSamePeaks(BruteForceCH2Cl2(table),
                        quorvel::CalculateFineStructure(CompositionOf("CH2Cl2"), options).peaks);
    }
}

// The fewest most probable isotopologues that reach the coverage.
TEST(FineStructure, CoverageKeepsTheFewestMostProbable)
{
    // Sorted most probable first. The loop below takes peaks until the running sum reaches the
    // coverage, and the peak that crosses it is kept.
    std::vector<FinePeak> all = BruteForceCH2Cl2(IsotopeTable::kClassic);
    std::sort(all.begin(), all.end(),
              [](const FinePeak& a, const FinePeak& b) { return a.probability > b.probability; });
    for (const double coverage : {0.5, 0.9, 0.99, 0.999, 0.9999}) {
        std::vector<FinePeak> expected;
        double sum = 0.0;
        for (const FinePeak& p : all) {
            if (sum >= coverage)
                break;
            expected.push_back(p);
            sum += p.probability;
        }
        FineStructureOptions options;
        options.charge = 0;
        options.coverage = coverage;
        const auto fine = quorvel::CalculateFineStructure(CompositionOf("CH2Cl2"), options);
        SCOPED_TRACE(coverage);
        ExpectSamePeaks(expected, fine.peaks);
        // coveredProbability must be the sum of the kept peaks' probabilities.
        EXPECT_NEAR(fine.coveredProbability, sum, 1e-14);
    }
}

TEST(FineStructure, ChargeAndElectronMassGiveTheIonsMz)
{
    // 12C alone (mass 12): m/z (M - z me) / |z|, me = 0.000548579909065.
    FineStructureOptions options;
    // A relative threshold of 1.0 keeps only the most probable peak, the one at mass 12.
    options.relativeThreshold = 1.0;
    struct Case {
        int charge;
        bool electron;
        double mz;
    };
    // Charge 0 neither divides nor adds electrons, so it stays 12 even with the electron flag on.
    // Charge -3 gives 12 / 3 = 4. Charge 1 with electrons gives 12 - me, and charge -2 gives (12 +
    // 2 me) / 2 = 6 + me.
    for (const Case c : {Case{1, false, 12.0}, Case{2, false, 6.0}, Case{-3, false, 4.0}, Case{0, true, 12.0},
                         Case{1, true, 11.999451420090935}, Case{-2, true, 6.000548579909065}}) {
        options.charge = c.charge;
        options.electronMass = c.electron;
        const auto fine = quorvel::CalculateFineStructure(CompositionOf("C"), options);
        ASSERT_EQ(fine.peaks.size(), 1u);
        EXPECT_DOUBLE_EQ(fine.peaks[0].mz, c.mz) << c.charge << " " << c.electron;
    }
}

TEST(FineStructure, EmptyCompositionIsOnePeakAtZero)
{
    // An empty composition gives one peak at m/z 0 with probability 1.
    const auto fine = quorvel::CalculateFineStructure({}, FineStructureOptions{});
    ASSERT_EQ(fine.peaks.size(), 1u);
    EXPECT_EQ(fine.peaks[0].mz, 0.0);
    EXPECT_EQ(fine.peaks[0].probability, 1.0);
}

TEST(FineStructure, TooManyPeaksIsAnErrorThatSuggestsTheProfile)
{
    // BSA at 0.999 needs 1,020,732 isotopologues (IsoSpec); the search holds
    // its last layer whole before keeping the most probable of it.
    FineStructureOptions options;
    // Too few peaks for BSA at the default coverage: the error names the limit and points to the
    // profile. A limit of 1,500,000 then leaves room for all 1,020,732 peaks.
    options.maxPeaks = 100000;
    try {
        quorvel::CalculateFineStructure(CompositionOf("C2934H4615N781O898S39"), options);
        FAIL() << "no error";
    } catch (const quorvel::FinePeakLimitError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("more than 100000 peaks"), std::string::npos) << text;
        EXPECT_NE(text.find("profile"), std::string::npos) << text;
    }
    options.maxPeaks = 1500000;
    EXPECT_EQ(quorvel::CalculateFineStructure(CompositionOf("C2934H4615N781O898S39"), options).peaks.size(), 1020732u);
}

TEST(FineStructure, RejectsBadInput)
{
    // Entries are {table number, count}. A negative count gives invalid_argument, and number 96,
    // past the 95 elements, gives out_of_range.
    const std::vector<quorvel::CompositionEntry> negative = {{7, 6}, {1, -1}};
    EXPECT_THROW(quorvel::CalculateFineStructure(negative, {}), std::invalid_argument);
    const std::vector<quorvel::CompositionEntry> unknown = {{96, 1}};
    EXPECT_THROW(quorvel::CalculateFineStructure(unknown, {}), std::out_of_range);
    // Coverage must lie strictly between 0 and 1, so both ends, values outside the range and NaN
    // are all rejected.
    for (const double coverage : {0.0, 1.0, -0.5, 2.0, std::nan("")}) {
        FineStructureOptions options;
        options.coverage = coverage;
        EXPECT_THROW(quorvel::CalculateFineStructure(CompositionOf("C6H6"), options), std::invalid_argument)
            << coverage;
    }
    FineStructureOptions options;
    options.relativeThreshold = 1.5;
    EXPECT_THROW(quorvel::CalculateFineStructure(CompositionOf("C6H6"), options), std::invalid_argument);
    // The threshold goes back to 0 so that maxPeaks = 0 is the only fault in the last request.
    options.relativeThreshold = 0.0;
    options.maxPeaks = 0;
    EXPECT_THROW(quorvel::CalculateFineStructure(CompositionOf("C6H6"), options), std::invalid_argument);
}

// Peaks from index first onward compete for a total probability of at least need, and the peaks
// before first are always kept.
struct KeepCase {
    std::vector<double> probabilities;
    std::size_t first;
    double need;
    std::vector<double> kept; // sorted descending
};

TEST(KeepMostProbable, KeepsTheFewestThatReachTheNeed)
{
    // 0.5 + 0.3 = 0.8 reaches 0.75 and 0.79, but 0.85 needs one more 0.1. A need of 0 keeps none,
    // and a need of 2 keeps every peak. In the last case 0.5 alone reaches 0.35, and the two peaks
    // before first stay.
    const KeepCase cases[] = {
        {{0.5, 0.1, 0.3, 0.1}, 0, 0.75, {0.5, 0.3}},
        {{0.5, 0.1, 0.3, 0.1}, 0, 0.79, {0.5, 0.3}},
        {{0.5, 0.1, 0.3, 0.1}, 0, 0.85, {0.5, 0.3, 0.1}},
        {{0.2, 0.2, 0.4, 0.2}, 0, 0.7, {0.4, 0.2, 0.2}},
        {{0.2, 0.2, 0.2, 0.2}, 0, 0.5, {0.2, 0.2, 0.2}},
        {{0.5, 0.1, 0.3, 0.1}, 0, 0.0, {}},
        {{0.5, 0.1, 0.3, 0.1}, 0, 2.0, {0.5, 0.3, 0.1, 0.1}},
        // The peaks before first stay whatever their probability.
        {{0.01, 0.02, 0.5, 0.3, 0.1}, 2, 0.35, {0.5, 0.02, 0.01}},
    };
    for (const KeepCase& c : cases) {
        std::vector<FinePeak> peaks;
        for (const double p : c.probabilities)
            peaks.push_back({0.0, p});
        quorvel::KeepMostProbable(peaks, c.first, c.need);
        std::vector<double> kept;
        for (const FinePeak& p : peaks)
            kept.push_back(p.probability);
        // Sorted descending because the order KeepMostProbable leaves the peaks in is not part of
        // what is tested.
        std::sort(kept.rbegin(), kept.rend());
        EXPECT_EQ(kept, c.kept) << "need " << c.need;
    }
}

TEST(SortByMz, OrdersAsAComparisonSortDoes)
{
    // A fixed seed makes every run draw the same peaks, so a failure can be repeated.
    std::mt19937 random(7);
    for (const std::size_t size : {0u, 1u, 100u, 5000u, 200000u}) {
        std::vector<FinePeak> peaks;
        // Clusters around nominal masses, some exactly equal m/z.
        std::uniform_int_distribution<int> nominal(0, 40);
        std::normal_distribution<double> spread(0.0, 0.01);
        for (std::size_t i = 0; i < size; ++i)
            peaks.push_back({i % 7 == 0 ? 1500.0 : 1500.0 + nominal(random) + spread(random), double(i)});
        std::vector<FinePeak> expected = peaks;
        // Only the m/z values are compared by position and the ids are compared as sorted lists,
        // so SortByMz does not have to be stable.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const FinePeak& a, const FinePeak& b) { return a.mz < b.mz; });
        quorvel::SortByMz(peaks);
        ASSERT_EQ(peaks.size(), expected.size());
        for (std::size_t i = 0; i < peaks.size(); ++i)
            ASSERT_EQ(peaks[i].mz, expected[i].mz) << i;
        std::vector<double> ids, expectedIds;
        for (std::size_t i = 0; i < peaks.size(); ++i) {
            ids.push_back(peaks[i].probability);
            expectedIds.push_back(expected[i].probability);
        }
        std::sort(ids.begin(), ids.end());
        std::sort(expectedIds.begin(), expectedIds.end());
        EXPECT_EQ(ids, expectedIds) << "every peak once, size " << size;
    }
}

TEST(PackedCountSet, AddsEachKeyOnceAsAnOrderedSetDoes)
{
    std::mt19937_64 random(3);
    std::uniform_int_distribution<std::uint64_t> word(0, 300);
    quorvel::CPackedCountSet set;
    std::set<quorvel::CPackedCountSet::Key> expected;
    for (int i = 0; i < 100000; ++i) {
        // Values from 0 to 300 give many repeated keys. Insert has to return true only the first
        // time a key is seen, just as std::set::insert's second member does.
        const quorvel::CPackedCountSet::Key key = {word(random), word(random) << 40, i % 3 == 0 ? 7u : 0u, 0};
        ASSERT_EQ(set.Insert(key), expected.insert(key).second) << i;
    }
    // After all inserts the set must hold as many distinct keys as std::set does.
    EXPECT_EQ(set.Size(), expected.size());
}

} // namespace
