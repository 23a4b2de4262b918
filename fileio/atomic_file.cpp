/*
 * Writes a whole buffer into a CFileReplacement and commits it, returning the first step that
 * failed together with its errno.
 */
#include "fileio/atomic_file.h"

#include "fileio/file_replacement.h"

#include <cerrno>
#include <unistd.h>

namespace quorvel {

namespace {

bool WriteAll(int fd, std::string_view rest)
{
    while (!rest.empty()) {
        // write may take fewer bytes than asked, so the loop drops what was written and retries
        // the rest; a negative return stops it with errno set.
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0)
            return false;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

AtomicWriteResult WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, mode_t newFileMode)
{
    CFileReplacement replacement(target, newFileMode);
    if (!replacement.Opened().ok())
        return replacement.Opened();
    if (!WriteAll(replacement.Descriptor(), bytes))
        return {AtomicWriteStep::kWrite, errno};
    return replacement.Commit();
}

} // namespace quorvel
