#include "profile/profile.h"

#include "chem/number_text.h"
#include "fileio/atomic_file.h"
#include "fileio/file_replacement.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Comment lines after the last section or value: SimpleIni keeps only
// comments that stand before something, so these are carried over by hand.
std::string TrailingComments(const std::string& text)
{
    std::size_t keepFrom = text.size();
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        // A carriage return ends a line too, as the parser reads it.
        std::size_t lineEnd = text.find_first_of("\r\n", lineStart);
        lineEnd = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        const std::string_view line(text.data() + lineStart, lineEnd - lineStart);
        const std::size_t first = line.find_first_not_of(" \t\r\n");
        if (first != std::string_view::npos) {
            const bool comment = line[first] == ';' || line[first] == '#';
            if (!comment)
                keepFrom = text.size();
            else if (keepFrom == text.size())
                keepFrom = lineStart;
        }
        lineStart = lineEnd;
    }
    return text.substr(keepFrom);
}

// Larger files are not settings files: refusing them bounds memory and time.
constexpr off_t kMaxSettingsBytes = 1 << 20;

// Reads a regular file of at most kMaxSettingsBytes. Opened without blocking,
// so a FIFO with no writer or a device never hangs the start; false for those.
bool ReadAll(const std::filesystem::path& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxSettingsBytes;
    char buffer[4096];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        // The file may have grown since fstat.
        ok = text.size() <= static_cast<std::size_t>(kMaxSettingsBytes);
    }
    ::close(fd);
    if (!ok)
        text.clear();
    return ok;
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
    CSimpleIniA ini{false, false, false};
    std::string trailer;
    FileStamp stamp;
    bool loaded = false;
    bool unreadable = false; // the file exists but could not be read: never write over it
};

std::filesystem::path CProfile::DefaultPath()
{
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : ".") / ".config";
    }
    return base / "quorvel" / "quorvel.ini";
}

CProfile::CProfile(std::filesystem::path file) : m_path(std::move(file)), m_cache(std::make_unique<Cache>())
{
    m_cache->ini.SetSpaces(false);
}

CProfile::~CProfile() = default;

void CProfile::Refresh() const
{
    const FileStamp now = StampOf(m_path);
    if (m_cache->loaded && now == m_cache->stamp)
        return;
    m_cache->ini.Reset();
    m_cache->trailer.clear();
    m_cache->unreadable = false;
    std::string text;
    if (now.exists) {
        if (ReadAll(m_path, text)) {
            m_cache->ini.LoadData(text);
            m_cache->trailer = TrailingComments(text);
        } else {
            m_cache->unreadable = true;
        }
    }
    m_cache->stamp = now;
    m_cache->loaded = true;
}

const char* CProfile::Lookup(const char* section, const char* name) const
{
    Refresh();
    return m_cache->ini.GetValue(section, name, nullptr);
}

int CProfile::GetProfileInt(const char* section, const char* name, int defaultValue) const
{
    const char* value = Lookup(section, name);
    // An empty value counts as missing, as GetPrivateProfileInt does.
    if (!value || !*value)
        return defaultValue;
    return quorvel::AtoI(value);
}

std::string CProfile::GetProfileString(const char* section, const char* name, const std::string& defaultValue) const
{
    const char* value = Lookup(section, name);
    return value ? std::string(value) : defaultValue;
}

bool CProfile::WriteProfileInt(const char* section, const char* name, int value)
{
    return WriteProfileString(section, name, std::to_string(value));
}

bool CProfile::WriteProfileString(const char* section, const char* name, const std::string& value)
{
    std::string reason;
    if (WriteFile(section, name, value, reason))
        return true;
    if (m_onWriteError)
        m_onWriteError("The settings could not be saved to the file \"" + m_path.string() + "\": " + reason + ".");
    return false;
}

bool CProfile::WriteFile(const char* section, const char* name, const std::string& value, std::string& reason)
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
    if (m_cache->unreadable)
        return failed("the file exists but cannot be read");
    if (m_cache->ini.SetValue(section, name, OneLine(value).c_str()) < 0) {
        m_cache->loaded = false;
        reason = "the value cannot be stored";
        return false;
    }
    std::string text;
    if (m_cache->ini.Save(text, false) < 0) {
        m_cache->loaded = false;
        reason = "the settings cannot be put into words";
        return false;
    }
    if (!m_cache->trailer.empty())
        text += "\n" + m_cache->trailer;

    // A linked settings file is replaced where the link leads; the link stays.
    const ReplaceTarget target = ResolveReplaceTarget(m_path);
    if (target.error != 0) {
        m_cache->loaded = false;
        errno = target.error;
        return failed("the file cannot be replaced");
    }
    const AtomicWriteResult written = WriteFileAtomically(target.path, text, kPrivateFileMode);
    if (!written.ok()) {
        m_cache->loaded = false; // the file was not replaced: forget our change
        errno = written.error;
        return failed(StepText(written.step));
    }
    m_cache->stamp = StampOf(m_path);
    return true;
}

} // namespace quorvel
