/*
 * Tests WriteFileAtomically, CFileReplacement and ResolveReplaceTarget, each inside a fresh
 * temporary folder that SetUp makes and TearDown deletes. Each test writes through the code under
 * test and then checks the target's bytes, its permission bits and the folder listing, so a
 * leftover temporary file shows up as an extra entry. Failures are forced from outside the code. A
 * file size limit makes writes fail with EFBIG, and FailingFsync makes fsync fail. A directory in
 * the target's place makes the rename fail, and a forked child that exits mid-write plays the part
 * of a killed process.
 */
#include "fileio/atomic_file.h"
#include "fileio/file_replacement.h"

#include "tests/fileio/failing_fsync.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using quorvel::AtomicWriteStep;
using quorvel::WriteFileAtomically;
namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a mutable string,
        // and folder is read from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "quorvel-fileio-XXXXXX").string();
        // A failed mkdtemp ends the test here, before folder and target are set.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        target = folder / "data.txt";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Writes without going through the code under test, in binary so bytes are stored as given;
    // the temporary ofstream is flushed and closed at the end of the statement.
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A missing file gives an empty string, because the unopened stream yields end of input at
        // once.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static mode_t ModeOf(const fs::path& path)
    {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        // Keeps the permission, setuid, setgid and sticky bits and drops the file type bits, so a
        // regular file with mode 0640 compares equal to 0640.
        return st.st_mode & 07777;
    }
    // Names come in directory order; every test compares against at most one entry, so the order
    // never matters there.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path folder;
    fs::path target;
};

// Write calls fail with EFBIG beyond the limit while it is set.
class FileSizeLimit {
public:
    // Saves the old limit and SIGXFSZ handler so the destructor can restore both. Ignoring SIGXFSZ
    // is what turns an oversized write into an EFBIG error instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered and the hard limit is kept, so the destructor may raise
        // the soft one again.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored before the handler, so no write in between can raise SIGXFSZ under the
    // default handler.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

TEST_F(AtomicFileTest, NewFileTakesTheAskedModeLessTheUmask)
{
    struct Case {
        mode_t newFileMode;
        mode_t umask;
        mode_t expected;
    };
    // Under 022 the shared mode is expected to give 0644; under 027, which also clears the others'
    // read bit, it is expected to give 0640.
    const Case cases[] = {
        {quorvel::kPrivateFileMode, 022, 0600},
        {quorvel::kSharedFileMode, 022, 0644},
        {quorvel::kSharedFileMode, 027, 0640},
    };
    for (const Case& c : cases) {
        // Removes the previous case's file so each case creates a new one; an existing file would
        // keep its own mode instead, as the next test shows.
        fs::remove(target);
        // umask is process wide, so it is put back right after the call and before any assertion
        // can return early.
        const mode_t old = ::umask(c.umask);
        const auto result = WriteFileAtomically(target, "new\n", c.newFileMode);
        ::umask(old);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(Read(target), "new\n");
        EXPECT_EQ(ModeOf(target), c.expected) << std::oct << c.newFileMode << " under umask " << c.umask;
        // Only the target is left: a successful write leaves no temporary file behind.
        EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"});
    }
}

TEST_F(AtomicFileTest, ReplacesTheFileWholeAndKeepsItsMode)
{
    // 5000 bytes is longer than the new text, so an in-place overwrite would leave old bytes after
    // "short\n" and fail the Read check.
    Write(target, std::string(5000, 'x'));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // A reader that opened the old file keeps reading the old file.
    const int reader = ::open(target.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);

    // The private mode is asked for, but the existing 0640 is expected to stay, because the asked
    // mode applies only to new files.
    ASSERT_TRUE(WriteFileAtomically(target, "short\n", quorvel::kPrivateFileMode).ok());

    EXPECT_EQ(Read(target), "short\n");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"});
    std::string old(5000, '\0');
    // The open descriptor still reads all 5000 old bytes, so the new file was swapped in under the
    // name rather than written over the old one.
    EXPECT_EQ(::read(reader, old.data(), old.size()), 5000);
    EXPECT_EQ(old, std::string(5000, 'x'));
    ::close(reader);
}

TEST_F(AtomicFileTest, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    Write(target, "old contents\n");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    quorvel::AtomicWriteResult result;
    {
        // A 16-byte limit makes the 4096-byte write fail; the limit and the signal handler are
        // restored at the closing brace, before any assertion runs.
        const FileSizeLimit limit(16);
        result = WriteFileAtomically(target, std::string(4096, 'n'), quorvel::kSharedFileMode);
    }
    EXPECT_EQ(result.step, AtomicWriteStep::kWrite);
    EXPECT_EQ(result.error, EFBIG);
    EXPECT_EQ(Read(target), "old contents\n");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"});
}

// Data the disk refused shows only at fsync: the write then fails, before the rename.
TEST_F(AtomicFileTest, AFailedFsyncLeavesTheOldFileAndNoTemporary)
{
    Write(target, "old contents\n");
    quorvel::AtomicWriteResult result;
    int calls = 0;
    {
        const quorvel::testing::FailingFsync failing(EIO);
        result = WriteFileAtomically(target, "new contents\n", quorvel::kSharedFileMode);
        // Calls() is read while the object still exists, before the destructor clears the forced
        // error.
        calls = failing.Calls();
    }
    // At least one fsync was attempted, so the EIO comes from fsync and not from an earlier step.
    EXPECT_GE(calls, 1);
    // A failed fsync is expected to be reported as the write step.
    EXPECT_EQ(result.step, AtomicWriteStep::kWrite);
    EXPECT_EQ(result.error, EIO);
    EXPECT_EQ(Read(target), "old contents\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"});
}

