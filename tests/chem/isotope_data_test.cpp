// The two isotope tables: the current one against IsoSpec's own table in the
// library it ships, the classic one as the unit-resolution pattern reads it.
#include "chem/current_isotopes.h"
#include "chem/isotope_data.h"

#include <IsoSpec++/platform.h>

#include <IsoSpec++/element_tables.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using quorvel::IsotopeTable;

// One IsoSpec isotope row. massNumber is used only to confirm that deuterium maps to hydrogen-2.
struct IsoSpecIsotope {
    int massNumber;
    double mass;
    double probability;
};

// IsoSpec's rows by symbol, as the library holds them.
std::map<std::string, std::vector<IsoSpecIsotope>> IsoSpecTable()
{
    std::map<std::string, std::vector<IsoSpecIsotope>> table;
    for (std::size_t i = 0; i < IsoSpec::isospec_number_of_isotopic_entries; ++i) {
        // Entries with atomic number 0 are left out.
        if (IsoSpec::elem_table_atomicNo[i] == 0)
            continue;
        // Rows are appended in the library's order within each symbol, and the tests compare that
        // order index by index with this table's rows.
        table[IsoSpec::elem_table_symbol[i]].push_back({static_cast<int>(IsoSpec::elem_table_massNo[i]),
                                                        IsoSpec::elem_table_mass[i],
                                                        IsoSpec::elem_table_probability[i]});
    }
    return table;
}

// The isotope rows of element e (0-based) of a table.
std::vector<quorvel::IsotopeRecord> RowsOf(IsotopeTable table, int e)
{
    const auto elements = quorvel::ElementRows(table);
    const auto isotopes = quorvel::IsotopeRows(table);
    // Isotope rows lie contiguously element after element, so element e starts after the
    // isotopeCount rows of every earlier element. For example, with counts 2 and 1, e = 1 gets
    // rows [2, 3).
    std::size_t first = 0;
    for (int i = 0; i < e; ++i)
        first += static_cast<std::size_t>(elements[static_cast<std::size_t>(i)].isotopeCount);
    const auto count = static_cast<std::size_t>(elements[static_cast<std::size_t>(e)].isotopeCount);
    return {isotopes.begin() + static_cast<std::ptrdiff_t>(first),
            isotopes.begin() + static_cast<std::ptrdiff_t>(first + count)};
}

TEST(CurrentIsotopes, KeepTheClassicSymbolsInOrder)
{
    ASSERT_EQ(quorvel::ElementRows(IsotopeTable::kCurrent).size(), 95u);
    // The current table keeps the classic symbols row for row, so the same 0-based index selects
    // the same element in both tables.
    for (int e = 0; e < quorvel::kElementCount; ++e)
        EXPECT_STREQ(quorvel::kCurrentElementTable[e].symbol, quorvel::kElementTable[e].symbol) << "row " << e;
    std::size_t isotopes = 0;
    for (const auto& element : quorvel::ElementRows(IsotopeTable::kCurrent))
        isotopes += static_cast<std::size_t>(element.isotopeCount);
    // The per-element counts must sum to the isotope row total. Otherwise RowsOf would slice rows
    // belonging to a neighbouring element, or read beyond the table.
    EXPECT_EQ(isotopes, quorvel::IsotopeRows(IsotopeTable::kCurrent).size());
}

TEST(CurrentIsotopes, AreIsoSpecsMassesAndAbundances)
{
    const auto isospec = IsoSpecTable();
    for (int e = 0; e < quorvel::kElementCount; ++e) {
        const std::string symbol = quorvel::kElementTable[e].symbol;
        const auto found = isospec.find(symbol);
        // D is checked separately below, and elements IsoSpec lacks are checked in the test after
        // it.
        if (symbol == "D" || found == isospec.end())
            continue;
        const auto rows = RowsOf(IsotopeTable::kCurrent, e);
        ASSERT_EQ(rows.size(), found->second.size()) << symbol;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Masses must be bit-equal, while abundances are compared after narrowing IsoSpec's
            // double to float, the precision this table keeps.
            EXPECT_EQ(rows[i].mass, found->second[i].mass) << symbol << " isotope " << i;
            EXPECT_EQ(rows[i].abundance, static_cast<float>(found->second[i].probability)) << symbol << " " << i;
        }
    }
}

