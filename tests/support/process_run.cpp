/*
 * RunCommand builds one sh command line from an already-quoted command plus arguments quoted by
 * ShellQuoted. It redirects stdin from a file it writes into dir, or from /dev/null, and sends
 * stdout and stderr to files in dir. It runs the line with std::system and then reads those files
 * back. The files stdin, stdout and stderr in dir are overwritten on each call, so runs at the
 * same time need separate dirs.
 */
#include "tests/support/process_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvel::testing {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ShellQuoted(const std::string& word)
{
    // Inside single quotes sh takes every character literally, so only a quote itself needs the
    // close, escape, reopen sequence.
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

ProcessResult RunCommand(const std::string& command, const std::vector<std::string>& args, const fs::path& dir,
                         const std::optional<std::string>& input)
{
    std::string line = command;
    for (const auto& arg : args)
        line += " " + ShellQuoted(arg);
    if (input) {
        WriteFile(dir / "stdin", *input);
        line += " <" + ShellQuoted(dir / "stdin");
    } else {
        line += " </dev/null";
    }
    line += " >" + ShellQuoted(dir / "stdout") + " 2>" + ShellQuoted(dir / "stderr");
    const int raw = std::system(line.c_str());
    ProcessResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(dir / "stdout");
    r.err = ReadFile(dir / "stderr");
    return r;
}

fs::path TestFolder(const std::string& prefix)
{
    // Joining prefix, process id and current test name keeps folders from separate test processes
    // and separate tests apart.
    return fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

} // namespace quorvel::testing
