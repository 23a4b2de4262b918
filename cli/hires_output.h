#pragma once

#include "cli/hires_arguments.h"
#include "cli/output_format.h"

#include "chem/high_resolution_run.h"

#include <string>
#include <vector>

namespace quorvel::cli {

// One output of a fine or profile run in the chosen format. The table formats
// list each ion's fine peaks or centroids, intensity relative to the ion's
// highest (100); report and model name the mode and the isotope table in a
// header, json in its fields, tsv in a last column. kProfile writes
// "ion\tmz\tintensity" lines: each ion's samples, then the sum as "total".
// withHeader: the tsv or profile header line first.
std::string FormatHighResolution(const HighResolutionOptions& options, const HighResolutionResult& result,
                                 const std::vector<Message>& messages, bool withHeader, bool jsonLines);

} // namespace quorvel::cli