TEST(CurrentIsotopes, DeuteriumIsIsoSpecsHydrogen2)
{
    const auto isospec = IsoSpecTable();
    // Index 1 is D, which must be a single isotope carrying IsoSpec's second hydrogen entry (mass
    // number 2) at abundance 1.
    const auto rows = RowsOf(IsotopeTable::kCurrent, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mass, isospec.at("H").at(1).mass);
    EXPECT_EQ(isospec.at("H").at(1).massNumber, 2);
    EXPECT_EQ(rows[0].abundance, 1.0f);
}

TEST(CurrentIsotopes, ElementsIsoSpecLacksKeepTheirClassicRows)
{
    const auto isospec = IsoSpecTable();
    std::set<std::string> kept;
    for (int e = 0; e < quorvel::kElementCount; ++e) {
        const std::string symbol = quorvel::kElementTable[e].symbol;
        if (symbol == "D" || isospec.count(symbol) != 0)
            continue;
        kept.insert(symbol);
        const auto current = RowsOf(IsotopeTable::kCurrent, e);
        const auto classic = RowsOf(IsotopeTable::kClassic, e);
        ASSERT_EQ(current.size(), classic.size()) << symbol;
        for (std::size_t i = 0; i < current.size(); ++i) {
            EXPECT_EQ(current[i].mass, classic[i].mass) << symbol;
            EXPECT_EQ(current[i].abundance, classic[i].abundance) << symbol;
        }
    }
    // These ten symbols are exactly the elements whose rows come from the classic table unchanged.
    EXPECT_EQ(kept, (std::set<std::string>{"Tc", "Pm", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Np", "Pu"}));
}

TEST(ClassicIsotopes, AreTheUnitResolutionTable)
{
    // Pointer equality shows that the classic views are the unit-resolution arrays themselves, not
    // copies.
    EXPECT_EQ(quorvel::IsotopeRows(IsotopeTable::kClassic).data(), quorvel::kIsotopeTable);
    EXPECT_EQ(quorvel::ElementRows(IsotopeTable::kClassic).data(), quorvel::kElementTable);
}

// Each element's abundances sum to 1 and keep the table's ratios (classic
// sulfur's rows sum to 0.99994).
TEST(IsotopesOf, NormaliseEachElementKeepingItsRatios)
{
    for (const IsotopeTable table : {IsotopeTable::kClassic, IsotopeTable::kCurrent}) {
        for (int e = 0; e < quorvel::kElementCount; ++e) {
            // IsotopesOf takes a 1-based row while RowsOf takes a 0-based index, hence e + 1. It
            // returns masses and normalised abundances for that element.
            const auto& isotopes = quorvel::IsotopesOf(table, e + 1);
            const auto rows = RowsOf(table, e);
            ASSERT_EQ(isotopes.masses.size(), rows.size());
            double sum = 0.0;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                sum += isotopes.abundances[i];
                EXPECT_EQ(isotopes.masses[i], rows[i].mass);
                // Each abundance is compared as a ratio to the first isotope's, so normalising
                // must scale all of an element's abundances by the same factor.
                const double ratio = static_cast<double>(rows[i].abundance) / static_cast<double>(rows[0].abundance);
                EXPECT_NEAR(isotopes.abundances[i] / isotopes.abundances[0], ratio, 1e-14 * ratio);
            }
            // After normalising, the abundances must sum to 1 within 1e-15 even where the raw rows
            // do not, as with classic sulfur.
            EXPECT_NEAR(sum, 1.0, 1e-15) << isotopes.symbol;
        }
    }
    // 0.95f / (0.95f + 0.0076f + 0.0422f + 0.00014f), worked out in decimal from the floats.
    EXPECT_NEAR(quorvel::IsotopesOf(IsotopeTable::kClassic, 17).abundances[0], 0.95005700356, 1e-10);
}

TEST(IsotopesOf, RejectsRowsOutsideTheTable)
{
    // Valid rows run from 1 to 95. Zero, negative and larger rows must throw out_of_range, and the
    // message must contain the rejected number.
    for (const int row : {0, -1, 96, 1000}) {
        try {
            quorvel::IsotopesOf(IsotopeTable::kClassic, row);
            ADD_FAILURE() << "row " << row << " accepted";
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find(std::to_string(row)), std::string::npos) << e.what();
        }
    }
}

} // namespace
