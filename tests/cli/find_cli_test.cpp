// Process tests of --find: formulas for a measured m/z.
#include "tests/support/process_run.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Result = quorvel::testing::ProcessResult;

// Caffeine C8H10N4O2 with C 12, H 1.007825032, N 14.003074, O 15.9949146 and
// the electron 0.000548579909 u:
//   M        = 8*12 + 10*1.007825032 + 4*14.003074 + 2*15.9949146 = 194.08037552
//   [M+H]+   = M + 1.007825032 - 0.000548580                      = 195.08765197
//   [M-H]-   = M - 1.007825032 + 0.000548580                      = 193.07309907
//   M+.      = M - 0.000548580                                    = 194.07982694
//   [M+2H]2+ = (M + 2*1.007825032 - 2*0.000548580) / 2            =  98.04746421
// Glucose C6H12O6: M = 72 + 12*1.007825032 + 6*15.9949146 = 180.06338798,
//   [M+H]+ = 181.07066443.
const char* const kHeader = "formula\tneutral_mass\tmz\terror_ppm\terror_mda\trdbe\trules\n";

// Fixture giving each test its own fresh folder: SetUp creates it and TearDown deletes it with
// everything inside, so an mz.txt written by one test cannot reach another.
class FindCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = quorvel::testing::TestFolder("quorvel-cli-find-");
        // The folder is handed to RunCommand on every call, so it has to exist before the first
        // Run.
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Result Run(const std::vector<std::string>& args)
    {
        // The binary path is quoted for the shell, and the arguments go to RunCommand as a
        // separate list.
        return quorvel::testing::RunCommand(quorvel::testing::ShellQuoted(QUORVEL_CLI_PATH), args, dir);
    }

    fs::path dir;
};

// getline drops each '\n' and yields no empty element after a final newline, so the header plus
// one row ("h\nr\n") gives 2 lines; a '\r' would stay inside its line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Empty fields between tabs are kept, but getline drops a trailing empty field ("a\tb\t" gives 2),
// so a row only reaches 7 fields when its last column is non-empty.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

// Each case reaches one of caffeine's ions (masses in the comment above, rounded to 6 decimals) by
// a different route: a ppm or mDa tolerance, polarity plus adduct, a signed charge, no adduct, or
// charge 2. Every case expects the neutral mass 194.080376 and the typed m/z echoed back.
TEST_F(FindCli, CaffeineIonsGiveCaffeine)
{
    const struct {
        std::vector<std::string> args;
        // The expected text ends in a tab, so the match cannot run on into a longer number in the
        // same column.
        std::string row; // the candidate's first three columns
    } cases[] = {
        {{"--find", "195.087652", "--tolerance", "3ppm"}, "C8H10N4O2\t194.080376\t195.087652\t"},
        {{"--find", "195.087652", "--positive", "--adduct", "H+"}, "C8H10N4O2\t194.080376\t195.087652\t"},
        {{"--find", "193.073099", "--negative", "--tolerance", "0.5mDa"}, "C8H10N4O2\t194.080376\t193.073099\t"},
        {{"--find", "193.073099", "--charge", "-1"}, "C8H10N4O2\t194.080376\t193.073099\t"},
        {{"--find", "194.079827", "--adduct", "none"}, "C8H10N4O2\t194.080376\t194.079827\t"},
        {{"--find", "98.047464", "--charge", "2"}, "C8H10N4O2\t194.080376\t98.047464\t"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 0) << c.row << r.err;
        EXPECT_EQ(r.err, "");
        // rfind with start 0 only checks for a match at position 0, so this asserts that the
        // output begins with the header.
        EXPECT_EQ(r.out.rfind(kHeader, 0), 0U) << r.out;
        // The leading "\n" pins the row to the start of a line, so a formula that merely ends in
        // C8H10N4O2 cannot match.
        EXPECT_NE(r.out.find("\n" + c.row), std::string::npos) << c.row << "\n" << r.out;
    }
}

