#include "cli/arguments.h"
#include "cli/batch.h"
#include "cli/fd_output.h"
#include "cli/interrupt.h"
#include "cli/line_reader.h"

#include "fileio/file_replacement.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

using namespace quorvel::cli;

constexpr int kFileErrorStatus = 2;

int FileError(const char* verb, const std::string& name, int error)
{
    std::cerr << "quorvel-cli: cannot " << verb << " " << name << ": " << std::strerror(error) << "\n";
    return kFileErrorStatus;
}

// Runs the batch into fd; the status, or the file error of a failed write.
int RunInto(const CliOptions& options, CLineReader* more, int fd, const std::string& name)
{
    CFdOutputBuffer buffer(fd);
    std::ostream out(&buffer);
    const int status = RunBatchLines(options, more, out, std::cerr);
    out.flush();
    if (buffer.Error() != 0)
        return FileError("write", name, buffer.Error());
    return status;
}

// -o FILE: the output goes to a new file that replaces FILE only once it is
// whole, so an interrupt or a failure leaves the old file as it was.
int RunIntoFile(const CliOptions& options, CLineReader* more)
{
    const std::string& name = options.outputFile;
    const quorvel::ReplaceTarget target = quorvel::ResolveReplaceTarget(name);
    if (target.error == EINVAL) {
        // A device or a pipe cannot be replaced: it is written as it is.
        const int fd = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return FileError("write", name, errno);
        const int status = RunInto(options, more, fd, name);
        ::close(fd);
        return status;
    }
    if (target.error != 0)
        return FileError("write", name, target.error);

    quorvel::CFileReplacement replacement(target.path, quorvel::kSharedFileMode);
    if (!replacement.Opened().ok())
        return FileError("write", name, replacement.Opened().error);
    SetInterruptCleanupFile(replacement.TemporaryPath().c_str());
    const int status = RunInto(options, more, replacement.Descriptor(), name);
    if (status == kFileErrorStatus || status == kInputErrorStatus) {
        SetInterruptCleanupFile(nullptr);
        return status;
    }
    // The commit may give the new file a name of its own until it is renamed.
    const quorvel::AtomicWriteResult committed = replacement.Commit();
    SetInterruptCleanupFile(nullptr);
    if (!committed.ok())
        return FileError("write", name, committed.error);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    InstallInterruptHandlers();

    const ParsedArguments parsed = ParseArguments(argc, argv);
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.text;
        return parsed.exitCode;
    }
    const CliOptions& options = *parsed.options;

    int fromFd = -1;
    if (options.fromFile == "-") {
        fromFd = STDIN_FILENO;
    } else if (!options.fromFile.empty()) {
        fromFd = ::open(options.fromFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fromFd < 0)
            return FileError("read", options.fromFile, errno);
    }
    std::optional<CLineReader> reader;
    if (fromFd >= 0)
        reader.emplace(CLineReader::FromDescriptor(fromFd));
    CLineReader* more = reader ? &*reader : nullptr;

    if (!options.outputFile.empty())
        return RunIntoFile(options, more);
    return RunInto(options, more, STDOUT_FILENO, "standard output");
}
