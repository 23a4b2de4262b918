#include "render/write_file.h"

#include "fileio/atomic_file.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace quorvel::render {

std::string WriteWholeFile(const std::string& path, std::string_view bytes)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path target = path;
    if (fs::is_symlink(target, error)) {
        const fs::path real = fs::weakly_canonical(target, error);
        if (!error)
            target = real;
    }
    const AtomicWriteResult written = WriteFileAtomically(target, bytes, kSharedFileMode);
    return written.ok() ? std::string() : std::strerror(written.error);
}

} // namespace quorvel::render