TEST_F(AtomicFileTest, FailedRenameLeavesNoTemporary)
{
    // A folder of that name cannot be replaced by a file.
    fs::create_directory(target);
    // The inner file lets the test confirm that the directory's contents survive the failed
    // rename.
    Write(target / "inside.txt", "kept\n");

    const auto result = WriteFileAtomically(target, "new\n", quorvel::kSharedFileMode);

    // Only the step is pinned down; any nonzero errno from the rename is accepted.
    EXPECT_EQ(result.step, AtomicWriteStep::kRename);
    EXPECT_NE(result.error, 0);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(Read(target / "inside.txt"), "kept\n");
    // The single entry is the directory named data.txt, so no temporary file made before the
    // rename was left.
    EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"});
}

TEST_F(AtomicFileTest, MissingFolderFailsBeforeAnythingIsWritten)
{
    // The parent folder does not exist, so making the temporary file there is expected to fail
    // first with ENOENT, and nothing is written.
    const auto result = WriteFileAtomically(folder / "missing" / "data.txt", "new\n", quorvel::kSharedFileMode);

    EXPECT_EQ(result.step, AtomicWriteStep::kCreateTemporary);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(AtomicFileTest, AKilledWriteLeavesNoTemporaryFile)
{
    Write(target, "old\n");
    // The child writes half a file through CFileReplacement and then leaves by _exit, which runs
    // no destructors and no atexit handlers.
    const pid_t child = ::fork();
    if (child == 0) {
        quorvel::CFileReplacement replacement(target, quorvel::kSharedFileMode);
        const std::string half = "half of the new file";
        // Exit code 1 marks a failed open or write, so the parent's check for status 0 proves the
        // half file really was written.
        if (!replacement.Opened().ok() || ::write(replacement.Descriptor(), half.data(), half.size()) < 0)
            ::_exit(1);
        // Ends as a kill would: no destructor, no clean-up.
        ::_exit(0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS only has meaning after a normal exit, which WIFEXITED confirms first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Read(target), "old\n");
    // Even with no clean-up run in the child, the folder holds only the untouched target.
    EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"});
}

TEST_F(AtomicFileTest, ResolvingATargetRefusesWhatCannotBeReplaced)
{
    Write(target, "old\n");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_symlink(folder / "fifo", folder / "fifo-link");
    fs::create_symlink(target, folder / "link");
    fs::create_symlink(folder / "link", folder / "chain");
    fs::create_symlink(folder / "new.txt", folder / "dangling");
    // ln -s new2.txt link1; ln -s link1 chain2: relative links to a file not there yet.
    fs::create_symlink("new2.txt", folder / "link1");
    fs::create_symlink("link1", folder / "chain2");
    // An error of 0 means the path resolves; the expected path follows every link to its end, even
    // when that file does not exist yet.
    const struct {
        fs::path path;
        fs::path resolved;
        int error;
    } cases[] = {
        {folder / "chain", target, 0},
        {folder / "link", target, 0},
        {folder / "new.txt", folder / "new.txt", 0},
        {folder / "dangling", folder / "new.txt", 0},
        {folder / "chain2", folder / "new2.txt", 0},
        {folder / "link1", folder / "new2.txt", 0},
        {folder / "fifo", {}, EINVAL},
        {folder / "fifo-link", {}, EINVAL},
        {"/dev/null", {}, EINVAL},
        {folder, {}, EISDIR},
        {folder / "missing" / "x", {}, ENOENT},
    };
    for (const auto& c : cases) {
        // Each failure below carries the case's path in its message.
        SCOPED_TRACE(c.path);
        const quorvel::ReplaceTarget t = quorvel::ResolveReplaceTarget(c.path);
        EXPECT_EQ(t.error, c.error);
        if (c.error == 0) {
            // Expected paths are built under folder and rebased onto canonical(folder), because
            // the temporary directory's own path may pass through symbolic links.
            EXPECT_EQ(t.path, fs::canonical(folder) / c.resolved.lexically_relative(folder));
        }
    }
}

} // namespace
