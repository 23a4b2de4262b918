#include "cli/command_run.h"

#include "cli/fd_output.h"
#include "cli/interrupt.h"
#include "cli/line_reader.h"

#include "fileio/file_replacement.h"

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

    int FileError(const char* verb, const std::string& name, int error) const
    {
        std::cerr << options.program << ": cannot " << verb << " " << name << ": " << std::strerror(error) << "\n";
        return kFileErrorStatus;
    }

    // Runs the batch into fd; the status, or the file error of a failed write.
    int RunInto(CLineReader* more, int fd, const std::string& name) const
    {
        CFdOutputBuffer buffer(fd);
        std::ostream out(&buffer);
        const int status = RunBatchLines(options, more, out, std::cerr, lastRun);
        out.flush();
        if (buffer.Error() != 0)
            return FileError("write", name, buffer.Error());
        return status;
    }

    // -o FILE: the output goes to a new file that replaces FILE only once it is
    // whole, so an interrupt or a failure leaves the old file as it was.
    int RunIntoFile(CLineReader* more) const
    {
        const std::string& name = options.outputFile;
        const ReplaceTarget target = ResolveReplaceTarget(name);
        if (target.error == EINVAL) {
            // A device or a pipe cannot be replaced: it is written as it is.
            const int fd = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
            if (fd < 0)
                return FileError("write", name, errno);
            const int status = RunInto(more, fd, name);
            ::close(fd);
            return status;
        }
        if (target.error != 0)
            return FileError("write", name, target.error);

        std::optional<CInterruptsDeferred> deferred(std::in_place);
        CFileReplacement replacement(target.path, kSharedFileMode);
        if (!replacement.Opened().ok())
            return FileError("write", name, replacement.Opened().error);
        SetInterruptCleanup(CleanupSlot::kOutputFile, replacement.TemporaryPath().c_str());
        deferred.reset();
        const int status = RunInto(more, replacement.Descriptor(), name);
        if (status == kFileErrorStatus || status == kInputErrorStatus) {
            SetInterruptCleanup(CleanupSlot::kOutputFile, nullptr);
            return status;
        }
        // The commit may give the new file a name of its own until it is
        // renamed: an interrupt waits until the file is in place.
        deferred.emplace();
        const AtomicWriteResult committed = replacement.Commit();
        SetInterruptCleanup(CleanupSlot::kOutputFile, nullptr);
        deferred.reset();
        if (!committed.ok())
            return FileError("write", name, committed.error);
        return status;
    }

    int RunDiscarded(CLineReader* more) const
    {
        std::ostream discard(nullptr);
        return RunBatchLines(options, more, discard, std::cerr, lastRun);
    }
};

} // namespace

int RunCommandLine(const CliOptions& options, TextOutput text, const LastRunHook& lastRun)
{
    const CommandRun run{options, lastRun};
    int fromFd = -1;
    if (options.fromFile == "-") {
        fromFd = STDIN_FILENO;
    } else if (!options.fromFile.empty()) {
        fromFd = ::open(options.fromFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fromFd < 0)
            return run.FileError("read", options.fromFile, errno);
    }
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
    if (fromFd > STDERR_FILENO)
        ::close(fromFd);
    return status;
}

} // namespace quorvel::cli