TEST_F(FindCli, TsvRowsHoldEveryColumn)
{
    const Result r = Run({"--find", "195.087652", "--tolerance", "3ppm"});
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    // At least one candidate is needed because lines[1] is read below.
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[0] + "\n", kHeader);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = Fields(lines[i]);
        ASSERT_EQ(fields.size(), 7U) << lines[i];
        // Column 3 is error_ppm and must lie inside the 3 ppm window that was asked for.
        EXPECT_LE(std::abs(std::stod(fields[3])), 3.0) << lines[i];
        // mDa = ppm * m/z / 1000.
        EXPECT_NEAR(std::stod(fields[4]), std::stod(fields[3]) * 195.087652 / 1000, 1e-3) << lines[i];
    }
    // This expects caffeine to be the first candidate listed.
    const std::vector<std::string> caffeine = Fields(lines[1]);
    EXPECT_EQ(caffeine[0], "C8H10N4O2");
    EXPECT_EQ(caffeine[5], "6.0"); // 1 + (8*2 - 10 + 4) / 2
    EXPECT_EQ(caffeine[6], "counts,senior,rdbe,rdbe-integer,nitrogen,ratios");
}

// The same search is run once as TSV and once as JSON, and the JSON candidates must match the TSV
// rows one to one, in the same order.
TEST_F(FindCli, JsonHoldsTheTsvCandidates)
{
    const std::vector<std::string> base = {"--find", "195.087652", "--tolerance", "3ppm"};
    const Result tsv = Run(base);
    std::vector<std::string> jsonArgs = base;
    jsonArgs.insert(jsonArgs.end(), {"--format", "json"});
    const Result json = Run(jsonArgs);
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json object = nlohmann::json::parse(json.out);
    EXPECT_EQ(object["truncated"], false);
    EXPECT_DOUBLE_EQ(object["target"]["mz"].get<double>(), 195.087652);
    const std::vector<std::string> rows = Lines(tsv.out);
    // The +1 accounts for the TSV header line.
    ASSERT_EQ(object["candidates"].size() + 1, rows.size());
    for (std::size_t i = 0; i < object["candidates"].size(); ++i) {
        const auto& candidate = object["candidates"][i];
        const std::vector<std::string> fields = Fields(rows[i + 1]);
        EXPECT_EQ(candidate["formula"], fields[0]);
        // The TSV prints 6 decimals (194.08037552 becomes 194.080376, off by 4.8e-7), so 1e-6
        // covers the rounding.
        EXPECT_NEAR(candidate["neutral_mass"].get<double>(), std::stod(fields[1]), 1e-6);
        EXPECT_NEAR(candidate["error_ppm"].get<double>(), std::stod(fields[3]), 1e-3);
    }
}

// Every bad case must exit with status 2, print nothing to stdout, and name the offending token on
// stderr. Examples: the reversed range C5-2 names "5", a zero or negative m/z names "m/z", a
// tolerance without a number names the option itself, and a formula given without --find names
// "--find".
TEST_F(FindCli, BadInputIsAUsageErrorNamingIt)
{
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"--find", "195.087652", "--elements", "C0-10 Xq"}, "Xq"},
        {{"--find", "195.087652", "--elements", "C5-2 H"}, "5"},
        {{"--find", "0"}, "m/z"},
        {{"--find=-5"}, "m/z"},
        {{"--find", "19x"}, "19x"},
        {{"--find", "195.087652", "--tolerance", "0ppm"}, "tolerance"},
        {{"--find", "195.087652", "--tolerance", "1001ppm"}, "1001"},
        {{"--find", "195.087652", "--tolerance", "5ppx"}, "5ppx"},
        {{"--find", "195.087652", "--tolerance", "ppm"}, "--tolerance"},
        {{"--find", "195.087652", "--adduct", "Zz"}, "Zz"},
        {{"--find", "195.087652", "--rules", "senior,foo"}, "foo"},
        {{"--find", "195.087652", "--charge", "1:2"}, "--charge"},
        {{"--find", "195.087652", "--charge", "-1", "--positive"}, "--positive"},
        {{"--find", "195.087652", "--format", "report"}, "--format"},
        {{"--tolerance", "5ppm", "C6H6"}, "--find"},
        {{"--find"}, "m/z"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.named;
        EXPECT_EQ(r.out, "") << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << c.named << ": " << r.err;
    }
}

