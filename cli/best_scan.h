#pragma once

#include "cli/spectrum_choice.h"

#include <filesystem>

namespace quorvel::cli {

// Each ion's best scan (spectra::BestScansOf at its strongest calculated
// peak): YLYEIAR 2+ in BSA1.mzML.gz takes spectrum=1481 (index 470).
ChosenSpectra BestScanOfEachIon(const std::filesystem::path& file, const std::vector<CalculatedIon>& ions,
                                const spectra::MassTolerance& tolerance);

// The spectrum as the ions are matched with it: its sticks and what it is.
ChosenSpectrum ChosenOf(const spectra::SpectrumInfo& info, spectra::PeakList peaks);

} // namespace quorvel::cli
