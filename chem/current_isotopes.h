#pragma once

#include "chem/element_table.h"

namespace quorvel {

// The current isotope table: masses and natural abundances as IsoSpec ships
// them, in the shape of the classic table (kElementTable's 95 symbols in the
// same order, each element's isotopes lighter first). chem/current_isotopes.cpp
// is written by scripts/generate-current-isotopes; its header names the source
// and the elements that keep their classic rows.
inline constexpr int kCurrentIsotopeCount = 299;

extern const IsotopeRecord kCurrentIsotopeTable[kCurrentIsotopeCount];
extern const ElementRecord kCurrentElementTable[kElementCount];

} // namespace quorvel
