#pragma once

#include "chem/high_resolution_run.h"

#include <string>

namespace quorvel {

// The line a fine or profile spectrum carries to say what it shows; empty in
// the unit mode. Profile, orbitrap 100,000 @ 200, current table:
// "Profile, R = 100,000 @ m/z 200 (Orbitrap), current isotopes"; fine at
// 0.999: "Fine structure, 99.9 % coverage, current isotopes"; to a threshold
// of 1e-4: "Fine structure, peaks down to 0.01 % of the highest, ...". Without the
// electron mass it ends ", electron mass not corrected".
std::string HighResolutionCaption(const HighResolutionSettings& settings);

// The line a unit-resolution spectrum carries when it was not calculated with
// the classic table: "Unit resolution, current isotopes"; empty for classic.
std::string UnitResolutionCaption(IsotopeTable isotopes);

} // namespace quorvel
