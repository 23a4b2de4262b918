// Process tests of quorvel-render --find: the top candidate drawn as the
// finder's ion, ranked by a stand-in spectrum (tests/support), and the
// faults. quorvel-cli --find and a typed formula are the references.
#include "tests/support/process_run.h"
#include "tests/support/stand_in_spectrum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using quorvel::testing::ProcessResult;
using quorvel::testing::ReadFile;
using quorvel::testing::ShellQuoted;

constexpr const char* kGoldenElements = "C H N O P S F Cl Br Si";

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The candidate lines of quorvel-cli --find's TSV, without the header.
std::vector<std::string> CandidateLines(const std::string& tsv)
{
    std::vector<std::string> lines;
    std::istringstream in(tsv);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (!lines.empty())
        lines.erase(lines.begin());
    return lines;
}

std::string Field(const std::string& line, std::size_t index)
{
    std::istringstream cells(line);
    std::string field;
    for (std::size_t i = 0; i <= index; ++i)
        std::getline(cells, field, '\t');
    return field;
}

class RenderFind : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = quorvel::testing::TestFolder("quorvel-render-find-");
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    ProcessResult Render(const std::vector<std::string>& args)
    {
        return quorvel::testing::RunCommand("env -u DISPLAY XDG_CONFIG_HOME=" + ShellQuoted((dir / "config").string()) +
                                                " " + ShellQuoted(QUORVEL_RENDER_PATH),
                                            args, dir);
    }
    ProcessResult Cli(const std::vector<std::string>& args)
    {
        return quorvel::testing::RunCommand(ShellQuoted(QUORVEL_CLI_PATH), args, dir);
    }

    // The ion's stand-in sticks in peaks.txt; the measured M's m/z as typed.
    std::string WriteStandIn(const std::string& ion)
    {
        return quorvel::testing::WriteStandInPeakList(dir / "peaks.txt", ion);
    }

    std::string In(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

// The picture is the one of the top candidate typed with the finder's ion,
// byte for byte; standard error names it, its ion, and m/z, error and count
// as quorvel-cli --find lists them.
TEST_F(RenderFind, TheTopCandidateIsDrawnAsTheFindersIon)
{
    const char* const chno = "C0-20 H0-40 N0-10 O0-10";
    const struct {
        std::vector<std::string> find;
        std::vector<std::string> typedIon;
        const char* ion;
    } cases[] = {
        {{"--find", "195.087652", "--tolerance", "3ppm"},
         {"--positive", "--adducts", "H+", "--electron-mass"},
         "[M+H]+"},
        {{"--find", "96.032911", "--charge", "-2", "--tolerance", "3ppm"},
         {"--negative", "--adducts", "-H", "--charge", "2", "--electron-mass"},
         "[M-2H]2-"},
        {{"--find", "217.069596", "--adduct", "Na+", "--elements", chno},
         {"--positive", "--adducts", "Na+", "--electron-mass"},
         "[M+Na]+"},
        {{"--find", "194.079827", "--adduct", "none", "--elements", chno}, {"--positive", "--electron-mass"}, "[M]+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find[1]);
        const ProcessResult found = Render(With(c.find, {"--picture", In("found.svg")}));
        ASSERT_EQ(found.status, 0) << found.err;
        const ProcessResult typed = Render(With(c.typedIon, {"C8H10N4O2", "--picture", In("typed.svg")}));
        ASSERT_EQ(typed.status, 0) << typed.err;
        EXPECT_EQ(ReadFile(dir / "found.svg"), ReadFile(dir / "typed.svg"));

        const ProcessResult listed = Cli(c.find);
        ASSERT_EQ(listed.status, 0) << listed.err;
        const std::vector<std::string> lines = CandidateLines(listed.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(Field(lines.front(), 0), "C8H10N4O2");
        const std::string count = std::to_string(lines.size()) + (lines.size() == 1 ? " candidate" : " candidates");
        EXPECT_EQ(found.err, "quorvel-render: m/z " + c.find[1] + ": drew C8H10N4O2 as " + c.ion + " at m/z " +
                                 Field(lines.front(), 2) + ", " + Field(lines.front(), 3) + " ppm, the first of " +
                                 count + "\n");
    }
}

// Caffeine's stand-in spectrum ranks C8H10N4O2 first of quorvel-cli's list;
// the picture holds the measured sticks and the score, and -o the list.
TEST_F(RenderFind, AStandInSpectrumRanksCaffeineFirstAndIsDrawnWithIt)
{
    const std::string mz = WriteStandIn("C8H11N4O2");
    const std::vector<std::string> find = {"--find",        mz,           "--tolerance",  "3ppm", "--elements",
                                           kGoldenElements, "--measured", In("peaks.txt")};
    const ProcessResult listed = Cli(find);
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> lines = CandidateLines(listed.out);
    ASSERT_GT(lines.size(), 1u);
    ASSERT_EQ(Field(lines.front(), 0), "C8H10N4O2");

    const ProcessResult drawn = Render(With(find, {"--picture", In("ranked.svg"), "-o", In("list.tsv")}));
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_TRUE(Contains(drawn.err, "drew C8H10N4O2 as [M+H]+ at m/z " + Field(lines.front(), 2) + ", " +
                                        Field(lines.front(), 3) + " ppm, score " + Field(lines.front(), 7) +
                                        ", the first of " + std::to_string(lines.size()) + " candidates"))
        << drawn.err;
    const std::string svg = ReadFile(dir / "ranked.svg");
    EXPECT_TRUE(Contains(svg, "#a0a0a0")) << "no measured sticks in the picture";
    EXPECT_TRUE(Contains(svg, "score ")) << "no score in the picture";
    EXPECT_EQ(ReadFile(dir / "list.tsv"), listed.out);

    // The mirrored drawing differs; the table print takes no overlay but the ranking.
    ASSERT_EQ(Render(With(find, {"--mirrored", "--picture", In("mirrored.svg")})).status, 0);
    EXPECT_NE(ReadFile(dir / "mirrored.svg"), svg);
    const ProcessResult table = Render(With(find, {"--print-table", In("table.pdf")}));
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_TRUE(fs::exists(dir / "table.pdf"));
}

// Nothing fits: said, status 1, and an old picture stays as it was.
TEST_F(RenderFind, NoCandidateWritesNothing)
{
    quorvel::testing::WriteFile(dir / "old.svg", "old");
    const ProcessResult none = Render({"--find", "195.087652", "--elements", "C0-2 H0-4", "--picture", In("old.svg")});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(Contains(none.err, "m/z 195.087652: no formula fits as [M+H]+")) << none.err;
    EXPECT_EQ(ReadFile(dir / "old.svg"), "old");
}

// Usage errors end with status 2 before anything is written; those the two
// programs share read as quorvel-cli's.
TEST_F(RenderFind, UsageErrorsSayWhatQuorvelCliSays)
{
    const std::vector<std::vector<std::string>> shared = {
        {"--find", "abc"},
        {"--find", "195.1", "--tolerance", "0ppm"},
        {"--find", "195.1", "--tolerance", "5"},
        {"--find", "195.1", "--adduct", "Zz"},
        {"--find", "195.1", "--charge", "-1", "--adduct", "H+"},
        {"--find", "195.1", "--elements", "C5-2"},
        {"--find", "195.1", "C6H6"},
        {"--find", "195.1", "--pattern-filter", "5"},
        {"--find", "195.1", "--mode", "fine"},
        {"--measured", "peaks.txt", "--adduct", "Na+", "C6H6"},
    };
    for (const std::vector<std::string>& args : shared) {
        SCOPED_TRACE(args[1] + " " + args.back());
        const ProcessResult cli = Cli(args);
        const ProcessResult render = Render(With(args, {"--picture", In("p.svg")}));
        EXPECT_EQ(cli.status, 2);
        EXPECT_EQ(render.status, 2);
        ASSERT_TRUE(cli.err.starts_with("quorvel-cli: ")) << cli.err;
        EXPECT_EQ(render.err, "quorvel-render: " + cli.err.substr(std::string("quorvel-cli: ").size()));
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--find", "195.1", "--from", "mz.txt"}, {"--find", "195.1", "--mirrored"}}) {
        const ProcessResult render = Render(With(args, {"--picture", In("p.svg")}));
        EXPECT_EQ(render.status, 2) << args[2];
        EXPECT_TRUE(Contains(render.err, args[2])) << render.err;
    }
    EXPECT_FALSE(fs::exists(dir / "p.svg"));
}

// The help tells what this program does with --measured and --find: no
// quorvel-cli match output.
TEST_F(RenderFind, TheHelpDescribesTheOptionsAsThisProgramReadsThem)
{
    const ProcessResult help = Render({"--help"});
    ASSERT_EQ(help.status, 0);
    EXPECT_FALSE(Contains(help.out, "--format match"));
    EXPECT_TRUE(Contains(help.out, "draw the top candidate's pattern"));
    EXPECT_TRUE(Contains(help.out, "Draw a measured spectrum of FILE"));
}

} // namespace
