/*
 * Tests the text parsers behind the formula finder, along with element mass lookup. Element-range
 * text becomes a list of (element, lower, upper) in the order written and can be written back in a
 * compact form. Bad text throws FinderError with a message that quotes the text and gives a
 * 1-based character position. Plain formulas become a Composition sorted by table index, which
 * HillFormula then orders for printing.
 */
#include "chem/element_ranges.h"
#include "chem/finder_error.h"
#include "chem/formula_composition.h"
#include "chem/monoisotopic_mass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quorvel;

// Table indices: H 0, D 1, C 6, N 7, O 8, Na 11, P 15, S 16, Cl 17, Br 35.
constexpr int kH = 0;
// Zero-based table indices, as ElementRange and Composition hold them.
constexpr int kD = 1;
constexpr int kC = 6;
constexpr int kN = 7;
constexpr int kO = 8;
constexpr int kS = 16;
constexpr int kCl = 17;
constexpr int kBr = 35;
// The upper bound given to an element that is written without a count; its lower bound is then 0.
constexpr int kOpen = kMassLimitedCount;

TEST(ElementRanges, ReadAsWritten)
{
    struct Case {
        const char* text;
        std::vector<ElementRange> ranges;
    };
    // A single count n means n to n. Spaces and commas between entries are optional, and 100000 is
    // the largest count accepted.
    const Case cases[] = {
        {"C0-100 H0-200 N0-10 O0-20", {{kC, 0, 100}, {kH, 0, 200}, {kN, 0, 10}, {kO, 0, 20}}},
        {"C H", {{kC, 0, kOpen}, {kH, 0, kOpen}}},
        {"Cl2 Br", {{kCl, 2, 2}, {kBr, 0, kOpen}}},
        {"C1-9H2-3", {{kC, 1, 9}, {kH, 2, 3}}},
        {" C0-5, S1-1 ,D ", {{kC, 0, 5}, {kS, 1, 1}, {kD, 0, kOpen}}},
        {"C0-0", {{kC, 0, 0}}},
        {"C100000", {{kC, 100000, 100000}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseElementRanges(c.text), c.ranges) << c.text;
}

TEST(ElementRanges, WrittenBackInTheSameForm)
{
    // A range n-n is written back as n, an open range as the bare symbol, and commas become
    // spaces.
    EXPECT_EQ(ElementRangesText(ParseElementRanges("C0-100,H Cl2 N1-1 O3-4")), "C0-100 H Cl2 N1 O3-4");
}

TEST(ElementRanges, BadTextNamesThePlace)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Positions count from 1: in "C10-2" the position is 5, the '2'; in "C-5" it is 2, the '-';
    // and in "C0-" it is 4, one past the end.
    const Case cases[] = {
        {"C0-10 Xx0-3", "element ranges 'C0-10 Xx0-3': unknown element 'Xx' at character 7"},
        {"c0-10", "element ranges 'c0-10': unexpected 'c' at character 1"},
        {"C10-2", "element ranges 'C10-2': lower count 10 above upper count 2 at character 5"},
        {"C0-", "element ranges 'C0-': a range needs its upper count after '-' at character 4"},
        {"C-5", "element ranges 'C-5': a range needs its lower count before '-' at character 2"},
        {"C0-5 H C1", "element ranges 'C0-5 H C1': element C given twice at character 8"},
        {"C0-100001", "element ranges 'C0-100001': count above 100000 at character 4"},
        {"C0-5;H", "element ranges 'C0-5;H': unexpected ';' at character 5"},
        {"C0-5 3", "element ranges 'C0-5 3': unexpected '3' at character 6"},
        {" , ", "element ranges ' , ': no element"},
        {"", "element ranges '': no element"},
    };
    for (const Case& c : cases) {
        // ADD_FAILURE lets the loop go on to the next case. An exception of any other type is not
        // caught here and fails the test.
        try {
            ParseElementRanges(c.text);
            ADD_FAILURE() << c.text << ": no exception";
        } catch (const FinderError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(PlainFormula, CountsAddUpInTableOrder)
{
    // Repeated elements are summed, H comes before N by table index, and zero counts are dropped,
    // so "ClC0" gives chlorine alone.
    EXPECT_EQ(ParsePlainFormula("NH4"), (Composition{{kH, 4}, {kN, 1}}));
    EXPECT_EQ(ParsePlainFormula("CH3CH3"), (Composition{{kH, 6}, {kC, 2}}));
    EXPECT_EQ(ParsePlainFormula("ClC0"), (Composition{{kCl, 1}}));
    // Empty text, lowercase symbols, a charge sign, unknown symbols and a count over the limit all
    // throw.
    for (const char* bad : {"", "nh4", "NH4+", "Xx", "C1000001"})
        EXPECT_THROW(ParsePlainFormula(bad), FinderError) << bad;
}

TEST(HillFormula, CarbonThenHydrogenThenAlphabetical)
{
    struct Case {
        const char* formula;
        const char* hill;
    };
    // With carbon present, C comes first, then H, then the rest alphabetically (D after H in
    // CH3D). Without carbon all symbols are alphabetical, H included, so HCl becomes ClH.
    const Case cases[] = {
        {"O2N4H10C8", "C8H10N4O2"}, {"NOClHC14Cl", "C14HCl2NO"}, {"HCl", "ClH"},   {"OH2", "H2O"},
        {"NaCl", "ClNa"},           {"SO4H2", "H2O4S"},          {"CDH3", "CH3D"}, {"BrC", "CBr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HillFormula(ParsePlainFormula(c.formula)), c.hill) << c.formula;
}

// The most abundant isotope's mass, typed from the isotope table: for boron,
// selenium and uranium it is not the lightest isotope.
TEST(MonoisotopicMass, MostAbundantIsotope)
{
    struct Case {
        const char* symbol;
        double mass;
        int nominal;
    };
    const Case cases[] = {
        {"H", 1.007825032, 1},  {"D", 2.014101778, 2},   {"C", 12.0, 12},        {"N", 14.00307401, 14},
        {"O", 15.99491462, 16}, {"Cl", 34.96885271, 35}, {"Br", 78.9183376, 79}, {"B", 11.0093055, 11},
        {"Se", 79.9165218, 80}, {"U", 238.0507826, 238}, {"Fe", 55.9349421, 56}, {"I", 126.904468, 127},
    };
    for (const Case& c : cases) {
        // The dereference assumes each listed symbol is found.
        const int element = *FindElementIndex(c.symbol);
        EXPECT_EQ(MonoisotopicMass(element), c.mass) << c.symbol;
        EXPECT_EQ(NominalMass(element), c.nominal) << c.symbol;
    }
    // The result tests false for a wrong-case symbol and for an unknown one.
    EXPECT_FALSE(FindElementIndex("cl"));
    EXPECT_FALSE(FindElementIndex("Xx"));
    // H2O: 2*1.007825032 + 15.99491462.
    EXPECT_DOUBLE_EQ(CompositionMass(ParsePlainFormula("H2O")), 18.010564684);
}

} // namespace
