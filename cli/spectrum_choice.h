#pragma once

#include "cli/measured_arguments.h"
#include "scoring/calculated_ions.h"

#include "spectra/peak_list.h"

#include <cstddef>
#include <optional>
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

// The spectra a run's ions are matched with, and which one each ion takes.
struct ChosenSpectra {
    std::vector<ChosenSpectrum> spectra; // in file order
    // Per ion, its spectrum's position in `spectra`; none for an ion whose
    // strongest peak --best-scan found in no MS1 spectrum.
    std::vector<std::optional<std::size_t>> ofIon;
};

// The spectrum of each ion: with --best-scan the MS1 spectrum where the
// measured peak nearest the ion's strongest calculated peak, within the
// tolerance, is highest (BestScanOfEachIon); otherwise ChooseSpectrum's one
// spectrum for all. Throws SpectrumReadError as ChooseSpectrum does, and for a
// --best-scan file without an MS1 spectrum.
ChosenSpectra ChooseSpectra(const MeasuredOptions& options, const std::vector<CalculatedIon>& ions);

// Reads the spectrum the options choose (README "Matching a measured
// spectrum"), one for all the ions; --best-scan here weighs each MS1 spectrum
// by the ions' highest peaks together. Throws SpectrumReadError naming the file and the place, also when
// the choice finds nothing: "no MS1 spectrum between 10 and 20 s".
ChosenSpectrum ChooseSpectrum(const MeasuredOptions& options, const std::vector<CalculatedIon>& ions);

} // namespace quorvel::cli
