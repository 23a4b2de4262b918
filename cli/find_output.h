#pragma once

#include "cli/find_arguments.h"

#include "chem/finder_request.h"

#include <string>

namespace quorvel::cli {

// One m/z searched: its text as typed, and what the search found.
struct FindSearch {
    std::string mzText;
    FinderRequest request;
    FinderResult result;
};

// The TSV header line: "formula\tneutral_mass\tmz\terror_ppm\terror_mda\trdbe\trules\n",
// with a "target_mz" column first when withTarget.
std::string FindTsvHeader(bool withTarget);

// One line per candidate, in the header's columns: caffeine at 195.087652 as
// [M+H]+ gives "C8H10N4O2\t194.080376\t195.087652\t...\t6.0\tcounts,...\n".
std::string FindTsvRows(const FindSearch& search, bool withTarget);

// The search as one JSON object: {"target": {...}, "truncated": false,
// "stop": "complete", "candidates": [{"formula": "C8H10N4O2", ...}]}.
std::string FindJsonObject(const FindSearch& search);

// The line a cut search leaves on standard error, naming what to widen.
std::string FindTruncatedText(const FindSearch& search, const std::string& program);

} // namespace quorvel::cli
