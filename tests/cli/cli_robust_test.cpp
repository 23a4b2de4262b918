// The command line program against interrupts, hostile inputs and unwritable files.
#include "cli/line_reader.h"

#include "tests/support/process_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <poll.h>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using quorvel::cli::CLineReader;

namespace {

// One pass of about 20 s at the default limit (a protein of 3 million atoms): far
// longer than the progress line's first second, and its pattern stays small.
const char* const kLongPass = "C1000000H1500000N300000O300000S10000";

using quorvel::testing::ReadFile;
using quorvel::testing::WriteFile;

// Starts the program with the given descriptors for standard input, output and error.
pid_t Start(const std::vector<std::string>& args, int in, int out, int err, bool newSession = false)
{
    // Forks a child that puts in, out and err onto descriptors 0, 1 and 2 and execs the program
    // with argv[0] set to its path. If execv returns, the child ends with _exit(127), so none of
    // the test's own code runs in it. The parent gets the child's pid.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // setsid makes the child the leader of a new session, with no controlling terminal and
        // outside the test's process group.
        if (newSession)
            ::setsid();
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        // execv takes char* const[], hence the casts. The strings are only read, and argv ends
        // with the null pointer execv requires.
        std::vector<char*> argv{const_cast<char*>(QUORVEL_CLI_PATH)};
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(QUORVEL_CLI_PATH, argv.data());
        ::_exit(127);
    }
    return pid;
}

// Waits for the child's end (no time limit: ctest's own limit catches a hang).
int ExitStatus(pid_t pid)
{
    int raw = 0;
    // The wait is retried when a signal interrupts it.
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    // A normal exit gives its code and a death by signal gives the signal number negated. A
    // program that catches SIGINT and exits with 130 gives 130, while one killed by SIGINT gives
    // -2.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
}

std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted so that comparing with an expected list does not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets a fresh folder from mkdtemp and one /dev/null descriptor, opened for reading and
// writing, that serves as any standard stream a test does not watch. TearDown closes the
// descriptor and removes the folder with everything in it.
class CliRobust : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quorvel-cli-robust-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        devNull = ::open("/dev/null", O_RDWR);
    }
    void TearDown() override
    {
        ::close(devNull);
        fs::remove_all(dir);
    }

    fs::path dir;
    int devNull = -1;
};

TEST_F(CliRobust, InterruptKeepsTheOldOutputFileAndRemovesTheNewOne)
{
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        const fs::path out = dir / "out.txt";
        const fs::path fifo = dir / "formulas";
        WriteFile(out, "old output\n");
        // mkfifo fails if the path exists, so the FIFO is removed at the end of each pass through
        // the loop.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

        const pid_t pid = Start({"--each", "--from", fifo.string(), "-o", out.string()}, devNull, devNull, devNull);
        // Opening for writing waits for the program to open the FIFO: its handlers are in place by then.
        const int writer = ::open(fifo.c_str(), O_WRONLY);
        ASSERT_GE(writer, 0);
        // One formula is written and the FIFO stays open, so the program has input in hand and is
        // waiting for more when the signal comes.
        const std::string first = "C6H6\n";
        ASSERT_EQ(::write(writer, first.data(), first.size()), static_cast<ssize_t>(first.size()));
        ::kill(pid, c.signal);
        // The writer stays open until the child is reaped, so the signal, not an end of input, is
        // what stops the program.
        EXPECT_EQ(ExitStatus(pid), c.status);
        ::close(writer);

        EXPECT_EQ(ReadFile(out), "old output\n");
        fs::remove(fifo);
        // Once the FIFO is gone, out.txt must be the only entry, so any file the program made
        // while running was removed on the signal.
        EXPECT_EQ(Entries(dir), std::vector<std::string>{"out.txt"}) << "no temporary file is left";
    }
}

// Reads the terminal's master side until `done` holds for what was read. Fails
// instead of blocking: when the program has ended and nothing more came, or after
// `limit` in all. The slave side stays open here, so read() alone would wait forever.
::testing::AssertionResult ReadTerminalUntil(int master, pid_t pid, std::string& shown,
                                             const std::function<bool(const std::string&)>& done,
                                             std::chrono::seconds limit = std::chrono::seconds(60))
{
    // Polls every 100 ms until the deadline. Each read appends at most 256 bytes to shown, and
    // done is tested again after every read.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    while (!done(shown)) {
        if (std::chrono::steady_clock::now() > deadline)
            return ::testing::AssertionFailure() << "nothing awaited within " << limit.count() << " s: " << shown;
        pollfd ready{master, POLLIN, 0};
        const int polled = ::poll(&ready, 1, 100);
        if (polled > 0) {
            char buffer[256];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                return ::testing::AssertionFailure() << "the terminal closed: " << shown;
            shown.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // After the child has ended, one more poll round is allowed so its last output is drained.
        // A second empty poll means the awaited text never came.
        if (ended)
            return ::testing::AssertionFailure() << "the program ended first: " << shown;
        // One more poll after the end takes what the program wrote last.
        siginfo_t info{};
        // WNOWAIT leaves the child waitable so that ExitStatus can still reap it. A pid of -1
        // skips this check, for a child that was already reaped.
        ended = pid > 0 && ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid;
    }
    return ::testing::AssertionSuccess();
}

