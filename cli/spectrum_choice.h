#pragma once

#include "cli/calculated_ions.h"
#include "cli/measured_arguments.h"

#include "spectra/peak_list.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quorvel::cli {

// The measured spectrum the ions are matched with, as sticks, and what it is.
struct ChosenSpectrum {
    spectra::PeakList peaks;          // centroided when the file gave a profile
    std::string id;                   // native id; "sum" for an RT window
    std::vector<std::size_t> indices; // the spectra read (several for an RT window)
    int msLevel = 0;
    double retentionTime = 0; // seconds; NaN when unknown
    bool profile = false;     // the points were a profile, centroided here
};

// Reads the spectrum the options choose (README "Matching a measured
// spectrum"); --best-scan weighs each MS1 spectrum by the ions' highest
// peaks. Throws SpectrumReadError naming the file and the place, also when
// the choice finds nothing: "no MS1 spectrum between 10 and 20 s".
ChosenSpectrum ChooseSpectrum(const MeasuredOptions& options, const std::vector<CalculatedIon>& ions);

} // namespace quorvel::cli
