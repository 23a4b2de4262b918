#pragma once

#include "chem/element_table.h"

#include <array>

namespace quorvel {

// The valence the formula rules count an element (an index into
// kElementTable) with: its lowest common one for the main groups, H 1, C 4,
// N 3, O 2, P 3, S 2, halogens 1, Si 4, B 3, alkali metals 1, alkaline earths 2,
// noble gases 0. Elements without one (transition metals, lanthanides,
// actinides) count 2, which leaves the RDBE unchanged.
int ElementValence(int element);

// ElementValence of every element, by index: for loops over many formulas.
const std::array<int, kElementCount>& ElementValences();

} // namespace quorvel
