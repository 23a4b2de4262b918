// Process tests of --jobs, --electron-mass and --sort.
#include "cli/batch.h"

#include "tests/support/process_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Result = quorvel::testing::ProcessResult;
using quorvel::testing::ReadFile;
using quorvel::testing::ShellQuoted;

// Each test gets its own folder from TestFolder. SetUp makes it and TearDown removes it with
// everything in it, so files written by one test never reach another.
class CliOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = quorvel::testing::TestFolder("quorvel-cli-options-");
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the built program, its path passed through ShellQuoted, with the given arguments and
    // the test folder handed to RunCommand. The tests compare the status, out and err it returns.
    Result Run(const std::vector<std::string>& args)
    {
        return quorvel::testing::RunCommand(ShellQuoted(QUORVEL_CLI_PATH), args, dir);
    }

    // A varied list: small and large molecules, groups, peptides, bad formulas
    // and a pass that warns, with blank and CRLF lines between them.
    fs::path FormulaFile()
    {
        // Sixteen entries, among them an empty line and "C60\r", which becomes a CRLF line with
        // the "\n" written after it. The binary stream keeps those bytes as written.
        const std::vector<std::string> formulas = {
            "C6H6", "C10H22(OH)3", "Xx",   "-PVG-", "CuSO4.5H2O",  "",      "C254H377N65O75S6", "c6h6", "Boc-Gly",
            "((C)", "C60\r",       "NaCl", "Ph3PO", "C2147483648", "HgCl2", "K4Fe(CN)6"};
        const fs::path path = dir / "formulas.txt";
        std::ofstream file(path, std::ios::binary);
        // Each of the 12 rounds writes the 16 entries plus one alkane CnH(2n+2) with n = round +
        // 1. Round 0 adds C1H4 and round 11 adds C12H26, so the file has 204 lines and no two
        // rounds are alike.
        for (int round = 0; round < 12; ++round) {
            for (const auto& formula : formulas)
                file << formula << "\n";
            file << "C" << round + 1 << "H" << 2 * round + 4 << "\n";
        }
        return path;
    }

    fs::path dir;
};

// For each option set, a run with --jobs 1 is the reference. Runs with -j 2, 0 and 5 must match it
// byte for byte in status, standard output and standard error.
TEST_F(CliOptions, JobsGiveTheBytesOfOneJob)
{
    const std::string file = FormulaFile().string();
    const std::vector<std::vector<std::string>> runs = {
        {"--positive", "--adducts", "H+,Na+", "--charge", "1:2", "--format", "tsv", "--each"},
        {"--positive", "--adducts", "H+,Na+", "--format", "tsv"},
        {"--adducts", "-H,Cl-", "--format", "json", "--each"},
        {"--adducts", "-H,Cl-", "--format", "json"},
        {"--positive", "--adducts", "NH4+,K+", "--format", "report", "--each", "--electron-mass"},
        {"--positive", "--format", "model", "--sort", "intensity:desc"},
    };
    for (const auto& options : runs) {
        std::vector<std::string> args = options;
        // Positional formulas and the file feed the same run. "Yy" and the bad entries of the file
        // are why status 1 and a non-empty standard error are required below.
        args.insert(args.end(), {"C2H4", "Yy", "--from", file});
        std::vector<std::string> one = args;
        one.insert(one.end(), {"--jobs", "1"});
        const Result serial = Run(one);
        ASSERT_EQ(serial.status, 1) << options[0];
        ASSERT_FALSE(serial.err.empty());
        // By ThreadCount, "0" means one thread per core, and "5" is kept as asked even on a
        // machine with fewer cores.
        for (const char* jobs : {"2", "0", "5"}) {
            std::vector<std::string> parallel = args;
            parallel.insert(parallel.end(), {"-j", jobs});
            const Result r = Run(parallel);
            EXPECT_EQ(r.status, serial.status) << jobs;
            EXPECT_EQ(r.out, serial.out) << jobs << " " << options[2];
            EXPECT_EQ(r.err, serial.err) << jobs;
        }
    }
}

TEST(ThreadCount, ZeroIsOnePerCoreAndKeepIsOne)
{
    const struct {
        unsigned asked;
        bool keep;
        unsigned cores;
        unsigned threads;
    } cases[] = {
        {0, false, 8, 8}, {0, false, 1, 1},   {0, false, 0, 1}, // 0: the cores, at least one
        {3, false, 8, 3}, {16, false, 2, 16}, {1, false, 8, 1}, // as asked, more than cores too
        {0, true, 8, 1},  {4, true, 8, 1},                      // Keep ions: one
    };
    for (const auto& c : cases)
        EXPECT_EQ(quorvel::cli::ThreadCount(c.asked, c.keep, c.cores), c.threads)
            << c.asked << " asked, keep " << c.keep << ", " << c.cores << " cores";
}

