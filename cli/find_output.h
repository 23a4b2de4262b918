#pragma once

#include "cli/find_arguments.h"
#include "cli/spectrum_choice.h"

#include "chem/finder_request.h"

#include <string>

namespace quorvel::cli {

// One m/z searched: its text as typed, and what the search found; with a
// spectrum the candidates carry their score and cosine, ranked by score.
struct FindSearch {
    std::string mzText;
    FinderRequest request;
    FinderResult result;
    const ChosenSpectrum* spectrum = nullptr; // the candidates were ranked against it
    std::optional<double> patternFilter;      // percentage points
    std::size_t dropped = 0;                  // by the pattern filter
};

// A number as the finder's outputs write it, fixed decimals without the sign
// of a value that rounds to zero: (194.0803762, 6) -> "194.080376", (-0.0001, 3) -> "0.000".
std::string FinderNumber(double value, int decimals);

// The TSV header line: "formula\tneutral_mass\tmz\terror_ppm\terror_mda\trdbe\trules\n",
// with a "target_mz" column first when withTarget and "score\tcosine" last when withScore.
std::string FindTsvHeader(bool withTarget, bool withScore = false);

// One line per candidate, in the header's columns: caffeine at 195.087652 as
// [M+H]+ gives "C8H10N4O2\t194.080376\t195.087652\t...\t6.0\tcounts,...\n".
std::string FindTsvRows(const FindSearch& search, bool withTarget);

// The search as one JSON object: {"target": {...}, "truncated": false,
// "stop": "complete", "candidates": [{"formula": "C8H10N4O2", ...}]}; when
// ranked against a spectrum also "spectrum": {"file", "id", "indices",
// "ms_level", "rt"}, "pattern_filter" (points or null), "dropped", and each
// candidate's "score" and "cosine".
std::string FindJsonObject(const FindSearch& search);

// The line a cut search leaves on standard error, naming what to widen.
std::string FindTruncatedText(const FindSearch& search, const std::string& program);

} // namespace quorvel::cli
