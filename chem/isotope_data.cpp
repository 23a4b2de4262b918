/*
 * Builds each isotope table's per-element isotope lists once, with abundances normalised, and maps
 * table names to values and back. BuildTable walks the element rows and takes each row's
 * isotopeCount entries in turn from the flat isotope rows.
 */
#include "chem/isotope_data.h"

#include "chem/current_isotopes.h"

#include <array>
#include <stdexcept>

namespace quorvel {

namespace {

using ElementTable = std::array<ElementIsotopes, kElementCount>;

ElementTable BuildTable(std::span<const ElementRecord> elements, std::span<const IsotopeRecord> isotopes)
{
    ElementTable table;
    // Cursor into the flat isotope rows; these must be grouped by element in element order, with
    // counts matching isotopeCount.
    std::size_t next = 0;
    for (std::size_t e = 0; e < elements.size(); ++e) {
        ElementIsotopes& out = table[e];
        out.symbol = elements[e].symbol;
        double sum = 0.0;
        for (int i = 0; i < elements[e].isotopeCount; ++i, ++next) {
            out.masses.push_back(isotopes[next].mass);
            // Abundances are stored narrower and widened to double here, before summing.
            out.abundances.push_back(static_cast<double>(isotopes[next].abundance));
            sum += out.abundances.back();
        }
        // An element with no isotopes leaves the sum at 0 but has nothing to divide.
        for (double& abundance : out.abundances)
            abundance /= sum;
    }
    return table;
}

} // namespace

const char* IsotopeTableName(IsotopeTable table)
{
    // Any value other than kClassic is named "current".
    return table == IsotopeTable::kClassic ? "classic" : "current";
}

std::optional<IsotopeTable> ReadIsotopeTable(const std::string& word)
{
    for (IsotopeTable table : {IsotopeTable::kClassic, IsotopeTable::kCurrent}) {
        if (word == IsotopeTableName(table))
            return table;
    }
    return std::nullopt;
}

std::span<const ElementRecord> ElementRows(IsotopeTable table)
{
    if (table == IsotopeTable::kCurrent)
        return kCurrentElementTable;
    return kElementTable;
}

std::span<const IsotopeRecord> IsotopeRows(IsotopeTable table)
{
    if (table == IsotopeTable::kCurrent)
        return kCurrentIsotopeTable;
    return kIsotopeTable;
}

const ElementIsotopes& IsotopesOf(IsotopeTable table, int element)
{
    // Both tables are built on the first call, whichever table is asked for.
    static const ElementTable kClassic = BuildTable(kElementTable, kIsotopeTable);
    static const ElementTable kCurrent = BuildTable(kCurrentElementTable, kCurrentIsotopeTable);
    if (element < 1 || element > kElementCount)
        throw std::out_of_range("element row " + std::to_string(element) + " is not in the isotope table (1 to " +
                                std::to_string(kElementCount) + ")");
    const ElementTable& rows = table == IsotopeTable::kCurrent ? kCurrent : kClassic;
    // Rows are 1-based, as CompositionEntry holds them; the array is 0-based.
    return rows[static_cast<std::size_t>(element - 1)];
}

} // namespace quorvel
