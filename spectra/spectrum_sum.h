#pragma once

#include "spectra/spectrum.h"

#include <cstddef>
#include <vector>

namespace quorvel::spectra {

// Spectra added into one peak list: the sorted union of their m/z values, where
// exactly equal m/z values add their intensities. No tolerance merges nearby
// points: the total intensity and every measured point stay as they were, and
// binning to the instrument's resolution is left to the comparison that knows it.
struct SpectrumSum {
    std::vector<double> mz; // ascending, each value once
    std::vector<double> intensity;
    std::vector<std::size_t> indices; // the spectra added, in the order added
    // Centroid or Profile when every spectrum added says so, else Unknown.
    SpectrumMode mode = SpectrumMode::Unknown;
};

// The sum with one spectrum more: {100: 2, 101: 1} plus {100: 3, 100.5: 4} gives
// {100: 5, 100.5: 4, 101: 1}. The spectrum's peaks may be in any order.
SpectrumSum AddSpectrum(SpectrumSum sum, const Spectrum& spectrum);

} // namespace quorvel::spectra
