#pragma once

#include "spectra/spectrum.h"
#include "spectra/spectrum_sum.h"

#include <vector>

namespace quorvel::spectra {

// Measured peaks sorted by m/z, as the matching reads them: one stick per peak.
struct PeakList {
    std::vector<double> mz; // ascending
    std::vector<double> intensity;
};

// The peaks in ascending m/z: {101: 1, 100: 2} gives {100: 2, 101: 1}.
PeakList SortedPeaks(const std::vector<double>& mz, const std::vector<double>& intensity);

// The sticks of a profile: every local maximum (a point above its left neighbour
// and not below its right one, so a flat top gives one stick) becomes the apex of
// the parabola through it and its two neighbours. Points at the ends, or whose
// parabola opens upwards, stay as they are. {100.0: 1, 100.1: 4, 100.2: 3} gives
// one stick at 100.125 with intensity 4.125. Input in any order.
PeakList CentroidProfile(const std::vector<double>& mz, const std::vector<double>& intensity);

// The sticks a spectrum's points stand for: centroided when the file says
// profile, sorted otherwise (centroid or unknown mode).
PeakList MeasuredPeaks(const Spectrum& spectrum);
PeakList MeasuredPeaks(const SpectrumSum& sum);

// The smallest intensity above zero; 0 for a list without one.
double SmallestIntensity(const PeakList& peaks);

} // namespace quorvel::spectra
