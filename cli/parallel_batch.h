#pragma once

#include "cli/arguments.h"
#include "cli/batch.h"
#include "cli/line_reader.h"

#include <iosfwd>

namespace quorvel::cli {

// RunBatch for options without Keep ions on `jobs` threads, each with a model
// of its own. Outputs, messages and the status are those of one thread, in
// input order; at most a small window of formulas is held at a time. An input
// that stops on an error is reported as RunBatchLines does.
int RunParallelBatch(const CliOptions& options, CLineReader* more, std::ostream& out, std::ostream& err, unsigned jobs,
                     const LastRunHook& lastRun = {});

} // namespace quorvel::cli
