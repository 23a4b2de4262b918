/*
 * Checks CMassDecomposer against a brute-force enumeration over the same elements. For each window
 * case, every formula the brute force finds must be visited exactly once, no formula may be
 * visited twice, and each visited mass must lie within a rounding slack of the window. Collector
 * is the visitor for these checks: it bounds each slot by the element's maxCount and records a key
 * and a mass per visit. Separate tests cover a visitor bound that excludes a formula, a Visit that
 * stops the run, and constructor input that makes it throw FinderError.
 */
#include "tests/chem/brute_force_formulas.h"

#include "chem/finder_error.h"
#include "chem/mass_decomposer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace quorvel;
using finder_test::BruteElement;

// Collects every decomposition visited, with no bounds but the mass.
class Collector : public DecompositionVisitor {
public:
    explicit Collector(const std::vector<BruteElement>& elements) : m_elements(elements) {}
    // The bound ignores the counts already chosen, so the mass window is the only other limit on
    // what is visited.
    int MaxCount(int slot, std::span<const int>) override
    {
        return m_elements[static_cast<std::size_t>(slot)].maxCount;
    }
    bool Visit(std::span<const int> counts) override
    {
        // The mass is recomputed from the counts so that the window check below does not depend on
        // the decomposer's own arithmetic.
        double mass = 0.0;
        for (std::size_t i = 0; i < counts.size(); ++i)
            mass += counts[i] * m_elements[i].mass;
        // Counting visits per key, rather than storing a set, lets the test see a composition
        // reported twice.
        ++visits[finder_test::CountsKey(m_elements, std::vector<int>(counts.begin(), counts.end()))];
        masses.push_back(mass);
        // Returning true lets the decomposer go on to the next decomposition.
        return true;
    }
    std::map<std::string, int> visits;
    std::vector<double> masses;

private:
    // The Collector holds a reference, so the element vector must outlive it, as each test's
    // vector does.
    const std::vector<BruteElement>& m_elements;
};

// Slot i of the decomposer lines up with elements[i], which Collector relies on when it indexes by
// slot.
std::vector<double> Masses(const std::vector<BruteElement>& elements)
{
    std::vector<double> masses;
    for (const BruteElement& e : elements)
        masses.push_back(e.mass);
    return masses;
}

struct DecomposeCase {
    const char* name;
    std::vector<BruteElement> elements;
    double low;
    double high;
    double precision;
};

// Lightest element first; upper counts as far as the mass reaches.
const std::vector<BruteElement> kChnops = {{"H", 1.007825032, 0, 700}, {"C", 12.0, 0, 60},
                                           {"N", 14.00307401, 0, 50},  {"O", 15.99491462, 0, 45},
                                           {"P", 30.97376151, 0, 23},  {"S", 31.97207069, 0, 22}};
const std::vector<BruteElement> kMetals = {{"Na", 22.98976967, 0, 30},
                                           {"Cl", 34.96885271, 0, 20},
                                           {"Fe", 55.9349421, 0, 12},
                                           {"Br", 78.9183376, 0, 9},
                                           {"Pt", 194.964774, 0, 4}};
const std::vector<BruteElement> kHeavy = {{"U", 238.0507826, 0, 8}, {"Pu", 244.064198, 0, 8}};

const DecomposeCase kDecomposeCases[] = {
    {"Chnops_194_5ppm", kChnops, 194.0803756 - 0.00097, 194.0803756 + 0.00097, kDecompositionPrecision},
    {"Chnops_300_20mDa", kChnops, 300.10, 300.14, kDecompositionPrecision},
    {"Chnops_600_fine", kChnops, 608.2710, 608.2760, 1e-5},
    {"Chnops_600_coarse", kChnops, 608.2710, 608.2760, 1e-3},
    {"Metals_coarse_window", kMetals, 480.0, 481.0, kDecompositionPrecision},
    // 238 u at 1/5963 u would need 1.4 million residues: the precision coarsens.
    {"HeavySlotZero", kHeavy, 1928.40, 1928.50, kDecompositionPrecision},
    {"WindowBelowZero", kChnops, -5.0, 13.0, kDecompositionPrecision},
};

