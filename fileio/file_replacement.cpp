#include "fileio/file_replacement.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {

constexpr int kTemporaryNameTries = 64;
constexpr int kSuffixDigits = 8;
// As the kernel allows when it follows links (ELOOP beyond).
constexpr int kMaxLinkHops = 40;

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

// Opens a new named file of that mode beside the target; -1 with errno set when none can be made.
int CreateNamed(const std::filesystem::path& target, mode_t mode, std::filesystem::path& name)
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

// Gives the unnamed file a temporary name beside the target; false with errno set.
bool LinkUnnamed(int fd, const std::filesystem::path& target, std::filesystem::path& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        name = TemporaryName(target, random);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return false;
}

bool IsTemporaryNameOf(const std::string& entry, const std::string& targetName)
{
    const std::string prefix = "." + targetName + ".";
    constexpr std::string_view kSuffix = ".tmp";
    if (entry.size() != prefix.size() + kSuffixDigits + kSuffix.size() ||
        entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return false;
    const std::string digits = entry.substr(prefix.size(), kSuffixDigits);
    return digits.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::filesystem::path FolderOf(const std::filesystem::path& target)
{
    const std::filesystem::path folder = target.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

} // namespace

CFileReplacement::CFileReplacement(std::filesystem::path target, mode_t newFileMode) : m_target(std::move(target))
{
    m_fd = ::open(FolderOf(m_target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, newFileMode);
    // File systems without unnamed files answer EOPNOTSUPP or EISDIR.
    if (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR))
        m_fd = CreateNamed(m_target, newFileMode, m_temporary);
    if (m_fd < 0)
        m_opened = {AtomicWriteStep::kCreateTemporary, errno};
}

CFileReplacement::~CFileReplacement()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

AtomicWriteResult CFileReplacement::Commit()
{
    if (!m_opened.ok())
        return m_opened;
    AtomicWriteResult result;
    auto fail = [&](AtomicWriteStep step) {
        if (result.ok())
            result = {step, errno};
    };
    // Errors of delayed writes show only at fsync and close.
    if (::fsync(m_fd) != 0)
        fail(AtomicWriteStep::kWrite);
    struct stat old {};
    if (result.ok() && ::stat(m_target.c_str(), &old) == 0 && ::fchmod(m_fd, old.st_mode & 07777) != 0)
        fail(AtomicWriteStep::kPermissions);
    if (result.ok() && m_temporary.empty() && !LinkUnnamed(m_fd, m_target, m_temporary))
        fail(AtomicWriteStep::kCreateTemporary);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(AtomicWriteStep::kWrite);
    if (result.ok() && std::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        fail(AtomicWriteStep::kRename);
    if (result.ok())
        m_temporary.clear();
    return result;
}

void RemoveStaleReplacements(const std::filesystem::path& target)
{
    std::error_code ec;
    const std::string name = target.filename().string();
    for (std::filesystem::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        // Regular files only: a link of that name is removed, never followed.
        if (IsTemporaryNameOf(it->path().filename().string(), name) &&
            it->symlink_status(ec).type() == std::filesystem::file_type::regular)
            ::unlink(it->path().c_str());
    }
}

ReplaceTarget ResolveReplaceTarget(const std::filesystem::path& path)
{
    ReplaceTarget target;
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) != nullptr) {
        target.path = real;
    } else if (errno == ENOENT && !path.filename().empty()) {
        // A new file, or a link to one not there yet: its folder must exist.
        std::filesystem::path named = path;
        std::error_code ec;
        // A link to a file not there yet: its chain is followed to the name it ends in.
        for (int hop = 0; hop < kMaxLinkHops && std::filesystem::is_symlink(named, ec); ++hop)
            named = FolderOf(named) / std::filesystem::read_symlink(named, ec);
        if (::realpath(FolderOf(named).c_str(), real) == nullptr) {
            target.error = errno;
            return target;
        }
        target.path = std::filesystem::path(real) / named.filename();
        return target;
    } else {
        target.error = errno;
        return target;
    }
    struct stat st {};
    if (::stat(target.path.c_str(), &st) != 0) {
        target.error = errno;
        return target;
    }
    if (S_ISDIR(st.st_mode))
        target.error = EISDIR;
    else if (!S_ISREG(st.st_mode))
        target.error = EINVAL;
    else if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
        target.error = errno;
    return target;
}

} // namespace quorvel
