/*
 * Writes a run's output either straight into a descriptor or, for -o FILE, into a replacement file
 * that is committed over the target only after the run ends without a file or input error. A
 * cleanup slot holds the temporary path while it exists, so an interrupt can remove it. Interrupts
 * are deferred while that slot and the commit change.
 */
#include "cli/output_file.h"

#include "cli/batch.h"
#include "cli/command_run.h"
#include "cli/fd_output.h"
#include "cli/interrupt.h"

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

int FileError(const std::string& program, const std::string& name, int error)
{
    std::cerr << program << ": cannot write " << name << ": " << std::strerror(error) << "\n";
    return kFileErrorStatus;
}

} // namespace

int RunIntoDescriptor(const std::string& program, int fd, const std::string& name, const OutputRun& run)
{
    CFdOutputBuffer buffer(fd);
    std::ostream out(&buffer);
    // The flush pushes any buffered bytes to fd. A write error the buffer recorded then takes the
    // place of the run's own status.
    const int status = run(out);
    out.flush();
    if (buffer.Error() != 0)
        return FileError(program, name, buffer.Error());
    return status;
}

int RunIntoOutputFile(const std::string& program, const std::string& name, const OutputRun& run)
{
    const ReplaceTarget target = ResolveReplaceTarget(name);
    if (target.error == EINVAL) {
        // A device or a pipe cannot be replaced: it is written as it is.
        const int fd = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return FileError(program, name, errno);
        const int status = RunIntoDescriptor(program, fd, name, run);
        ::close(fd);
        return status;
    }
    if (target.error != 0)
        return FileError(program, name, target.error);

    // Interrupts are deferred from before the temporary file is created until its path is
    // registered for cleanup, so an interrupt in between cannot leave that file behind.
    std::optional<CInterruptsDeferred> deferred(std::in_place);
    CFileReplacement replacement(target.path, kSharedFileMode);
    if (!replacement.Opened().ok())
        return FileError(program, name, replacement.Opened().error);
    SetInterruptCleanup(CleanupSlot::kOutputFile, replacement.TemporaryPath().c_str());
    deferred.reset();
    const int status = RunIntoDescriptor(program, replacement.Descriptor(), name, run);
    // Commit is not called for these statuses, so the target keeps its old contents.
    if (status == kFileErrorStatus || status == kInputErrorStatus) {
        SetInterruptCleanup(CleanupSlot::kOutputFile, nullptr);
        return status;
    }
    // The commit may give the new file a name of its own until it is
    // renamed: an interrupt waits until the file is in place.
    deferred.emplace();
    const AtomicWriteResult committed = replacement.Commit();
    // The slot is cleared before interrupts resume, because after the commit the temporary path no
    // longer names the file to remove.
    SetInterruptCleanup(CleanupSlot::kOutputFile, nullptr);
    deferred.reset();
    if (!committed.ok())
        return FileError(program, name, committed.error);
    // After a successful commit, the run's own status is returned, such as 1 when it showed
    // messages.
    return status;
}

} // namespace quorvel::cli
