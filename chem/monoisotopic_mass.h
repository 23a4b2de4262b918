#pragma once

#include "chem/element_table.h"

#include <array>
#include <optional>
#include <string_view>

namespace quorvel {

// The index in kElementTable of an element symbol, case as written:
// "Cl" -> 17; "cl" and "Xx" -> nullopt.
std::optional<int> FindElementIndex(std::string_view symbol);

// The element's monoisotopic mass in u: that of its most abundant isotope in
// kIsotopeTable (the lighter of two equally abundant ones; the table has no
// such tie). C 12.0, H 1.007825032, Br 78.9183376 (79Br), Se 79.9165218 (80Se).
double MonoisotopicMass(int element);

// The mass number of that isotope: C 12, Cl 35, Se 80.
int NominalMass(int element);

// NominalMass of every element, by index: for loops over many formulas.
const std::array<int, kElementCount>& NominalMasses();

} // namespace quorvel
