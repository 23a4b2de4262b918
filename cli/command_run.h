#pragma once

#include "cli/arguments.h"
#include "cli/batch.h"

namespace quorvel::cli {

// A file that could not be read or written ends the program with this status,
// as a usage error does.
inline constexpr int kFileErrorStatus = 2;

// Where a command line program sends the text of its runs.
enum class TextOutput {
    kWritten,  // to standard output, or to -o FILE (replaced only once whole)
    kDiscarded // the program makes something else of the runs
};

// Everything a command line program does once its options are read: the
// formulas of the options, then those of --from (streamed), with the text
// going where `text` says. File errors say why, prefixed by the program's name
// ("quorvel-cli: cannot write out.txt: Permission denied"). Returns the exit
// status: 0, 1 when a message was shown, kFileErrorStatus or kInputErrorStatus.
// The hooks see the last run: lastRun a unit one, lastHighResolution a fine or profile one.
int RunCommandLine(const CliOptions& options, TextOutput text = TextOutput::kWritten, const LastRunHook& lastRun = {},
                   const HighResolutionHook& lastHighResolution = {});

} // namespace quorvel::cli
