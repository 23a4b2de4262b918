/*
 * Reads and writes an INI settings file through SimpleIni, keeping a parsed copy. The copy is
 * reloaded only when the file's device, inode, size or modification time changes. Each lookup and
 * write calls Refresh first. A write sets the value in the copy, saves the whole copy to a
 * temporary file beside the target, syncs it and renames it over the file, then records the new
 * stamp. Comment lines at the end of the file are kept apart and appended on each save.
 */
#include "profile.h"

#include "number_text.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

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
    // A missing file gives exists false and zero fields, so two checks of a missing file compare
    // equal and it is not read again.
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

bool WriteAll(int fd, const std::string& data)
{
    std::string_view rest(data);
    while (!rest.empty()) {
        // write may take only part of the data, so the loop continues with the rest until
        // everything is written or an error comes.
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0)
            return false;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Comment lines after the last section or value: SimpleIni keeps only
// comments that stand before something, so these are carried over by hand.
std::string TrailingComments(const std::string& text)
{
    std::size_t keepFrom = text.size();
    std::size_t lineStart = 0;
    // keepFrom marks the first line of the current run of comment lines. Any other non-blank line
    // ends the run, and blank lines do neither. For the lines a=1, ; x, a blank line and ; y, it
    // keeps everything from ; x.
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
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

bool ReadAll(const std::filesystem::path& path, std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    std::fclose(file);
    return true;
}

} // namespace

struct CProfile::Cache {
    // Not UTF-8, no repeated keys, no multi-line values.
    CSimpleIniA ini{false, false, false};
    std::string trailer;
    FileStamp stamp;
    bool loaded = false;
};

std::filesystem::path CProfile::DefaultPath()
{
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only when set, non-empty and absolute. Otherwise the base is
    // HOME/.config, or ./.config without HOME, giving for example
    // /home/u/.config/quorvel/quorvel.ini.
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
    // Lines are saved as key=value, with no spaces around the sign.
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
    std::string text;
    // A missing or unreadable file leaves an empty copy that still counts as loaded.
    if (now.exists && ReadAll(m_path, text)) {
        m_cache->ini.LoadData(text);
        m_cache->trailer = TrailingComments(text);
    }
    m_cache->stamp = now;
    m_cache->loaded = true;
}

const char* CProfile::Lookup(const char* section, const char* name) const
{
    Refresh();
    // The pointer belongs to the copy and holds only until a later reload.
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
    // Unlike GetProfileInt, an empty value is returned as it is.
    return value ? std::string(value) : defaultValue;
}

bool CProfile::WriteProfileInt(const char* section, const char* name, int value)
{
    return WriteProfileString(section, name, std::to_string(value));
}

bool CProfile::WriteProfileString(const char* section, const char* name, const std::string& value)
{
    // Reloads first, so keys written by others in the meantime are kept.
    Refresh();
    if (m_cache->ini.SetValue(section, name, value.c_str()) < 0)
        return false;
    std::string text;
    if (m_cache->ini.Save(text, false) < 0)
        return false;
    if (!m_cache->trailer.empty())
        text += "\n" + m_cache->trailer;

    std::error_code ec;
    std::filesystem::create_directories(m_path.parent_path(), ec);
    // Same folder as the target, so the rename stays on one file system and replaces the file in
    // one step.
    std::string temp = m_path.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // Synced before the rename, so the new name never points at unwritten data.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // Keep the mode of the file being replaced; a new file stays private (mkstemp's 0600).
    struct stat old {};
    if (ok && ::stat(m_path.c_str(), &old) == 0)
        ok = ::chmod(temp.c_str(), old.st_mode & 07777) == 0;
    ok = ok && std::rename(temp.c_str(), m_path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        m_cache->loaded = false; // the file was not replaced: forget our change
        return false;
    }
    // The stamp of the file just written, so the next Refresh does not reload it.
    m_cache->stamp = StampOf(m_path);
    return true;
}
