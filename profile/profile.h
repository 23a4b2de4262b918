#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// One value to write: section and name verbatim.
struct ProfileValue {
    const char* section;
    const char* name;
    std::string value;
};

// The settings file, with the lookup rules of a Windows private profile:
// names compare case-insensitively, a missing file, section or value gives the
// default. Every write re-reads the file under a lock on its folder, so values
// and comments that others put there survive, and replaces it atomically.
class CProfile {
public:
    // Told, with a text naming the file and the cause, about a file found
    // that cannot be read (when found) and about every write that did not
    // reach the file.
    using ErrorHandler = std::function<void(const std::string& message)>;

    // $XDG_CONFIG_HOME/quorvel/quorvel.ini, or .config/quorvel/quorvel.ini in $HOME or else in the
    // home folder of the user database; empty when none is known (writes then fail).
    static std::filesystem::path DefaultPath();

    explicit CProfile(std::filesystem::path file = DefaultPath());
    ~CProfile();
    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    int GetProfileInt(const char* section, const char* name, int defaultValue) const;
    std::string GetProfileString(const char* section, const char* name, const std::string& defaultValue) const;
    bool WriteProfileInt(const char* section, const char* name, int value);
    bool WriteProfileString(const char* section, const char* name, const std::string& value);
    // The values of one user action: one read and one replacement of the file.
    bool WriteProfileValues(const std::vector<ProfileValue>& values);

    const std::filesystem::path& Path() const { return m_path; }
    void SetErrorHandler(ErrorHandler handler) { m_onError = std::move(handler); }

private:
    struct Cache;
    void Refresh() const;
    std::optional<std::string> Lookup(const char* section, const char* name) const;
    bool WriteFile(const std::vector<ProfileValue>& values, std::string& reason);

    std::filesystem::path m_path;
    std::unique_ptr<Cache> m_cache;
    ErrorHandler m_onError;
};

} // namespace quorvel