class DecomposerTest : public testing::TestWithParam<DecomposeCase> {};

TEST_P(DecomposerTest, VisitsEveryDecompositionInTheWindowOnce)
{
    const DecomposeCase& c = GetParam();
    std::vector<std::string> expected;
    finder_test::BruteForce(c.elements, c.low, c.high, [&](const std::vector<int>& counts, double) {
        expected.push_back(finder_test::CountsKey(c.elements, counts));
    });
    // If the brute force found nothing, the once-each loop below would pass without checking
    // anything.
    ASSERT_FALSE(expected.empty());

    const CMassDecomposer decomposer(Masses(c.elements), c.precision);
    // For HeavySlotZero this holds only because Precision() ends up coarser than the requested
    // precision.
    EXPECT_LE(decomposer.IntegerMass(0), CMassDecomposer::kMaxResidues);
    Collector collector(c.elements);
    EXPECT_TRUE(decomposer.Decompose(c.low, c.high, collector));
    // operator[] inserts 0 for a key that was never visited, so a missed formula fails with 0
    // rather than being skipped.
    for (const std::string& key : expected)
        EXPECT_EQ(collector.visits[key], 1) << key;
    // This loop also covers keys the brute force did not expect.
    for (const auto& [key, times] : collector.visits)
        EXPECT_LE(times, 1) << key;
    // Those outside the window lie within the rounding bound of it.
    const double slack = 3.0 * decomposer.Precision() * (1.0 + c.high / c.elements[0].mass);
    for (const double mass : collector.masses) {
        EXPECT_GE(mass, c.low - slack);
        EXPECT_LE(mass, c.high + slack);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, DecomposerTest, testing::ValuesIn(kDecomposeCases),
                         [](const testing::TestParamInfo<DecomposeCase>& info) { return info.param.name; });

TEST(Decomposer, TheVisitorBoundsAndStops)
{
    // CH4 (16.0313) and O (15.9949) lie in [15.99, 16.04]; H at most 3 leaves O only.
    const std::vector<BruteElement> elements = {{"H", 1.007825032, 0, 3}, {"C", 12.0, 0, 5}, {"O", 15.99491462, 0, 5}};
    const CMassDecomposer decomposer(Masses(elements));
    Collector bounded(elements);
    decomposer.Decompose(15.99, 16.04, bounded);
    // count() is used here so that the check does not insert a key.
    EXPECT_EQ(bounded.visits.count("CH4"), 0U);
    EXPECT_EQ(bounded.visits["O"], 1);

    class StopAtFirst : public DecompositionVisitor {
    public:
        // A bound of 1000 never limits the search, so only the return value of Visit stops it.
        int MaxCount(int, std::span<const int>) override { return 1000; }
        bool Visit(std::span<const int>) override
        {
            ++visits;
            return false;
        }
        int visits = 0;
    } stop;
    // Decompose returns false once the visitor refuses, and exactly one visit happens before that.
    EXPECT_FALSE(decomposer.Decompose(100.0, 101.0, stop));
    EXPECT_EQ(stop.visits, 1);
}

TEST(Decomposer, RefusesMassesItCannotCount)
{
    const std::vector<double> none;
    // The braces make this a temporary; with parentheses, CMassDecomposer(none) would parse as a
    // declaration of a variable named none.
    EXPECT_THROW(CMassDecomposer{none}, FinderError);
    const std::vector<double> tiny = {1.0, 0.1};
    EXPECT_THROW(CMassDecomposer{tiny}, FinderError);
    const std::vector<double> masses = {1.0, 12.0};
    EXPECT_THROW(CMassDecomposer(masses, 0.0), FinderError);
}

} // namespace
