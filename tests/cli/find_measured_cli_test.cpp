// Process tests of --find with --measured: candidates ranked by their isotope
// fit to a stand-in spectrum (tests/support/stand_in_spectrum.h), the pattern
// filter, and -o written whole or not at all.
#include "tests/support/process_run.h"
#include "tests/support/stand_in_spectrum.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Result = quorvel::testing::ProcessResult;

// Ten element symbols, passed as one --elements word.
constexpr const char* kGoldenElements = "C H N O P S F Cl Br Si";
// The scored header is the plain --find header plus score and cosine; it has no trailing newline
// because it is compared with a header rebuilt from Rows.
const char* const kScoredHeader = "formula\tneutral_mass\tmz\terror_ppm\terror_mda\trdbe\trules\tscore\tcosine";

class FindMeasuredCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = quorvel::testing::TestFolder("quorvel-cli-find-measured-");
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Result Run(const std::vector<std::string>& args)
    {
        // Among the files RunCommand leaves in dir are ones named stdout and stderr, which the
        // folder listing in OutputFileReplacedWholeOrNotAtAll expects.
        return quorvel::testing::RunCommand(quorvel::testing::ShellQuoted(QUORVEL_CLI_PATH), args, dir);
    }

    // The ion's stand-in sticks in peaks.txt; the measured M's m/z as typed.
    std::string WriteStandIn(const std::string& ion)
    {
        // The returned text is passed straight to --find as the target m/z.
        return quorvel::testing::WriteStandInPeakList(dir / "peaks.txt", ion);
    }

    // A file of the test's folder, as a word of the command line.
    std::string In(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

// The header comes back as rows[0], and each line is split on tabs into its fields.
std::vector<std::vector<std::string>> Rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string field; std::getline(cells, field, '\t');)
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

// [M+H]+ at 3 ppm over Kind and Fiehn's elements: the right formula first
// of several, ranked by score. Reserpine cannot be singled out at this
// noise among its 1,400 candidates (tests/chem/candidate_ranking_test.cpp):
// within the first 2 %; diclofenac's M+2 needs the pattern filter.
TEST_F(FindMeasuredCli, KnownCompoundsRankFirst)
{
    const struct {
        const char* formula;
        const char* ion;
        // When first is true, the formula must rank first; otherwise it only has to fall within
        // the first 2 % of candidates.
        bool first;
        std::vector<std::string> more;
    } compounds[] = {{"C8H10N4O2", "C8H11N4O2", true, {}},
                     {"C33H40N2O9", "C33H41N2O9", false, {}},
                     {"C15H12N2O", "C15H13N2O1", true, {}},
                     {"C14H11Cl2NO2", "C14H12Cl2N1O2", true, {"--pattern-filter", "10"}}};
    for (const auto& compound : compounds) {
        SCOPED_TRACE(compound.formula);
        const std::string mz = WriteStandIn(compound.ion);
        // The arguments in more (the pattern filter for the chlorine compound) are appended after
        // the fixed ones.
        std::vector<std::string> args = {"--find",        mz,           "--tolerance",  "3ppm", "--elements",
                                         kGoldenElements, "--measured", In("peaks.txt")};
        args.insert(args.end(), compound.more.begin(), compound.more.end());
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = Rows(r.out);
        ASSERT_GT(rows.size(), 2u);
        std::string header;
        for (std::size_t i = 0; i < rows[0].size(); ++i)
            header += (i ? "\t" : "") + rows[0][i];
        EXPECT_EQ(header, kScoredHeader);
        // rank counts the candidate rows above the formula; for example, a match at rows[3] gives
        // rank 2.
        std::size_t rank = 0;
        while (rank + 1 < rows.size() && rows[rank + 1][0] != compound.formula)
            ++rank;
        // Fails if the formula never appears.
        ASSERT_LT(rank + 1, rows.size());
        if (compound.first)
            EXPECT_EQ(rank, 0u) << rows[1][0];
        else
            EXPECT_LT(rank * 50, rows.size() - 1);
        // Column 7 is the score, which must not rise from one row to the next.
        for (std::size_t i = 2; i < rows.size(); ++i)
            EXPECT_GE(std::stod(rows[i - 1][7]), std::stod(rows[i][7])) << "rows " << i - 1 << " and " << i;
    }
}