// 600 at 50 ppm gives a window of ±0.03 u (600 * 50e-6), enough for more than 3 formulas. Cutting
// the list to 3 gives status 1, keeps the rows already made, and adds a one-line hint naming
// --max.
TEST_F(FindCli, ACutSearchSaysHowToWidenIt)
{
    const Result r = Run({"--find", "600", "--tolerance", "50ppm", "--max", "3"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Lines(r.out).size(), 4U); // the header and the 3 candidates kept
    EXPECT_EQ(Lines(r.err).size(), 1U) << r.err;
    EXPECT_NE(r.err.find("--max"), std::string::npos) << r.err;
    const Result json = Run({"--find", "600", "--tolerance", "50ppm", "--max", "3", "--format", "json"});
    EXPECT_EQ(json.status, 1);
    // The JSON output marks the same cut with truncated set to true.
    EXPECT_EQ(nlohmann::json::parse(json.out)["truncated"], true);
}

TEST_F(FindCli, FromFileListsEachTargetInOrderWithAnyJobs)
{
    const std::string mz = (dir / "mz.txt").string();
    // The blank line must be skipped, and the spaces and the "\r" around 181.070664 must be
    // ignored when parsing.
    quorvel::testing::WriteFile(mz, "195.087652\n\n 181.070664 \r\n");
    const Result one = Run({"--find", "--from", mz, "--tolerance", "3ppm", "--jobs", "1"});
    ASSERT_EQ(one.status, 0) << one.err;
    const std::vector<std::string> lines = Lines(one.out);
    ASSERT_GE(lines.size(), 3U);
    // With --from, every row gains a leading target_mz column.
    EXPECT_EQ(lines[0] + "\n", std::string("target_mz\t") + kHeader);
    EXPECT_EQ(lines[1].rfind("195.087652\tC8H10N4O2\t194.080376\t", 0), 0U) << lines[1];
    EXPECT_NE(one.out.find("\n181.070664\tC6H12O6\t180.063388\t"), std::string::npos) << one.out;
    // The targets are written in file order.
    EXPECT_LT(one.out.find("\n195.087652\t"), one.out.find("\n181.070664\t"));
    // Runs with 1 and 2 jobs must give identical status, stdout and stderr bytes in both formats.
    for (const char* format : {"tsv", "json"}) {
        const Result serial = Run({"--find", "--from", mz, "--format", format, "--jobs", "1"});
        const Result parallel = Run({"--find", "--from", mz, "--format", format, "--jobs", "2"});
        EXPECT_EQ(parallel.status, serial.status);
        EXPECT_EQ(parallel.out, serial.out) << format;
        EXPECT_EQ(parallel.err, serial.err);
    }
    const Result json = Run({"--find", "--from", mz, "--format", "json", "--jobs", "2"});
    const nlohmann::json array = nlohmann::json::parse(json.out);
    // With --from, the JSON output is an array holding one object per target, in file order.
    ASSERT_EQ(array.size(), 2U);
    EXPECT_DOUBLE_EQ(array[1]["target"]["mz"].get<double>(), 181.070664);
}

// A bad line gives status 2 with a message naming the file and line number. Rows for the targets
// before it are already on stdout, and targets after it are never searched.
TEST_F(FindCli, ABadLineOfFromIsNamedAndEndsTheRun)
{
    const std::string mz = (dir / "mz.txt").string();
    quorvel::testing::WriteFile(mz, "195.087652\nabc\n181.070664\n");
    const Result r = Run({"--find", "--from", mz});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 2 of " + mz + ": m/z"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("C8H10N4O2"), std::string::npos);
    EXPECT_EQ(r.out.find("181.070664"), std::string::npos);
}

} // namespace