// Whether the progress line shows a share of the one pass done, other than 0%.
bool ProgressMoved(const std::string& shown)
{
    const std::string pass = "pass 1 of 1, ";
    for (std::size_t at = shown.find(pass); at != std::string::npos; at = shown.find(pass, at + 1)) {
        const std::size_t digit = at + pass.size();
        // At least two characters must follow, so a lone "0" that may still grow into "0%" is not
        // judged yet. "pass 1 of 1, 37%" counts; "pass 1 of 1, 0%" does not.
        if (digit + 1 < shown.size() && shown.compare(digit, 2, "0%") != 0 &&
            std::isdigit(static_cast<unsigned char>(shown[digit])))
            return true;
    }
    return false;
}

TEST_F(CliRobust, InterruptInALongPassEndsTheProgressLineAndTheProgressMovesInsideThePass)
{
    // A pseudo-terminal pair: the slave side becomes the program's standard error in a new
    // session, so the program writes to a terminal, and the test reads the master side to see what
    // it shows.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);

    const fs::path out = dir / "out.txt";
    WriteFile(out, "old output\n");
    const pid_t pid = Start({"-o", out.string(), kLongPass}, devNull, devNull, terminal, true);

    std::string shown;
    // The result is only asserted after the child has been signalled and reaped, so a failed read
    // never leaves the program running.
    const bool moved = ReadTerminalUntil(master, pid, shown, ProgressMoved);
    ::kill(pid, SIGINT);
    EXPECT_EQ(ExitStatus(pid), 130);
    ASSERT_TRUE(moved) << "the progress line moved inside the pass before the interrupt";
    // The terminal stays open here, so nothing the program wrote is lost; what
    // follows it is what the next program writes.
    const std::string next = "$ ";
    // "$ " is written to the same terminal after the program has ended, so it is read after
    // everything the program wrote.
    ASSERT_EQ(::write(terminal, next.data(), next.size()), static_cast<ssize_t>(next.size()));
    const auto endsWithNext = [&next](const std::string& text) {
        return text.size() >= next.size() && text.compare(text.size() - next.size(), next.size(), next) == 0;
    };
    EXPECT_TRUE(ReadTerminalUntil(master, -1, shown, endsWithNext));
    ::close(terminal);
    ::close(master);

    ASSERT_TRUE(endsWithNext(shown));
    // With the prompt cut off, the program's last byte must be a newline, which shows the
    // interrupted progress line was closed.
    shown.resize(shown.size() - next.size());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), '\n') << "the terminal's next prompt starts on a line of its own";
    EXPECT_EQ(ReadFile(out), "old output\n");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"out.txt"});
}

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// Run sends standard output and error to files in the test folder, truncated on each call, with
// /dev/null as input, and reads both files back once the child ends.
class CliInput : public CliRobust {
protected:
    RunResult Run(const std::vector<std::string>& args)
    {
        const int out = ::open((dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open((dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int status = ExitStatus(Start(args, devNull, out, err));
        ::close(out);
        ::close(err);
        return {status, ReadFile(dir / "stdout"), ReadFile(dir / "stderr")};
    }
};

TEST_F(CliInput, ReadErrorsAndOverlongLinesAreErrorsThatSayWhy)
{
    WriteFile(dir / "long.txt", "C6H6\n\nC" + std::string(CLineReader::kMaxLine, '6') + "\nC\n");
    WriteFile(dir / "limit.txt", "C6H6\n" + std::string(CLineReader::kMaxLine - 2, ' ') + "C\r\n");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"--from", dir.string()}, 2, "quorvel-cli: cannot read " + dir.string() + ": Is a directory\n"},
        {{"--from", (dir / "none").string()},
         2,
         "quorvel-cli: cannot read " + (dir / "none").string() + ": No such file or directory\n"},
        {{"--from", (dir / "long.txt").string()},
         2,
         "quorvel-cli: line 3 of " + (dir / "long.txt").string() + " is longer than 1048576 bytes\n"},
        {{"--from", "/dev/zero"}, 2, "quorvel-cli: line 1 of /dev/zero is longer than 1048576 bytes\n"},
        {{"--format", "tsv", "--from", (dir / "limit.txt").string()}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(CliInput, AFailedInputLeavesTheOldOutputFile)
{
    WriteFile(dir / "out.txt", "old output\n");
    // The input fails before any output is written, so -o must leave the existing file as it was.
    const RunResult r = Run({"--from", dir.string(), "-o", (dir / "out.txt").string(), "C"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(ReadFile(dir / "out.txt"), "old output\n");
}

TEST_F(CliInput, TabsAndLineBreaksInsideATsvFieldBecomeSpaces)
{
    // Start uses execv with no shell, so the tab or CR inside each argument reaches the program.
    // Every output line must still have exactly four tabs and no CR.
    for (const std::string formula : {"C6\tH6", "C6H6\r", "C\t\tH4"}) {
        const RunResult r = Run({"--positive", "--format", "tsv", formula});
        std::istringstream lines(r.out);
        int rows = 0;
        for (std::string line; std::getline(lines, line); ++rows)
            EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4) << line;
        EXPECT_GT(rows, 1);
        EXPECT_EQ(r.out.find('\r'), std::string::npos);
    }
}

// ln -s new.txt link1; ln -s link1 chain; quorvel-cli -o chain C: the file at the
// end of the chain is made, and both links stay links.
TEST_F(CliInput, OutputThroughALinkChainWritesTheFileAtItsEnd)
{
    // The link targets are relative, so both resolve inside the test folder, and new.txt does not
    // exist before the run.
    fs::create_symlink("new.txt", dir / "link1");
    fs::create_symlink("link1", dir / "chain");
    const RunResult r = Run({"--format", "tsv", "-o", (dir / "chain").string(), "C"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::is_symlink(dir / "chain"));
    EXPECT_TRUE(fs::is_symlink(dir / "link1"));
    EXPECT_EQ(fs::read_symlink(dir / "link1"), "new.txt");
    EXPECT_EQ(ReadFile(dir / "new.txt").substr(0, 8), "formula\t");
}

TEST_F(CliInput, FileErrorsSayWhy)
{
    WriteFile(dir / "folder-file", "");
    const struct {
        fs::path target;
        std::string reason;
    } cases[] = {
        {dir / "no" / "out.txt", "No such file or directory"},
        {dir, "Is a directory"},
        {dir / "folder-file" / "out.txt", "Not a directory"},
    };
    for (const auto& c : cases) {
        const RunResult r = Run({"-o", c.target.string(), "C"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "quorvel-cli: cannot write " + c.target.string() + ": " + c.reason + "\n");
    }
}

TEST_F(CliInput, AReadOnlyOutputFileIsNotReplaced)
{
    // File modes do not stop root, so as root the child drops to the user nobody. Without such a
    // user the refusal cannot be tested, and the test is skipped.
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() == 0 && nobody == nullptr)
        GTEST_SKIP() << "running as root and there is no user 'nobody' to drop to";
    const fs::path out = dir / "out.txt";
    WriteFile(out, "old output\n");
    ::chmod(out.c_str(), 0444);
    ::chmod(dir.c_str(), 0777);
    const int err = ::open((dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::fchmod(err, 0666);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group is set first, because setgid is no longer allowed once setuid has dropped
        // root. Exit 126 marks a failed drop, apart from 127 for a failed exec.
        if (::geteuid() == 0 && (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0))
            ::_exit(126);
        ::dup2(err, STDERR_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::execl(QUORVEL_CLI_PATH, QUORVEL_CLI_PATH, "-o", out.c_str(), "C", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    EXPECT_EQ(ExitStatus(pid), 2);
    ::close(err);
    EXPECT_EQ(ReadFile(dir / "stderr"), "quorvel-cli: cannot write " + out.string() + ": Permission denied\n");
    EXPECT_EQ(ReadFile(out), "old output\n");
}

TEST(LineReader, LinesUpToTheLimitPassAndLongerOnesStopBeforeTheyAreHeld)
{
    const std::string limit(CLineReader::kMaxLine, 'x');
    std::istringstream in("a\r\n\n" + limit + "\n" + limit + "y\nafter\n");
    CLineReader reader = CLineReader::FromStream(in);
    std::string line;
    EXPECT_EQ(quorvel::cli::NextFormula(reader, line), CLineReader::Result::kLine);
    EXPECT_EQ(line, "a");
    EXPECT_EQ(quorvel::cli::NextFormula(reader, line), CLineReader::Result::kLine);
    EXPECT_EQ(line.size(), CLineReader::kMaxLine);
    EXPECT_EQ(reader.LineNumber(), 3);
    EXPECT_EQ(quorvel::cli::NextFormula(reader, line), CLineReader::Result::kTooLong);
    EXPECT_EQ(reader.LineNumber(), 4);
    // A capacity of at most twice the limit shows that the over-long line was never read into
    // memory whole.
    EXPECT_LE(line.capacity(), 2 * CLineReader::kMaxLine) << "memory stays bounded by the limit";
}

TEST(LineReader, AReadErrorIsNotTheEnd)
{
    int calls = 0;
    // The reader pulls bytes through this callback. The first call gives "C\n", and every later
    // call sets errno to EIO and returns -1.
    CLineReader reader([&calls](char* buffer, std::size_t) -> std::ptrdiff_t {
        if (calls++ == 0) {
            buffer[0] = 'C';
            buffer[1] = '\n';
            return 2;
        }
        errno = EIO;
        return -1;
    });
    std::string line;
    EXPECT_EQ(reader.Next(line), CLineReader::Result::kLine);
    // A failed read comes back as kReadError with the saved errno, never as the end of input.
    EXPECT_EQ(reader.Next(line), CLineReader::Result::kReadError);
    EXPECT_EQ(reader.Error(), EIO);
}

} // namespace