TEST_F(FindMeasuredCli, JsonCarriesScoresAndSpectrum)
{
    const std::string mz = WriteStandIn("C8H11N4O2");
    const Result r = Run({"--find", mz, "--measured", In("peaks.txt"), "--best-scan", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json object = nlohmann::json::parse(r.out);
    ASSERT_GT(object["candidates"].size(), 1u);
    const nlohmann::json& first = object["candidates"][0];
    EXPECT_EQ(first["formula"], "C8H10N4O2");
    EXPECT_GT(first["score"].get<double>(), object["candidates"][1]["score"].get<double>());
    EXPECT_GT(first["cosine"].get<double>(), 0.99);
    // --best-scan chose spectrum index 0. A run without --pattern-filter reports it as null and
    // drops nothing.
    EXPECT_EQ(object["spectrum"]["indices"], nlohmann::json::array({0}));
    EXPECT_TRUE(object["pattern_filter"].is_null());
    EXPECT_EQ(object["dropped"], 0);
}

// C8H18OS2 (2.4 ppm from caffeine's [M+H]+) has an M+2 near 9 % of M, caffeine 0.6 %.
TEST_F(FindMeasuredCli, PatternFilterDropsDisagreeingCandidates)
{
    const std::string mz = WriteStandIn("C8H11N4O2");
    // The list includes the header's "formula" as its first element, so the top candidate sits at
    // index 1.
    const auto formulas = [](const std::string& out) {
        std::vector<std::string> list;
        for (const auto& row : Rows(out))
            list.push_back(row.front());
        return list;
    };
    // 5 ppm: C8H18OS2 lies 3.2 ppm from the stand-in's M, moved by 0.8 ppm.
    const Result all = Run({"--find", mz, "--measured", In("peaks.txt")});
    const Result kept = Run({"--find", mz, "--measured", In("peaks.txt"), "--pattern-filter", "3"});
    ASSERT_EQ(all.status, 0) << all.err;
    ASSERT_EQ(kept.status, 0) << kept.err;
    const auto before = formulas(all.out);
    const auto after = formulas(kept.out);
    EXPECT_NE(std::find(before.begin(), before.end(), "C8H18OS2"), before.end());
    EXPECT_EQ(std::find(after.begin(), after.end(), "C8H18OS2"), after.end());
    ASSERT_GT(after.size(), 1u);
    EXPECT_EQ(after[1], "C8H10N4O2");
    // The filter removed at least one candidate.
    EXPECT_LT(after.size(), before.size());
}

TEST_F(FindMeasuredCli, UsageErrors)
{
    // peaks.txt exists, so only the missing.txt case fails on the file itself.
    WriteStandIn("C8H11N4O2");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--find", "195.0877", "--pattern-filter", "3"}, "--pattern-filter compares with a spectrum"},
        {{"--find", "195.0877", "--measured", In("peaks.txt"), "--pattern-filter", "abc"}, "--pattern-filter: write"},
        {{"--find", "195.0877", "--measured", In("peaks.txt"), "--pattern-filter", "-1"}, "--pattern-filter: write"},
        {{"--measured", In("peaks.txt"), "--pattern-filter", "3", "C8H10N4O2"}, "--pattern-filter is read only with"},
        {{"--find", "195.0877", "--scan", "3"}, "read only with --measured FILE"},
        {{"--find", "--from", In("mz.txt"), "--measured", In("peaks.txt"), "--best-scan"}, "--best-scan with --find"},
        {{"--find", "195.0877", "--measured", In("peaks.txt"), "--index", "1"}, In("peaks.txt")},
        {{"--find", "195.0877", "--measured", In("missing.txt")}, In("missing.txt")},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        // The last argument plus the expected message identifies the failing case.
        SCOPED_TRACE(c.args.back() + " " + c.message);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// -o replaces the file only once the output is whole: a run that ends in a
// usage error on its second line leaves the old file as it was, and nothing beside it.
TEST_F(FindMeasuredCli, OutputFileReplacedWholeOrNotAtAll)
{
    quorvel::testing::WriteFile(dir / "out.tsv", "old\n");
    quorvel::testing::WriteFile(dir / "mz.txt", "195.087652\nabc\n");
    const Result failed = Run({"--find", "--from", In("mz.txt"), "-o", In("out.tsv")});
    EXPECT_EQ(failed.status, 2);
    EXPECT_NE(failed.err.find("line 2 of " + In("mz.txt")), std::string::npos) << failed.err;
    // The old content must survive the failed run byte for byte.
    EXPECT_EQ(quorvel::testing::ReadFile(dir / "out.tsv"), "old\n");

    quorvel::testing::WriteFile(dir / "mz.txt", "195.087652\n");
    const Result done = Run({"--find", "--from", In("mz.txt"), "-o", In("out.tsv")});
    EXPECT_EQ(done.status, 0) << done.err;
    const std::string written = quorvel::testing::ReadFile(dir / "out.tsv");
    // The new file starts with the --from header, target_mz first.
    EXPECT_EQ(written.rfind("target_mz\tformula\t", 0), 0u) << written;
    EXPECT_NE(written.find("195.087652\tC8H10N4O2\t"), std::string::npos);

    // No leftover file may remain beside out.tsv; the sorted listing holds only the input, the
    // output and RunCommand's two files.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"mz.txt", "out.tsv", "stderr", "stdout"}));
}

// A -o path whose parent folder does not exist gives status 2 and "cannot write" followed by the
// path.
TEST_F(FindMeasuredCli, OutputFolderMissingIsAFileError)
{
    const Result r = Run({"--find", "195.087652", "-o", In("no/such/out.tsv")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write " + In("no/such/out.tsv")), std::string::npos) << r.err;
}

} // namespace
