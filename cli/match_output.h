#pragma once

#include "cli/measured_arguments.h"
#include "cli/output_format.h"
#include "cli/spectrum_choice.h"
#include "scoring/calculated_ions.h"

#include "spectra/ion_overlap.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::cli {

// One formula's ions matched with the measured spectrum, and which of them
// took the same measured peaks.
struct FormulaMatch {
    std::string formula;
    std::vector<CalculatedIon> ions;
    std::vector<spectra::IonMatch> matches; // one per ion
    std::vector<spectra::IonOverlap> overlaps;
    // Per ion, its spectrum's position in the ChosenSpectra; none when it had none.
    std::vector<std::optional<std::size_t>> spectrumOfIon;
};

// --format match: lines starting "#spectrum" name the spectra (one, or with
// --best-scan each one an ion took), "#ion" lines give each ion's summary
// after its peak rows, ending with its spectrum's index, every other line is
// a tab-separated peak row under one header (README "Matching a measured spectrum").
std::string MatchTsv(const MeasuredOptions& options, const ChosenSpectra& spectra,
                     const std::vector<FormulaMatch>& formulas);

// --format json with --measured: the spectrum (with --best-scan "spectra", a
// list), the tolerance, and per formula its ions with their spectrum, peak
// rows, summary and overlaps; the messages shown.
std::string MatchJson(const MeasuredOptions& options, const ChosenSpectra& spectra,
                      const std::vector<FormulaMatch>& formulas, const std::vector<Message>& messages);

} // namespace quorvel::cli
