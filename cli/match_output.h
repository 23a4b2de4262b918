#pragma once

#include "cli/calculated_ions.h"
#include "cli/measured_arguments.h"
#include "cli/output_format.h"
#include "cli/spectrum_choice.h"

#include "spectra/ion_overlap.h"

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
};

// --format match: lines starting "#spectrum" name the spectrum, "#ion" lines
// give each ion's summary after its peak rows, every other line is a tab-
// separated peak row under one header (README "Matching a measured spectrum").
std::string MatchTsv(const MeasuredOptions& options, const ChosenSpectrum& spectrum,
                     const std::vector<FormulaMatch>& formulas);

// --format json with --measured: the spectrum, the tolerance, and per formula
// its ions with their peak rows, summary and overlaps; the messages shown.
std::string MatchJson(const MeasuredOptions& options, const ChosenSpectrum& spectrum,
                      const std::vector<FormulaMatch>& formulas, const std::vector<Message>& messages);

} // namespace quorvel::cli
