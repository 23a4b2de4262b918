/*
 * Checks the formula finder against exhaustive enumeration and against itself. For each BruteCase,
 * BruteForce gets the case's element ranges and a 2 u window around the expected neutral mass and
 * reports counts with their mass to a callback; the test's own m/z and error arithmetic sorts
 * these into required formulas (inside the tolerance by more than kEdge) and allowed ones (within
 * the tolerance plus kEdge). FindFormulas with no rules must then return every required formula,
 * nothing outside allowed, no duplicates, and m/z and error values that agree with the same
 * arithmetic. PruningTest runs FindFormulas with rules enforced and again unfiltered, filtering
 * the second set afterwards through CheckRules, and requires the two formula sets to be equal.
 */
#include "tests/chem/brute_force_formulas.h"

#include "chem/element_table.h"
#include "chem/finder_error.h"
#include "chem/formula_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>

namespace {

using namespace quorvel;
using finder_test::BruteElement;

// Monoisotopic masses typed from chem/element_table.cpp (the most abundant
// isotope), listed in element table order so that sums run in the same order.
constexpr double kH = 1.007825032;
constexpr double kC = 12.0;
constexpr double kN = 14.00307401;
constexpr double kO = 15.99491462;
constexpr double kF = 18.9984032;
constexpr double kNa = 22.98976967;
constexpr double kP = 30.97376151;
constexpr double kS = 31.97207069;
constexpr double kCl = 34.96885271;
constexpr double kK = 38.9637069;
constexpr double kBr = 78.9183376;
// The electron mass in u; ExpectedMz subtracts it once per unit of positive charge and adds it
// back for negative charges.
constexpr double kElectron = 0.000548579909065;

// A candidate within this many ppm (or mDa) of the tolerance's edge may fall
// either way by the last bit of a sum; it is neither required nor forbidden.
constexpr double kEdge = 1e-6;

// ranges is the text handed to the finder and elements the same bounds for the brute-force loops;
// the two must describe the same space, order aside, or required and found formulas diverge.
struct BruteCase {
    const char* name;
    double mz;
    int charge;
    const char* adduct;
    // n and the adduct's mass: [M + nA]^z.
    int adductCount;
    double adductMass;
    double tolerance;
    ToleranceUnit unit;
    const char* ranges;
    std::vector<BruteElement> elements;
};

// gtest prints this name instead of the struct's raw bytes.
void PrintTo(const BruteCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each entry gives a symbol, its mass and the count range that matches the cases' ranges text.
const std::vector<BruteElement> kChnos = {
    {"H", kH, 0, 100}, {"C", kC, 0, 60}, {"N", kN, 0, 8}, {"O", kO, 0, 15}, {"S", kS, 0, 2}};
const std::vector<BruteElement> kHalogens = {{"H", kH, 0, 60}, {"C", kC, 0, 40}, {"N", kN, 0, 6},   {"O", kO, 0, 8},
                                             {"F", kF, 0, 6},  {"P", kP, 0, 2},  {"Cl", kCl, 0, 3}, {"Br", kBr, 0, 2}};
const std::vector<BruteElement> kLarge = {
    {"H", kH, 0, 150}, {"C", kC, 0, 90}, {"N", kN, 0, 8}, {"O", kO, 0, 25}, {"S", kS, 0, 2}};

// At 5 ppm, Glycine_H_5ppm accepts 76.0393 * 5e-6, about 0.00038 u, on each side.
const BruteCase kBruteCases[] = {
    {"Glycine_H_5ppm", 76.0393, 1, "H+", 1, kH, 5, ToleranceUnit::kPpm, "H0-100 C0-60 N0-8 O0-15 S0-2", kChnos},
    {"Caffeine_H_1ppm", 195.0877, 1, "H+", 1, kH, 1, ToleranceUnit::kPpm, "C0-60 H0-100 N0-8 O0-15 S0-2", kChnos},
    {"Caffeine_H_20ppm", 195.0877, 1, "H+", 1, kH, 20, ToleranceUnit::kPpm, "C0-60,H0-100,N0-8,O0-15,S0-2", kChnos},
    {"Sodiated_5ppm", 301.1410, 1, "Na+", 1, kNa, 5, ToleranceUnit::kPpm, "C0-60 H0-100 N0-8 O0-15 S0-2", kChnos},
    {"Potassiated_2mDa", 433.2002, 1, "K+", 1, kK, 2, ToleranceUnit::kMilliDalton, "C0-60 H0-100 N0-8 O0-15 S0-2",
     kChnos},
    {"Ammoniated_5ppm", 524.3221, 1, "NH4+", 1, kN + 4 * kH, 5, ToleranceUnit::kPpm, "C0-60 H0-100 N0-8 O0-15 S0-2",
     kChnos},
    {"Reserpine_H_5ppm", 609.2807, 1, "H+", 1, kH, 5, ToleranceUnit::kPpm, "C0-60 H0-100 N0-8 O0-15 S0-2", kChnos},
    {"RadicalCation_10mDa", 284.1410, 1, "", 0, 0.0, 10, ToleranceUnit::kMilliDalton, "C0-60 H0-100 N0-8 O0-15 S0-2",
     kChnos},
    {"RadicalAnion_5ppm", 284.1421, -1, "", 0, 0.0, 5, ToleranceUnit::kPpm, "C0-60 H0-100 N0-8 O0-15 S0-2", kChnos},
    {"Deprotonated_5ppm", 205.1234, -1, "-H", -1, kH, 5, ToleranceUnit::kPpm, "C0-60 H0-100 N0-8 O0-15 S0-2", kChnos},
    {"DoublyDeprotonated_20ppm", 301.0712, -2, "-H", -2, kH, 20, ToleranceUnit::kPpm, "C0-60 H0-100 N0-8 O0-15 S0-2",
     kChnos},
    {"DoublyProtonated_5ppm", 305.1435, 2, "H+", 2, kH, 5, ToleranceUnit::kPpm, "C0-60 H0-100 N0-8 O0-15 S0-2", kChnos},
    {"Halogens_H_5ppm", 296.0240, 1, "H+", 1, kH, 5, ToleranceUnit::kPpm, "C0-40 H0-60 N0-6 O0-8 F0-6 P0-2 Cl0-3 Br0-2",
     kHalogens},
    {"Halogens_Chloride_1mDa", 412.9543, -1, "Cl-", 1, kCl, 1, ToleranceUnit::kMilliDalton,
     "C0-40 H0-60 N0-6 O0-8 F0-6 P0-2 Cl0-3 Br0-2", kHalogens},
    {"Large_H_1ppm", 1499.7012, 1, "H+", 1, kH, 1, ToleranceUnit::kPpm, "C0-90 H0-150 N0-8 O0-25 S0-2", kLarge},
    {"Large_H_5ppm", 1203.5518, 1, "H+", 1, kH, 5, ToleranceUnit::kPpm, "C0-90 H0-150 N0-8 O0-25 S0-2", kLarge},
};

class BruteForceTest : public testing::TestWithParam<BruteCase> {};

// The test's own arithmetic: m/z of M as [M + nA]^z, and its error.
double ExpectedMz(const BruteCase& c, double neutral)
{
    // The error is taken against the target, so it is positive when the candidate lies below it;
    // ppm is relative to the target m/z, and mDa is the difference in u times 1e3.
    return (neutral + c.adductCount * c.adductMass - c.charge * kElectron) / std::abs(c.charge);
}

double ExpectedError(const BruteCase& c, double mz)
{
    return c.unit == ToleranceUnit::kPpm ? (c.mz - mz) / c.mz * 1e6 : (c.mz - mz) * 1e3;
}

std::string CandidateKey(const BruteCase& c, const FormulaCandidate& candidate)
{
    // Counts are kept in the case's element order so that the key matches the one the brute force
    // builds.
    std::vector<int> counts(c.elements.size(), 0);
    for (const ElementCount& atom : candidate.atoms) {
        const auto it = std::find_if(c.elements.begin(), c.elements.end(), [&](const BruteElement& e) {
            return std::string(e.symbol) == kElementTable[atom.element].symbol;
        });
        // A candidate with an element outside the case's list gets a key that allowed never holds,
        // so it fails the tolerance check.
        if (it == c.elements.end())
            return "(element outside the ranges)";
        counts[static_cast<std::size_t>(it - c.elements.begin())] = atom.count;
    }
    return finder_test::CountsKey(c.elements, counts);
}

TEST_P(BruteForceTest, WithoutRulesEqualsNestedLoops)
{
    const BruteCase& c = GetParam();
    std::set<std::string> required;
    std::set<std::string> allowed;
    // ExpectedMz inverted: for Deprotonated_5ppm the center is 205.1234 + 1.007825 - 0.000549,
    // about 206.1307 u.
    const double center = std::abs(c.charge) * c.mz - c.adductCount * c.adductMass + c.charge * kElectron;
    // The 1 u half-width is far wider than any tolerance here, so every formula within tolerance
    // is enumerated.
    finder_test::BruteForce(c.elements, center - 1.0, center + 1.0, [&](const std::vector<int>& counts, double mass) {
        const double error = std::abs(ExpectedError(c, ExpectedMz(c, mass)));
        // Two thresholds let a candidate within kEdge of the edge be found or missed; only clear
        // members are required.
        if (error <= c.tolerance + kEdge)
            allowed.insert(finder_test::CountsKey(c.elements, counts));
        if (error <= c.tolerance - kEdge)
            required.insert(finder_test::CountsKey(c.elements, counts));
    });
    ASSERT_FALSE(required.empty()) << "a case that finds nothing tests little";

    FinderRequest request;
    request.mz = c.mz;
    request.charge = c.charge;
    request.adduct = c.adduct;
    request.tolerance = c.tolerance;
    request.toleranceUnit = c.unit;
    request.elements = c.ranges;
    // kNoRules matches the brute force, which applies no chemical rules, so both sides enumerate
    // the same formulas.
    request.rules.enabled = kNoRules;
    const FinderResult result = FindFormulas(request);
    // A truncated result would report missing formulas that were only cut off, so the test stops
    // here.
    ASSERT_FALSE(result.Truncated());

    std::set<std::string> found;
    for (const FormulaCandidate& candidate : result.candidates) {
        const std::string key = CandidateKey(c, candidate);
        // insert's second member is false for a key already seen, catching duplicates.
        EXPECT_TRUE(found.insert(key).second) << key << " twice";
        EXPECT_TRUE(allowed.count(key) != 0) << key << " is not within tolerance";
        const double mz = ExpectedMz(c, candidate.neutralMass);
        // The finder's m/z must agree with this file's arithmetic to 1e-9 and its error in the
        // case's unit to 1e-6.
        EXPECT_NEAR(candidate.mz, mz, 1e-9) << key;
        EXPECT_NEAR(c.unit == ToleranceUnit::kPpm ? candidate.errorPpm : candidate.errorMilliDalton,
                    ExpectedError(c, mz), 1e-6)
            << key;
    }
    for (const std::string& key : required)
        EXPECT_TRUE(found.count(key) != 0) << key << " is missing";
}

INSTANTIATE_TEST_SUITE_P(Targets, BruteForceTest, testing::ValuesIn(kBruteCases),
                         [](const testing::TestParamInfo<BruteCase>& info) { return info.param.name; });

struct PruningCase {
    const char* name;
    const char* ranges;
    RuleSet enabled;
    RatioRange ratios;
    double rdbeMin;
    double rdbeMax;
};

// One rule's bit is cleared from kAllRules and every other rule stays enabled.
RuleSet AllBut(FormulaRule rule)
{
    return kAllRules & ~RuleBit(rule);
}

// Bare symbols, ranges with minimums, both ratio ranges, RDBE bounds that cut
// hydrogen (also deuterium, also a negative lower bound), and rules alone.
const PruningCase kPruningCases[] = {
    {"AllOpenRanges", "C H N O P S Cl Br", kAllRules, RatioRange::kCommon, 2, 20},
    {"AllExtendedRatios", "C0-60 H0-90 N0-6 O0-12 P0-2 S0-2 Cl0-2 Br0-1", kAllRules, RatioRange::kExtended, 2, 20},
    {"AllWithMinimums", "C10-60 H5-90 N1-6 O2-12 S0-2", kAllRules, RatioRange::kCommon, 0, 40},
    {"NegativeRdbeBound", "C H N O S", AllBut(FormulaRule::kElementRatios), RatioRange::kCommon, -0.5, 12},
    {"Deuterium", "C D N O S", AllBut(FormulaRule::kElementRatios), RatioRange::kCommon, 3, 30},
    {"RdbeRangeOnly", "C H N O P S", RuleBit(FormulaRule::kRdbeRange), RatioRange::kCommon, 10, 11},
    {"RatiosOnly", "C H N O P S", RuleBit(FormulaRule::kElementRatios), RatioRange::kCommon, 0, 40},
    {"CountsOnly", "C H N O P S", RuleBit(FormulaRule::kElementCounts), RatioRange::kCommon, 0, 40},
};

void PrintTo(const PruningCase& c, std::ostream* os)
{
    *os << c.name;
}

class PruningTest : public testing::TestWithParam<PruningCase> {};

// With rules enforced while enumerating, the candidates are exactly the
// unfiltered ones that pass them afterwards: pruning loses nothing.
TEST_P(PruningTest, KeepsEveryFormulaThatPasses)
{
    const PruningCase& c = GetParam();
    FinderRequest request;
    request.mz = 609.2807;
    request.adduct = "H+";
    request.tolerance = 10;
    request.elements = c.ranges;
    request.rules.enabled = c.enabled;
    request.rules.ratioRange = c.ratios;
    request.rules.rdbeMin = c.rdbeMin;
    request.rules.rdbeMax = c.rdbeMax;
    // The copy keeps ratio range and RDBE bounds, so CheckRules below judges with the same
    // settings while enumeration applies none.
    FinderRequest unfiltered = request;
    unfiltered.rules.enabled = kNoRules;
    // The large cap keeps the reference set from being cut short.
    unfiltered.maxCandidates = 1000000;
    std::set<std::string> expected;
    for (const FormulaCandidate& candidate : FindFormulas(unfiltered).candidates) {
        // Masking the enabled rules with the complement of the passed ones leaves only failed
        // enabled rules; zero means all passed. With only kRdbeRange enabled and bounds 10 to 11,
        // a formula of RDBE 12 leaves that bit set and is excluded.
        if ((c.enabled & ~CheckRules(candidate.atoms, request.rules)) == 0)
            expected.insert(candidate.formula);
    }
    std::set<std::string> found;
    for (const FormulaCandidate& candidate : FindFormulas(request).candidates) {
        found.insert(candidate.formula);
        // Each returned candidate must record every enabled rule as passed.
        EXPECT_EQ(candidate.passed & c.enabled, c.enabled) << candidate.formula;
    }
    EXPECT_EQ(found, expected);
    // More than five expected formulas keep a case from passing with both sets nearly empty.
    EXPECT_GT(expected.size(), 5U);
}

INSTANTIATE_TEST_SUITE_P(Rules, PruningTest, testing::ValuesIn(kPruningCases),
                         [](const testing::TestParamInfo<PruningCase>& info) { return info.param.name; });

} // namespace
