#pragma once

#include "chem/isotope_data.h"
#include "chem/model.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quorvel {

// One element of a composition, its atoms counted once, with its isotopes.
struct ElementCount {
    int element;
    std::int64_t count;
    const ElementIsotopes* isotopes;
};

// The composition with repeated elements merged, in order of first
// appearance, elements of count 0 left out: C1 H3 C1 H3 -> C2 H6. Throws
// std::invalid_argument for a negative count ("count -1 of H") and for a
// row outside the table.
std::vector<ElementCount> MergeComposition(std::span<const CompositionEntry> composition, IsotopeTable table);

// The m/z of an ion of mass `mass` (u) and charge z: (mass - z*me) / |z| with
// the electron mass taken off, mass / |z| without; z = 0 gives the mass.
// [C6H7]+ 79.0547750 at 1 with the electron: 79.0542264; at -1: 79.0553236.
double IonMz(double mass, int charge, bool electronMass);

} // namespace quorvel