// --keep merges later runs into the first, so the jobs setting must not change its output.
// ThreadCount gives one thread whenever keep is set.
TEST_F(CliOptions, JobsAreIgnoredWithKeep)
{
    const std::vector<std::string> args = {"--positive", "--keep", "--format", "tsv", "C6H6", "C6H5D", "C6H4D2"};
    std::vector<std::string> parallel = args;
    parallel.insert(parallel.end(), {"--jobs", "2"});
    const Result serial = Run(args);
    EXPECT_EQ(serial.status, 0);
    // The joined label "C6H6+; " shows that the later formulas were merged into the C6H6 rows.
    EXPECT_NE(serial.out.find("C6H6+; "), std::string::npos);
    EXPECT_EQ(Run(parallel).out, serial.out);
}

TEST_F(CliOptions, ElectronMassMovesEveryIon)
{
    // Each case pairs a row expected without --electron-mass with the same row expected with it;
    // only the m/z column may differ.
    const struct {
        std::vector<std::string> args;
        const char* neutral;
        const char* corrected;
    } cases[] = {
        // Worked out in decimal: 79.054775 - 0.000548580; (80.062600 - 2 me) / 2; 77.039125 + me.
        {{"--positive", "--adducts", "H+", "C6H6"}, "C6H6+H\t79.054775\t", "C6H6+H\t79.054227\t"},
        {{"--positive", "--adducts", "H+", "--charge", "2", "C6H6"},
         "C6H6+(H+)2\t40.031300\t",
         "C6H6+(H+)2\t40.030751\t"},
        {{"--adducts", "-H", "C6H6"}, "C6H6-H\t77.039125\t", "C6H6-H\t77.039674\t"},
        {{"--positive", "--charge", "0", "C6H6"}, "C6H6+\t78.046950\t", "C6H6+\t78.046950\t"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // --format tsv goes first, then --electron-mass is put in front of it in the same vector,
        // so the second run differs from the first only by that flag.
        args.insert(args.begin(), {"--format", "tsv"});
        EXPECT_NE(Run(args).out.find(c.neutral), std::string::npos) << c.neutral;
        args.insert(args.begin(), "--electron-mass");
        EXPECT_NE(Run(args).out.find(c.corrected), std::string::npos) << c.corrected;
    }
}

// Returns the cells of one zero-based column of TSV text and skips the header line. For each row
// it reads fields up to that column and keeps the last one read. With the columns formula, plain,
// adduct, mz and intensity, column 3 gives mz and column 4 gives intensity.
std::vector<std::string> Column(const std::string& tsv, int column)
{
    std::vector<std::string> cells;
    std::istringstream lines(tsv);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i <= column; ++i)
            std::getline(fields, field, '\t');
        cells.push_back(field);
    }
    return cells;
}

TEST_F(CliOptions, SortOrdersTheListAsAHeaderClick)
{
    const std::vector<std::string> base = {"--format", "tsv", "--positive", "--adducts", "H+,Na+,K+", "C2H6O"};
    const auto sorted = [&](const std::string& key) {
        std::vector<std::string> args = base;
        args.insert(args.end(), {"--sort", key});
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << key;
        return r.out;
    };
    const auto numbers = [](const std::vector<std::string>& cells) {
        std::vector<double> values;
        for (const auto& cell : cells)
            values.push_back(std::stod(cell));
        return values;
    };
    // A sequence that is sorted when read backwards is non-increasing, which is what :desc asks
    // for.
    const auto intensity = numbers(Column(sorted("intensity:desc"), 4));
    ASSERT_GT(intensity.size(), 4u);
    EXPECT_TRUE(std::is_sorted(intensity.rbegin(), intensity.rend()));
    // Plain "mz" gives the same bytes as no --sort at all, so the default order is by rising m/z.
    EXPECT_EQ(sorted("mz"), Run(base).out);
    const auto mzDown = numbers(Column(sorted("mz:desc"), 3));
    EXPECT_TRUE(std::is_sorted(mzDown.rbegin(), mzDown.rend()));
    // Text order: "C2H6O+H" < "C2H6O+K" < "C2H6O+Na".
    const auto labels = Column(sorted("adduct"), 2);
    EXPECT_TRUE(std::is_sorted(labels.begin(), labels.end()));
    EXPECT_EQ(labels.front(), "C2H6O+H");
    EXPECT_EQ(labels.back(), "C2H6O+Na");
}

TEST_F(CliOptions, BadValuesAreUsageErrors)
{
    // Each value must be a usage error with exit 2, an empty standard output and a message: an
    // unknown key, an empty key before ":desc", a negative count, a non-number and a count of
    // 5000.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--sort", "mass", "C"},
                                                                                      {"--sort", ":desc", "C"},
                                                                                      {"--jobs", "-1", "C"},
                                                                                      {"-j", "x", "C"},
                                                                                      {"--jobs", "5000", "C"}}) {
        const Result r = Run(args);
        EXPECT_EQ(r.status, 2) << args[0] << " " << args[1];
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(r.err.empty());
    }
}

} // namespace
