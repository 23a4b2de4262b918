#include "profile/profile.h"

#include "chem/number_text.h"
#include "fileio/atomic_file.h"
#include "fileio/file_replacement.h"
#include "profile/ini_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quorvel {

namespace {

// Identifies one version of the file; an atomic replace gives a new inode.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

FileStamp StampOf(const std::filesystem::path& path)
{
    FileStamp stamp;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        stamp.exists = true;
        stamp.device = st.st_dev;
        stamp.inode = st.st_ino;
        stamp.size = st.st_size;
        stamp.modified = st.st_mtim;
    }
    return stamp;
}

// Larger files are not settings files: refusing them bounds memory and time.
constexpr off_t kMaxSettingsBytes = 1 << 20;

// Reads a regular file of at most kMaxSettingsBytes. Opened without blocking,
// so a FIFO with no writer or a device never hangs the start. Empty when read,
// else why not: "it is not a regular file (a FIFO, a device or a folder)".
std::string ReadAll(const std::filesystem::path& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::strerror(errno);
    struct stat st {};
    std::string reason;
    if (::fstat(fd, &st) != 0)
        reason = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        reason = "it is not a regular file (a FIFO, a device or a folder)";
    else if (st.st_size > kMaxSettingsBytes)
        reason = "it is larger than 1 MiB";
    char buffer[4096];
    while (reason.empty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            reason = std::strerror(errno);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        // The file may have grown since fstat.
        if (text.size() > static_cast<std::size_t>(kMaxSettingsBytes))
            reason = "it is larger than 1 MiB";
    }
    ::close(fd);
    if (!reason.empty())
        text.clear();
    return reason;
}

// Held for one read-modify-write of the file. A lock on the folder rather than
// on a file of its own, so nothing but the settings file lives there.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0) {
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd;
};

// A line break inside a value would end it early and turn its rest into a line of its own.
std::string OneLine(const std::string& value)
{
    std::string line = value.substr(0, value.find('\0'));
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return line;
}

// The cause of a failed replace, as the error message names it.
const char* StepText(AtomicWriteStep step)
{
    switch (step) {
    case AtomicWriteStep::kCreateTemporary:
        return "no new file can be made in its folder";
    case AtomicWriteStep::kPermissions:
        return "the new file's permissions cannot be set";
    case AtomicWriteStep::kRename:
        return "the file cannot be replaced";
    case AtomicWriteStep::kWrite:
    case AtomicWriteStep::kDone:
        break;
    }
    return "the new file cannot be written";
}

} // namespace

struct CProfile::Cache {
    CIniText ini;
    FileStamp stamp;
    bool loaded = false;
    bool unreadable = false; // the file exists but could not be read: never write over it
    std::string unreadableReason;
};

std::filesystem::path CProfile::DefaultPath()
{
    // A relative folder would depend on where the program was started.
    auto absolute = [](const char* folder) { return folder && std::filesystem::path(folder).is_absolute(); };
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); absolute(xdg)) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); absolute(home)) {
        base = std::filesystem::path(home) / ".config";
    } else if (const passwd* user = ::getpwuid(::getuid()); user && absolute(user->pw_dir)) {
        base = std::filesystem::path(user->pw_dir) / ".config";
    } else {
        return {};
    }
    return base / "quorvel" / "quorvel.ini";
}

CProfile::CProfile(std::filesystem::path file) : m_path(std::move(file)), m_cache(std::make_unique<Cache>()) {}

CProfile::~CProfile() = default;

void CProfile::Refresh() const
{
    const FileStamp now = StampOf(m_path);
    if (m_cache->loaded && now == m_cache->stamp)
        return;
    m_cache->ini = CIniText();
    const std::string known = std::exchange(m_cache->unreadableReason, {});
    m_cache->unreadable = false;
    std::string text;
    if (now.exists) {
        std::string reason = ReadAll(m_path, text);
        if (reason.empty()) {
            m_cache->ini = CIniText(text);
        } else {
            m_cache->unreadable = true;
            m_cache->unreadableReason = std::move(reason);
        }
    }
    m_cache->stamp = now;
    m_cache->loaded = true;
    // Said when found, and again only when the reason changes.
    if (m_cache->unreadable && m_cache->unreadableReason != known && m_onError)
        m_onError("The settings file \"" + m_path.string() + "\" cannot be read: " + m_cache->unreadableReason +
                  ". The defaults are used, and the file is never written over.");
}

std::optional<std::string> CProfile::Lookup(const char* section, const char* name) const
{
    Refresh();
    const std::optional<std::string_view> value = m_cache->ini.Find(section, name);
    if (!value)
        return std::nullopt;
    // Values are C strings to the program: a NUL byte ends one.
    return std::string(value->substr(0, value->find('\0')));
}

int CProfile::GetProfileInt(const char* section, const char* name, int defaultValue) const
{
    const std::optional<std::string> value = Lookup(section, name);
    // An empty value counts as missing, as GetPrivateProfileInt does.
    if (!value || value->empty())
        return defaultValue;
    return quorvel::AtoI(*value);
}

std::string CProfile::GetProfileString(const char* section, const char* name, const std::string& defaultValue) const
{
    return Lookup(section, name).value_or(defaultValue);
}

bool CProfile::WriteProfileInt(const char* section, const char* name, int value)
{
    return WriteProfileString(section, name, std::to_string(value));
}

bool CProfile::WriteProfileString(const char* section, const char* name, const std::string& value)
{
    return WriteProfileValues({{section, name, value}});
}

bool CProfile::WriteProfileValues(const std::vector<ProfileValue>& values)
{
    std::string reason;
    if (m_path.empty()) {
        if (m_onError)
            m_onError("The settings cannot be saved: no home folder is known (HOME and XDG_CONFIG_HOME are "
                      "not set and the user database names none).");
        return false;
    }
    if (WriteFile(values, reason))
        return true;
    if (m_onError)
        m_onError("The settings could not be saved to the file \"" + m_path.string() + "\": " + reason + ".");
    return false;
}

bool CProfile::WriteFile(const std::vector<ProfileValue>& values, std::string& reason)
{
    auto failed = [&](const char* what) {
        reason = std::string(what) + " (" + std::strerror(errno) + ")";
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(m_path.parent_path(), ec);
    if (ec) {
        reason = "its folder cannot be created (" + ec.message() + ")";
        return false;
    }
    const FolderLock lock(m_path.parent_path());
    // What another program wrote since our last look must survive this write.
    m_cache->loaded = false;
    Refresh();
    if (m_cache->unreadable) {
        reason = "the file exists but cannot be read: " + m_cache->unreadableReason;
        return false;
    }
    for (const ProfileValue& value : values)
        m_cache->ini.Set(value.section, value.name, OneLine(value.value));

    // A linked settings file is replaced where the link leads; the link stays.
    const ReplaceTarget target = ResolveReplaceTarget(m_path);
    if (target.error != 0) {
        m_cache->loaded = false;
        errno = target.error;
        return failed("the file cannot be replaced");
    }
    // Under the lock no other writer is between its new file and the rename.
    RemoveStaleReplacements(target.path);
    const AtomicWriteResult written = WriteFileAtomically(target.path, m_cache->ini.Text(), kPrivateFileMode);
    if (!written.ok()) {
        m_cache->loaded = false; // the file was not replaced: forget our change
        errno = written.error;
        return failed(StepText(written.step));
    }
    m_cache->stamp = StampOf(m_path);
    return true;
}

} // namespace quorvel
