/*
 * Checks the static element and isotope tables: symbol lookup through TestModel, the per-element
 * isotope counts against the isotope table size, and LinkIsotopes pointing each element at its run
 * of entries in kIsotopeTable. It also checks that linking twice changes nothing, that isotopes
 * run from light to heavy, and the deuterium entry.
 */
#include "tests/chem/test_model.h"

#include "chem/element_table.h"

#include <gtest/gtest.h>

#include <numeric>

using quorvel::kElementTable;
using quorvel::kIsotopeTable;

// Lookup is case-sensitive and exact, and it returns a 1-based index so that 0 can mean not found.
// Wrong case, unknown symbols, the empty text and a three-letter symbol all give 0.
TEST(ElementTable, LookupGivesOneBasedIndexOrZero)
{
    TestModel model;
    const struct {
        const char* symbol;
        int index;
    } cases[] = {{"H", 1},  {"D", 2},  {"He", 3}, {"C", 7},  {"Cl", 18}, {"Pu", 95}, {"Na", 12}, {"Os", 77},
                 {"CL", 0}, {"cl", 0}, {"Hx", 0}, {"Xx", 0}, {"", 0},    {"co", 0},  {"Cx", 0},  {"Uuu", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(model.LookupSymbol(c.symbol), c.index) << c.symbol;
}

TEST(ElementTable, HoldsAllElementsAndIsotopesInOrder)
{
    int isotopes = 0;
    // Each element has 1 to 10 isotopes, and the counts add up to the length of the isotope table.
    for (const auto& element : kElementTable) {
        EXPECT_GE(element.isotopeCount, 1) << element.symbol;
        EXPECT_LE(element.isotopeCount, 10) << element.symbol;
        isotopes += element.isotopeCount;
    }
    EXPECT_EQ(isotopes, quorvel::kIsotopeCount);
    EXPECT_EQ(quorvel::kElementCount, 95);
    EXPECT_EQ(quorvel::kIsotopeCount, 296);
}

TEST(ElementTable, LinkingPointsEachElementAtItsIsotopes)
{
    TestModel model;
    // firstIsotope is only set by LinkIsotopes, so it has to be called before any element's
    // isotopes are read.
    model.LinkIsotopes();
    // m_elements is zero-based, so carbon, lookup 7, is entry 6. Its isotopes start at table entry
    // 10, the sum of the counts of the six elements before it.
    const auto& carbon = model.m_elements[6];
    EXPECT_EQ(carbon.firstIsotope, &kIsotopeTable[10]);
    EXPECT_EQ(carbon.firstIsotope->mass, 12.0);
    EXPECT_EQ(carbon.firstIsotope->abundance, 0.98892f);
    const auto& plutonium = model.m_elements[94];
    // Plutonium, the last element, starts at entry 295 of 296, so it has exactly one isotope.
    EXPECT_EQ(plutonium.firstIsotope, &kIsotopeTable[295]);
    EXPECT_EQ(plutonium.firstIsotope->mass, 244.064198);

    // Linking a second time must leave the pointers where the first call put them.
    const auto* before = model.m_elements[50].firstIsotope;
    model.LinkIsotopes();
    EXPECT_EQ(model.m_elements[50].firstIsotope, before);

    // Within an element the isotopes are lighter first.
    for (const auto& element : model.m_elements) {
        // firstIsotope[i] walks the element's run of entries in the table, which is isotopeCount
        // long.
        for (int i = 1; i < element.isotopeCount; ++i)
            EXPECT_LT(element.firstIsotope[i - 1].mass, element.firstIsotope[i].mass) << element.symbol;
    }
}

TEST(ElementTable, DeuteriumIsAPureIsotope)
{
    TestModel model;
    model.LinkIsotopes();
    // Deuterium is its own element at zero-based entry 1, lookup 2, with one isotope of abundance
    // 1.
    const auto& d = model.m_elements[1];
    EXPECT_STREQ(d.symbol, "D");
    ASSERT_EQ(d.isotopeCount, 1);
    EXPECT_EQ(d.firstIsotope->mass, 2.014101778);
    EXPECT_EQ(d.firstIsotope->abundance, 1.0f);
}
