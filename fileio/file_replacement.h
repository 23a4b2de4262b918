#pragma once

#include "fileio/atomic_file.h"

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace quorvel {

// A new file in the target's folder that replaces the target whole on Commit.
// Made unnamed where the file system allows (O_TMPFILE), so a killed process
// leaves nothing behind; otherwise a hidden named file, removed unless committed.
class CFileReplacement {
public:
    CFileReplacement(std::filesystem::path target, mode_t newFileMode);
    ~CFileReplacement();
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    // kDone when the new file is open, else kCreateTemporary with errno.
    const AtomicWriteResult& Opened() const { return m_opened; }
    int Descriptor() const { return m_fd; }
    // The named new file while one exists: empty for an unnamed one.
    const std::filesystem::path& TemporaryPath() const { return m_temporary; }

    // Puts the written bytes on disk, gives the new file the replaced file's
    // mode and renames it over the target. On failure the target is as it was.
    AtomicWriteResult Commit();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_fd = -1;
    AtomicWriteResult m_opened;
};

// Removes the named new files a killed writer of target left beside it. Only
// for a caller that holds the lock all writers of target take, so none of
// these files can belong to a write still going on.
void RemoveStaleReplacements(const std::filesystem::path& target);

// The file a write to `path` must replace: every link and ".." resolved as the
// file system does, so links stay in place and the file they lead to is
// replaced. error is 0, or the errno that forbids the write: EISDIR, EINVAL for
// something that is not a regular file (a FIFO, a device), EACCES for an
// existing file the user may not write, ENOENT for a missing folder.
struct ReplaceTarget {
    std::filesystem::path path;
    int error = 0;
};
ReplaceTarget ResolveReplaceTarget(const std::filesystem::path& path);

} // namespace quorvel
