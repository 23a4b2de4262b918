#pragma once

#include "cli/arguments.h"
#include "cli/match_output.h"
#include "cli/spectrum_choice.h"

#include <string>
#include <vector>

namespace quorvel::cli {

// Each formula's ions, calculated on `jobs` threads and kept in input order:
// the unit rows' peaks, or with options.highResolution the fine peaks (merged
// within the tolerance) or centroids. The messages of each run, in input
// order, are added to `messages`; a fine structure past its limit is the
// message "High Resolution Error: ..." and gives that formula no ions.
std::vector<FormulaMatch> CalculateFormulaIons(const CliOptions& options, const std::vector<std::string>& formulas,
                                               unsigned jobs, std::vector<Message>& messages);

// The ions of all runs, in order: what ChooseSpectra weighs.
std::vector<CalculatedIon> AllIons(const std::vector<FormulaMatch>& runs);

// Matches every ion of the runs with its spectrum (the i-th ion of AllIons
// with spectra.ofIon[i]; an ion without one finds nothing), on `jobs`
// threads, and finds the overlaps among the ions of a run that share a spectrum.
void MatchWithSpectra(const ChosenSpectra& spectra, const spectra::MassTolerance& tolerance, unsigned jobs,
                      std::vector<FormulaMatch>& runs);

} // namespace quorvel::cli
