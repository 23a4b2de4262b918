#pragma once

#include "cli/arguments.h"
#include "cli/find_output.h"

#include <iosfwd>
#include <string>

namespace quorvel::cli {

// Runs a --find line (options.find set): the m/z after --find, then each
// non-empty line of --from, searched with --jobs threads and written to `out`
// in input order; messages go to `err`. Returns the exit status: 0, 1 when a
// search was cut by a limit, 2 for an m/z or request that cannot be searched
// or an input that cannot be read (the lines before it are written).
int RunFindLines(const CliOptions& options, std::ostream& out, std::ostream& err);

// One m/z searched with find's request: 195.087652 ("195.087652" as typed)
// lists C8H10N4O2 first. With spectrum the candidates are ranked by their
// isotope fit to it, less those the pattern filter drops. Throws FinderError.
FindSearch SearchMz(const FindOptions& find, const std::string& mzText, double mz, const ChosenSpectrum* spectrum);

// The same into standard output or the -o file: the exit status.
int RunFind(const CliOptions& options);

} // namespace quorvel::cli
