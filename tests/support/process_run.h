#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Running the command line programs as a user's shell would, for the process tests.
namespace quorvel::testing {

struct ProcessResult {
    int status = -1; // the exit status; -1 when the program did not exit (a signal)
    std::string out;
    std::string err;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);
// The word quoted for sh, whatever it holds: it's  ->  'it'\''s'
std::string ShellQuoted(const std::string& word);

// Runs `command` (already quoted for sh, e.g. "env X=1 '/path/prog'") with the
// words of args, standard input from `input` (or /dev/null when none), and its
// outputs caught in files of `dir`.
ProcessResult RunCommand(const std::string& command, const std::vector<std::string>& args,
                         const std::filesystem::path& dir, const std::optional<std::string>& input = std::nullopt);

// A folder of its own for the current test, named after it, removed at the end.
std::filesystem::path TestFolder(const std::string& prefix);

} // namespace quorvel::testing
