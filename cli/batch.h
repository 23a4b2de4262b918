#pragma once

#include "cli/arguments.h"

#include <iosfwd>

namespace quorvel::cli {

// Runs every formula of the options (and of `more`, one per line, when given)
// and writes the outputs to `out`, messages to `err`. Returns the exit status:
// 0 when no message was shown, 1 when any was.
int RunBatch(const CliOptions& options, std::istream* more, std::ostream& out, std::ostream& err);

} // namespace quorvel::cli
