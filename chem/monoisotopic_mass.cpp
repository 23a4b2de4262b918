/*
 * Finds, for each element, the mass of its most abundant isotope and that mass rounded to a whole
 * number, and answers lookups from that table. The table is built on the first lookup and kept for
 * the rest of the run. Symbols are matched exactly against the element records.
 */
#include "chem/monoisotopic_mass.h"

#include "chem/element_table.h"

#include <array>
#include <cmath>

namespace quorvel {

namespace {

struct MonoisotopicTable {
    std::array<double, kElementCount> mass{};
    std::array<int, kElementCount> nominal{};
};

// The element records leave their isotopes unlinked; isotopes stand element
// by element in table order.
MonoisotopicTable BuildMonoisotopicTable()
{
    MonoisotopicTable table;
    int first = 0;
    for (int e = 0; e < kElementCount; ++e) {
        int best = first;
        // An element's isotopes occupy kIsotopeTable[first] to kIsotopeTable[first + isotopeCount
        // - 1], so `first` advances by each element's count.
        for (int i = first + 1; i < first + kElementTable[e].isotopeCount; ++i) {
            const IsotopeRecord& isotope = kIsotopeTable[i];
            const bool moreAbundant = isotope.abundance > kIsotopeTable[best].abundance;
            const bool tieLighter =
                isotope.abundance == kIsotopeTable[best].abundance && isotope.mass < kIsotopeTable[best].mass;
            if (moreAbundant || tieLighter)
                best = i;
        }
        table.mass[e] = kIsotopeTable[best].mass;
        // The nominal mass is the chosen mass rounded to the nearest integer, e.g. 34.97 gives 35.
        table.nominal[e] = static_cast<int>(std::lround(kIsotopeTable[best].mass));
        first += kElementTable[e].isotopeCount;
    }
    return table;
}

const MonoisotopicTable& Table()
{
    // A function-local static is initialised once, on the first call; C++ makes that
    // initialisation thread-safe.
    static const MonoisotopicTable table = BuildMonoisotopicTable();
    return table;
}

} // namespace

std::optional<int> FindElementIndex(std::string_view symbol)
{
    for (int e = 0; e < kElementCount; ++e) {
        if (symbol == kElementTable[e].symbol)
            return e;
    }
    return std::nullopt;
}

double MonoisotopicMass(int element)
{
    // at() throws std::out_of_range for an index of kElementCount or more, and for a negative
    // index, which becomes a huge size_t.
    return Table().mass.at(static_cast<std::size_t>(element));
}

int NominalMass(int element)
{
    return Table().nominal.at(static_cast<std::size_t>(element));
}

const std::array<int, kElementCount>& NominalMasses()
{
    return Table().nominal;
}

} // namespace quorvel
