#pragma once

#include "cli/arguments.h"
#include "cli/line_reader.h"

#include <functional>
#include <iosfwd>

namespace quorvel::cli {

// Shown the last formula's fine or profile result (not called when it gave
// none), for outputs other than text.
using HighResolutionHook = std::function<void(const HighResolutionResult& result)>;

// Runs every formula of the options (and of `more`, when given) in the fine or
// profile mode of options.highResolution, on --jobs threads, and writes the
// outputs to `out` (the last run's, or each with --each), messages to `err`
// as "CAPTION: TEXT", all in input order. A fine structure past its peak
// limit, or a profile too wide to sample, is the message "High Resolution
// Error: ..." and gives that formula no output. Returns 0, 1 when a message was shown, or
// kInputErrorStatus after an input error.
int RunHighResolutionLines(const CliOptions& options, CLineReader* more, std::ostream& out, std::ostream& err,
                           const HighResolutionHook& lastRun = {});

} // namespace quorvel::cli
