#pragma once

#include "cli/arguments.h"

namespace quorvel::cli {

// A --measured command line: every formula (of the line, then of --from) is
// calculated, its ions matched with the chosen spectrum of the file and the
// match written as --format says (README "Matching a measured spectrum").
// Messages of the calculation go to standard error as CAPTION: TEXT. Returns
// 0, 1 when a message was shown, or kFileErrorStatus when a file cannot be
// read or written (the message names the file and the place).
int RunMeasured(const CliOptions& options);

} // namespace quorvel::cli
