/*
 * Carries out a command line program once its options are parsed. It opens --from (standard input
 * for "-") as a line reader, then runs the batch with its text discarded, written to -o FILE, or
 * written to standard output. CommandRun holds the options and hooks so that each destination
 * calls RunBatchLines the same way, with no watcher and with messages going to standard error.
 */
#include "cli/command_run.h"

#include "cli/line_reader.h"
#include "cli/output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <ostream>
#include <unistd.h>

namespace quorvel::cli {

namespace {

// The program's runs, with its name for the messages.
struct CommandRun {
    const CliOptions& options;
    const LastRunHook& lastRun;
    const HighResolutionHook& lastHighResolution;

    // Prints "program: cannot VERB NAME: reason" from the errno passed in. It returns
    // kFileErrorStatus, so a failed --from open ends the program like an output file error.
    int FileError(const char* verb, const std::string& name, int error) const
    {
        std::cerr << options.program << ": cannot " << verb << " " << name << ": " << std::strerror(error) << "\n";
        return kFileErrorStatus;
    }

    // Runs the batch into fd; the status, or the file error of a failed write.
    int RunInto(CLineReader* more, int fd, const std::string& name) const
    {
        return RunIntoDescriptor(options.program, fd, name, [&](std::ostream& out) {
            return RunBatchLines(options, more, out, std::cerr, lastRun, nullptr, lastHighResolution);
        });
    }

    // -o FILE, replaced only once the output is whole.
    int RunIntoFile(CLineReader* more) const
    {
        return RunIntoOutputFile(options.program, options.outputFile, [&](std::ostream& out) {
            return RunBatchLines(options, more, out, std::cerr, lastRun, nullptr, lastHighResolution);
        });
    }

    int RunDiscarded(CLineReader* more) const
    {
        // A stream without a buffer does nothing on write, so the text goes nowhere while messages
        // and hooks still work.
        std::ostream discard(nullptr);
        return RunBatchLines(options, more, discard, std::cerr, lastRun, nullptr, lastHighResolution);
    }
};

} // namespace

int RunCommandLine(const CliOptions& options, TextOutput text, const LastRunHook& lastRun,
                   const HighResolutionHook& lastHighResolution)
{
    const CommandRun run{options, lastRun, lastHighResolution};
    int fromFd = -1;
    if (options.fromFile == "-") {
        fromFd = STDIN_FILENO;
    } else if (!options.fromFile.empty()) {
        fromFd = ::open(options.fromFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fromFd < 0)
            return run.FileError("read", options.fromFile, errno);
    }
    // The reader lives in this scope so that `more` stays valid through the whole run; `more` is
    // null when no --from was given.
    std::optional<CLineReader> reader;
    if (fromFd >= 0)
        reader.emplace(CLineReader::FromDescriptor(fromFd));
    CLineReader* more = reader ? &*reader : nullptr;

    int status = 0;
    if (text == TextOutput::kDiscarded)
        status = run.RunDiscarded(more);
    else if (!options.outputFile.empty())
        status = run.RunIntoFile(more);
    else
        status = run.RunInto(more, STDOUT_FILENO, "standard output");
    // Only a descriptor opened here is closed; standard input is left open.
    if (fromFd > STDERR_FILENO)
        ::close(fromFd);
    return status;
}

} // namespace quorvel::cli
