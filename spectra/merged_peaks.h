#pragma once

#include "spectra/ion_match.h"
#include "spectra/mass_tolerance.h"

#include <vector>

namespace quorvel::spectra {

// Calculated peaks sorted by m/z with every run of neighbours closer than the
// tolerance made one peak (summed intensity at the intensity-weighted mean
// m/z), as a match could not tell them apart: {100.0000, 3}, {100.0002, 1} at
// 5 ppm give {100.00005, 4}; a fine structure's 13C and 2H lines of C6H7+,
// 36 ppm apart, stay two at 5 ppm and are one at 0.01 Da.
std::vector<TheoreticalPeak> MergedWithin(std::vector<TheoreticalPeak> peaks, const MassTolerance& tolerance);

} // namespace quorvel::spectra
