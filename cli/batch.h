#pragma once

#include "cli/arguments.h"
#include "cli/hires_run.h"
#include "cli/line_reader.h"
#include "cli/request.h" // ApplyOptions and ApplySort, for callers of the batch

#include "chem/calculation_observer.h"
#include "chem/model.h"

#include <functional>
#include <iosfwd>

namespace quorvel::cli {

// Runs every formula of the options (and of `more`, one per line, when given)
// and writes the outputs to `out`, messages to `err`. Returns the exit status:
// 0 when no message was shown, 1 when any was.
// With several jobs and without --keep, the formulas run on that many threads.
// lastRun, when given, is shown the model as the last run left it (not called
// when no formula ran), for outputs other than text.
using LastRunHook = std::function<void(const CModel& model)>;
int RunBatch(const CliOptions& options, std::istream* more, std::ostream& out, std::ostream& err,
             const LastRunHook& lastRun = {});
// The same with the lines read from `more` (may be null). A line longer than
// CLineReader::kMaxLine or a read error stops the batch with a message and
// kInputErrorStatus.
// `watch`, when given, hears every run too, on the thread that makes it (so
// it must bear calls from several threads at once). A fine or profile run
// shows its last result to lastHighResolution instead of lastRun.
int RunBatchLines(const CliOptions& options, CLineReader* more, std::ostream& out, std::ostream& err,
                  const LastRunHook& lastRun = {}, CalculationObserver* watch = nullptr,
                  const HighResolutionHook& lastHighResolution = {});

inline constexpr int kInputErrorStatus = 2;

// The threads a batch calculates on: `asked` (--jobs), 0 meaning one per core of
// `cores` (std::thread::hardware_concurrency(), which is 0 when unknown: then 1),
// and 1 with Keep ions, whose runs build on each other. ThreadCount(0, false, 8) == 8.
unsigned ThreadCount(unsigned asked, bool keep, unsigned cores);

} // namespace quorvel::cli
