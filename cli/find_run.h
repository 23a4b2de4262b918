#pragma once

#include "cli/arguments.h"

#include <iosfwd>

namespace quorvel::cli {

// Runs a --find line (options.find set): the m/z after --find, then each
// non-empty line of --from, searched with --jobs threads and written to `out`
// in input order; messages go to `err`. Returns the exit status: 0, 1 when a
// search was cut by a limit, 2 for an m/z or request that cannot be searched
// or an input that cannot be read (the lines before it are written).
int RunFindLines(const CliOptions& options, std::ostream& out, std::ostream& err);

// The same into standard output or the -o file: the exit status.
int RunFind(const CliOptions& options);

} // namespace quorvel::cli
