#include "render/write_file.h"

#include "fileio/atomic_file.h"
#include "fileio/file_replacement.h"

#include <cstring>

namespace quorvel::render {

std::string WriteWholeFile(const std::string& path, std::string_view bytes)
{
    // Links and ".." resolved as the file system does; a FIFO or a device is refused.
    const ReplaceTarget target = ResolveReplaceTarget(path);
    if (target.error != 0)
        return std::strerror(target.error);
    const AtomicWriteResult written = WriteFileAtomically(target.path, bytes, kSharedFileMode);
    return written.ok() ? std::string() : std::strerror(written.error);
}

} // namespace quorvel::render
