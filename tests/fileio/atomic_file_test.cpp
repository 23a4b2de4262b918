#include "fileio/atomic_file.h"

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
        std::string pattern = (fs::temp_directory_path() / "quorvel-fileio-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        target = folder / "data.txt";
    }
    void TearDown() override { fs::remove_all(folder); }

    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static mode_t ModeOf(const fs::path& path)
    {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st.st_mode & 07777;
    }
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
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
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
    const Case cases[] = {
        {quorvel::kPrivateFileMode, 022, 0600},
        {quorvel::kSharedFileMode, 022, 0644},
        {quorvel::kSharedFileMode, 027, 0640},
    };
    for (const Case& c : cases) {
        fs::remove(target);
        const mode_t old = ::umask(c.umask);
        const auto result = WriteFileAtomically(target, "new\n", c.newFileMode);
        ::umask(old);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(Read(target), "new\n");
        EXPECT_EQ(ModeOf(target), c.expected) << std::oct << c.newFileMode << " under umask " << c.umask;
        EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"});
    }
}

TEST_F(AtomicFileTest, ReplacesTheFileWholeAndKeepsItsMode)
{
    Write(target, std::string(5000, 'x'));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // A reader that opened the old file keeps reading the old file.
    const int reader = ::open(target.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);

    ASSERT_TRUE(WriteFileAtomically(target, "short\n", quorvel::kPrivateFileMode).ok());

    EXPECT_EQ(Read(target), "short\n");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"});
    std::string old(5000, '\0');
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
        const FileSizeLimit limit(16);
        result = WriteFileAtomically(target, std::string(4096, 'n'), quorvel::kSharedFileMode);
    }
    EXPECT_EQ(result.step, AtomicWriteStep::kWrite);
    EXPECT_EQ(result.error, EFBIG);
    EXPECT_EQ(Read(target), "old contents\n");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"});
}

TEST_F(AtomicFileTest, FailedRenameLeavesNoTemporary)
{
    // A folder of that name cannot be replaced by a file.
    fs::create_directory(target);
    Write(target / "inside.txt", "kept\n");

    const auto result = WriteFileAtomically(target, "new\n", quorvel::kSharedFileMode);

    EXPECT_EQ(result.step, AtomicWriteStep::kRename);
    EXPECT_NE(result.error, 0);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(Read(target / "inside.txt"), "kept\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"});
}

TEST_F(AtomicFileTest, MissingFolderFailsBeforeAnythingIsWritten)
{
    const auto result = WriteFileAtomically(folder / "missing" / "data.txt", "new\n", quorvel::kSharedFileMode);

    EXPECT_EQ(result.step, AtomicWriteStep::kCreateTemporary);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_TRUE(Entries().empty());
}

} // namespace
