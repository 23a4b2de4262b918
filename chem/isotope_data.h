#pragma once

#include "chem/element_table.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvel {

// Which isotope masses and abundances a high-resolution calculation uses:
// the classic table (chem/element_table.cpp, what the unit-resolution pattern
// uses) or the current one (chem/current_isotopes.cpp, from IsoSpec).
enum class IsotopeTable { kClassic, kCurrent };

// "classic", "current".
const char* IsotopeTableName(IsotopeTable table);
// The name read back; empty for any other word ("Current", "").
std::optional<IsotopeTable> ReadIsotopeTable(const std::string& word);

// One element's isotopes as the high-resolution engine reads them: masses in
// u, lighter first, and abundances normalised to sum to 1 (the classic S rows
// sum to 0.99994, so 32S becomes 0.95 / 0.99994).
struct ElementIsotopes {
    std::string symbol;
    std::vector<double> masses;
    std::vector<double> abundances;
};

// The 95 element rows of a table, in kElementTable's order.
std::span<const ElementRecord> ElementRows(IsotopeTable table);
// The isotope rows of a table, element by element in ElementRows' order.
std::span<const IsotopeRecord> IsotopeRows(IsotopeTable table);

// The isotopes of an element given by its 1-based row, as CompositionEntry
// holds it: C (7) in kClassic -> masses 12.0, 13.00335484; abundances
// 0.98892, 0.01108 (as floats widened, over their sum). Throws
// std::out_of_range for a row outside 1 to 95.
const ElementIsotopes& IsotopesOf(IsotopeTable table, int element);

} // namespace quorvel
