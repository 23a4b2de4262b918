#pragma once

#include <filesystem>
#include <string_view>
#include <sys/types.h>

namespace quorvel {

// The step at which an atomic write stopped.
enum class AtomicWriteStep {
    kDone,
    kCreateTemporary, // no new file can be made in the target's folder
    kWrite,           // write, flush to disk or close of the new file
    kPermissions,     // the new file cannot take the replaced file's mode
    kRename,          // the new file cannot replace the target
};

struct AtomicWriteResult {
    AtomicWriteStep step = AtomicWriteStep::kDone;
    int error = 0; // errno of the failed call

    bool ok() const { return step == AtomicWriteStep::kDone; }
};

// Mode of a new file (umask applies): the settings file stays private, a report is shared as any new file.
inline constexpr mode_t kPrivateFileMode = 0600;
inline constexpr mode_t kSharedFileMode = 0666;

// Writes the bytes to a new file in the target's folder, puts them on disk and
// renames the file over the target, so readers see the old or the new file
// whole. A replaced file's mode carries over; a new target gets newFileMode.
// On failure the target is as it was and the new file is gone.
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, mode_t newFileMode);

} // namespace quorvel
