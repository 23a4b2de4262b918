#pragma once

#include "cli/spectrum_choice.h"

#include <filesystem>

namespace quorvel::cli {

// Reads the file once and gives each ion the MS1 spectrum (any spectrum of a
// file that gives no levels) where the measured peak nearest its strongest
// calculated peak, within the tolerance, is highest: where that ion elutes at
// its apex. Ties go to the earlier spectrum. YLYEIAR 2+ in BSA1.mzML.gz takes
// spectrum=1481 (index 470). Only the spectra some ion takes are kept. Throws
// SpectrumReadError naming the file and the place, also for a file without
// such a spectrum.
ChosenSpectra BestScanOfEachIon(const std::filesystem::path& file, const std::vector<CalculatedIon>& ions,
                                const spectra::MassTolerance& tolerance);

// The spectrum as the ions are matched with it: its sticks and what it is.
ChosenSpectrum ChosenOf(const spectra::Spectrum& spectrum, spectra::PeakList peaks);

} // namespace quorvel::cli
