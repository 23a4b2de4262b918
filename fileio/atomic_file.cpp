#include "fileio/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {

constexpr int kTemporaryNameTries = 64;
constexpr int kSuffixDigits = 8;

bool WriteAll(int fd, std::string_view rest)
{
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0)
            return false;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// ".<name>.<8 hex digits>.tmp" beside the target: hidden, and never a name the program reads.
std::filesystem::path TemporaryName(const std::filesystem::path& target, std::mt19937& random)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string suffix(kSuffixDigits, '0');
    std::uniform_int_distribution<int> digit(0, 15);
    for (char& c : suffix)
        c = kHex[digit(random)];
    return target.parent_path() / ("." + target.filename().string() + "." + suffix + ".tmp");
}

// Opens a new file of that mode beside the target; -1 with errno set when none can be made.
int CreateTemporary(const std::filesystem::path& target, mode_t mode, std::filesystem::path& name)
{
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        name = TemporaryName(target, random);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

AtomicWriteResult WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, mode_t newFileMode)
{
    std::filesystem::path temporary;
    const int fd = CreateTemporary(target, newFileMode, temporary);
    if (fd < 0)
        return {AtomicWriteStep::kCreateTemporary, errno};

    AtomicWriteResult result;
    auto fail = [&](AtomicWriteStep step) {
        if (result.ok())
            result = {step, errno};
    };
    // Errors of delayed writes show only at fsync and close.
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        fail(AtomicWriteStep::kWrite);
    struct stat old {};
    if (result.ok() && ::stat(target.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        fail(AtomicWriteStep::kPermissions);
    if (::close(fd) != 0)
        fail(AtomicWriteStep::kWrite);
    if (result.ok() && std::rename(temporary.c_str(), target.c_str()) != 0)
        fail(AtomicWriteStep::kRename);
    if (!result.ok())
        ::unlink(temporary.c_str());
    return result;
}

} // namespace quorvel
