/*
 * Runs quorvel-render, and quorvel-cli as the reference, as separate processes in a fresh folder
 * with no display variables and a settings folder of their own, then checks what they leave: PNG
 * pixels through QImage, SVG text, PDF page size and text through pdfinfo and pdftotext -layout,
 * exit status and standard error. PrintedMasses and TsvMasses reduce a printed listing and the
 * command line's TSV to lists of m/z strings, so a printed table is compared row for row with
 * quorvel-cli's output. The tests cover accepted sizes, settings colours and print options, usage
 * and write errors that must keep an old target, an interrupted print, job counts, a settings file
 * that must stay unchanged, the help text and the high-resolution modes.
 */
#include "tests/support/process_run.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Result = quorvel::testing::ProcessResult;
using quorvel::testing::ReadFile;
using quorvel::testing::ShellQuoted;
using quorvel::testing::WriteFile;

// A last line without a newline is still returned, and no empty element follows the final newline.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Two adducts, so every picture and listing holds two ion series, C6H12O6+H and C6H12O6+Na.
const std::vector<std::string> kGlucose = {"--positive", "--adducts", "H+,Na+", "C6H12O6"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Each test runs the programs in a folder of its own, without a display and
// with a settings folder of its own.
class RenderProcess : public ::testing::Test {
protected:
    // The settings folder is only named here; WriteSettings creates it, and one test checks that a
    // run never creates it.
    void SetUp() override
    {
        dir = quorvel::testing::TestFolder("quorvel-render-test-");
        fs::remove_all(dir);
        fs::create_directories(dir);
        config = dir / "config";
    }
    // Gives the owner full rights on the test folder again, since remove_all needs write
    // permission on a folder to delete what is in it.
    void TearDown() override
    {
        ::chmod(dir.c_str(), 0700);
        fs::remove_all(dir);
    }

    Result RunProgram(const std::string& program, const std::vector<std::string>& args)
    {
        // QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY are all unset, so the program has to pick a
        // platform that works without any display.
        return quorvel::testing::RunCommand("env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=" +
                                                ShellQuoted(config.string()) + " " + ShellQuoted(program),
                                            args, dir);
    }
    Result Render(const std::vector<std::string>& args) { return RunProgram(QUORVEL_RENDER_PATH, args); }
    Result Cli(const std::vector<std::string>& args) { return RunProgram(QUORVEL_CLI_PATH, args); }

    void WriteSettings(const std::string& text)
    {
        fs::create_directories(config / "quorvel");
        WriteFile(config / "quorvel" / "quorvel.ini", text);
    }

    // Returns an empty string when the tool fails, so a later comparison fails instead of reading
    // tool.txt left by an earlier call.
    std::string Tool(const char* tool, const fs::path& pdf, const std::string& flags = "")
    {
        const fs::path text = dir / "tool.txt";
        const std::string command = ShellQuoted(tool) + " " + flags + " " + ShellQuoted(pdf.string()) + " " +
                                    ShellQuoted(text.string()) + " 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            return {};
        return ReadFile(text);
    }
    std::string PdfText(const fs::path& pdf) { return Tool(QUORVEL_PDFTOTEXT, pdf, "-layout"); }
    std::string PdfInfo(const fs::path& pdf)
    {
        const fs::path text = dir / "info.txt";
        // pdfinfo writes to standard output, so it is redirected into a file rather than given the
        // file name.
        const std::string command = ShellQuoted(QUORVEL_PDFINFO) + " " + ShellQuoted(pdf.string()) + " >" +
                                    ShellQuoted(text.string()) + " 2>/dev/null";
        return std::system(command.c_str()) == 0 ? ReadFile(text) : std::string();
    }

    fs::path dir;
    fs::path config;
};

// The m/z cells of the printed list's rows, in printed order.
std::vector<std::string> PrintedMasses(const std::string& layoutText, const std::string& adductPrefix)
{
    // A line counts as a row when its first word starts with the prefix and holds a '+'; its
    // second word is taken as the m/z, so a line "C6H6+H 79.054775 100" gives "79.054775" and a
    // heading line is skipped.
    std::vector<std::string> masses;
    for (const std::string& line : Lines(layoutText)) {
        std::stringstream words(line);
        std::string adduct;
        std::string mass;
        if (words >> adduct >> mass && adduct.rfind(adductPrefix, 0) == 0 && Contains(adduct, "+"))
            masses.push_back(mass);
    }
    return masses;
}

// The m/z column of quorvel-cli's tsv output.
std::vector<std::string> TsvMasses(const std::string& tsv)
{
    std::vector<std::string> masses;
    const std::vector<std::string> lines = Lines(tsv);
    // Starts at 1 to skip the TSV header.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::stringstream cells(lines[i]);
        std::string cell;
        // Reads up to four tab-separated cells, leaving the fourth, the m/z, in cell; a shorter
        // line leaves its last cell there instead.
        for (int column = 0; column < 4 && std::getline(cells, cell, '\t'); ++column) {
        }
        masses.push_back(cell);
    }
    return masses;
}

// longestColumn lets a test tell a tall stick from the same number of pixels spread along a row.
struct PixelCount {
    int total = 0;
    int longestColumn = 0; // the most pixels of the colour in one column
};

PixelCount CountColour(const QImage& image, QRgb colour)
{
    PixelCount count;
    for (int x = 0; x < image.width(); ++x) {
        int column = 0;
        for (int y = 0; y < image.height(); ++y) {
            // The mask drops the alpha byte, so a pixel matches on red, green and blue alone.
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                ++column;
        }
        count.total += column;
        count.longestColumn = std::max(count.longestColumn, column);
    }
    return count;
}

} // namespace

TEST_F(RenderProcess, EveryAcceptedSizeGivesAPictureWithinIt)
{
    // The least and the largest page; an SVG of the largest is drawn without a raster.
    const struct {
        const char* size;
        const char* file;
        int width, height;
    } cases[] = {{"320x120", "least.png", 320, 120}, {"10000x10000", "largest.svg", 10000, 10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const fs::path picture = dir / c.file;
        const Result r = Render(With(kGlucose, {"--size", c.size, "--picture", picture.string()}));
        ASSERT_EQ(r.status, 0) << r.err;
        const QImage image(QString::fromStdString(picture.string()));
        // Only a format QImage can load has its size checked; otherwise the file must at least be
        // SVG text.
        if (!image.isNull()) {
            EXPECT_LE(image.width(), c.width);
            EXPECT_LE(image.height(), c.height);
        } else {
            const std::string svg = ReadFile(picture);
            EXPECT_TRUE(Contains(svg, "<svg")) << svg.substr(0, 200);
        }
    }
}

TEST_F(RenderProcess, PngHasThePeaksInTheSettingsColoursAtTheGivenSize)
{
    // Pens as the settings file stores them (0x00BBGGRR): H+ magenta, Na+ green.
    WriteSettings("[QUORVEL]\nIon0=16711935\nIon1=65280\nLineThickness=3\n");
    const fs::path large = dir / "large.png";
    const fs::path small = dir / "small.png";
    const Result r = Render(With(kGlucose, {"--size", "1000x700", "--picture", large.string()}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(Render(With(kGlucose, {"--size", "500x400", "--picture", small.string()})).status, 0);

    const QImage image(QString::fromStdString(large.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(image.width(), 1000);
    EXPECT_LE(image.height(), 700);
    // The lower bounds show the picture is near the requested size, not merely within it.
    EXPECT_GT(image.width(), 900);
    EXPECT_GT(image.height(), 600);
    const QImage smaller(QString::fromStdString(small.string()));
    EXPECT_LE(smaller.width(), 500);
    EXPECT_LE(smaller.height(), 400);

    // Each base peak is a line of its colour over most of the axis height, the pen 3 pixels wide.
    for (const QRgb colour : {qRgb(255, 0, 255), qRgb(0, 255, 0)}) {
        const PixelCount count = CountColour(image, colour);
        // A base peak must reach over half the image height, and with a 3-pixel pen at least three
        // columns of about that height, hence the total of at least 3 × longest.
        EXPECT_GT(count.longestColumn, image.height() / 2) << std::hex << colour;
        EXPECT_GE(count.total, 3 * count.longestColumn) << std::hex << colour;
    }
    // More than half of all pixels white: the background of the picture.
    EXPECT_GT(CountColour(image, qRgb(255, 255, 255)).total, image.width() * image.height() / 2);
}

TEST_F(RenderProcess, SvgHoldsTheSpectrumTexts)
{
    // The upper-case extension checks that the picture type is recognised without regard to case.
    const fs::path svg = dir / "glucose.SVG";
    const Result r = Render(With(kGlucose, {"--picture", svg.string()}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = ReadFile(svg);
    EXPECT_TRUE(Contains(text, "<svg")) << text.substr(0, 200);
    for (const char* label : {"Quorvel Isotope Model for : C6H12O6", "181.0712", "203.0532", "C6H12O6+H", "C6H12O6+Na"})
        EXPECT_TRUE(Contains(text, label)) << label;
}

TEST_F(RenderProcess, PrintModelIsOneA4PageWithTheLabels)
{
    const fs::path pdf = dir / "model.pdf";
    const Result r = Render(With(kGlucose, {"--print-model", pdf.string()}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string info = PdfInfo(pdf);
    EXPECT_TRUE(Contains(info, "Pages:           1")) << info;
    EXPECT_TRUE(Contains(info, "595 x 842 pts (A4)")) << info;
    const std::string text = PdfText(pdf);
    for (const char* label : {"Quorvel Isotope Model for : C6H12O6", "Formula : C6H12O6", "181.0712", "203.0532",
                              "C6H12O6+H", "C6H12O6+Na", "m/z"})
        EXPECT_TRUE(Contains(text, label)) << label << "\n" << text;
}

TEST_F(RenderProcess, PrintTableRowsFollowTheSort)
{
    const std::vector<std::string> benzene = {"--positive", "--adducts", "H+", "C6H6"};
    // Each sort key is printed to PDF and compared with quorvel-cli's TSV listing for the same
    // key, so the printed row order must match exactly.
    for (const char* sort : {"mz", "mz:desc", "intensity", "intensity:desc", "pattern"}) {
        const fs::path pdf = dir / "table.pdf";
        const Result r = Render(With(benzene, {"--sort", sort, "--print-table", pdf.string()}));
        ASSERT_EQ(r.status, 0) << sort << r.err;
        const std::string text = PdfText(pdf);
        EXPECT_TRUE(Contains(text, "Quorvel Model Listing")) << text;
        const Result tsv = Cli(With(benzene, {"--sort", sort, "--format", "tsv"}));
        const std::vector<std::string> expected = TsvMasses(tsv.out);
        // More than five rows, so an equal comparison cannot pass on a near-empty listing.
        ASSERT_GT(expected.size(), 5u);
        EXPECT_EQ(PrintedMasses(text, "C6H6"), expected) << sort << "\n" << text;
    }
}

TEST_F(RenderProcess, PrintTableFlowsALongListingAndPrintsEveryRowOnce)
{
    // 60 passes: a listing longer than a page, printed once, then all 1440 rows.
    const std::vector<std::string> insulin = {"--positive", "--adducts", "H+", "--charge", "1:60", "C257H383N65O77S6"};
    const fs::path pdf = dir / "table.pdf";
    const Result r = Render(With(insulin, {"--print-table", pdf.string()}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = PdfText(pdf);
    const std::vector<std::string> expected = TsvMasses(Cli(With(insulin, {"--format", "tsv"})).out);
    ASSERT_EQ(expected.size(), 1440u);
    EXPECT_EQ(PrintedMasses(text, "C257"), expected);

    std::map<std::string, int> listed;
    for (const std::string& line : Lines(text)) {
        std::stringstream words(line);
        std::string word;
        std::string rest;
        // A line of exactly one word starting with the ion formula is a pass heading; each of the
        // 60 names must appear once across all pages.
        if (words >> word && !(words >> rest) && word.rfind("C257H383N65O77S6H", 0) == 0)
            ++listed[word];
    }
    ASSERT_EQ(listed.size(), 60u);
    for (const auto& [line, count] : listed)
        EXPECT_EQ(count, 1) << line;
    EXPECT_EQ(listed.count("C257H383N65O77S6H"), 1u);
    EXPECT_EQ(listed.count("C257H383N65O77S6H60"), 1u);
}

TEST_F(RenderProcess, AnInterruptedPrintLeavesNoTemporaryFileAndTheOldTarget)
{
    // A print of 275 pages: long enough to be interrupted while its PDF is made.
    const fs::path tmp = dir / "tmp";
    fs::create_directories(tmp);
    const fs::path pdf = dir / "table.pdf";
    WriteFile(pdf, "old print\n");
    // TMPDIR sends the print's temporary entry into tmp, where the loop below can watch for it.
    const std::string tmpdir = "TMPDIR=" + tmp.string();
    const std::string settings = "XDG_CONFIG_HOME=" + config.string();
    std::vector<std::string> args = {
        "env",      "-u",     "DISPLAY",           "-u",         "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=offscreen",
        tmpdir,     settings, QUORVEL_RENDER_PATH, "--positive", "--adducts",       "H+,NH4+,Na+,K+",
        "--charge", "1:200",  "--print-table",     pdf.string(), "C254H377N65O75S6"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child's standard streams go to /dev/null so the program's output does not mix with
        // the test's.
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        // execv needs the argument list ended by a null pointer; the strings stay alive because
        // args outlives the call.
        argv.push_back(nullptr);
        ::execv("/usr/bin/env", argv.data());
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    // True while an entry named quorvel-render-... exists in tmp, the sign that the PDF is being
    // made.
    const auto printing = [&tmp] {
        for (const auto& entry : fs::directory_iterator(tmp)) {
            if (entry.path().filename().string().rfind("quorvel-render-", 0) == 0)
                return true;
        }
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool seen = false;
    int raw = 0;
    bool ended = false;
    // Polls every 2 ms for up to 60 seconds; if the program ends before the entry appears, waitpid
    // has reaped it and the loop stops without a signal.
    while (!seen && !ended && std::chrono::steady_clock::now() < deadline) {
        seen = printing();
        ended = !seen && ::waitpid(pid, &raw, WNOHANG) == pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A child not yet reaped gets SIGINT and is then waited for, with the wait retried when a
    // signal interrupts it.
    if (!ended) {
        ::kill(pid, SIGINT);
        while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
        }
    }
    ASSERT_TRUE(seen) << "the print's folder never appeared";
    // Status 130 is 128 plus SIGINT's number 2, the usual exit status after an interrupt.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 130) << raw;
    EXPECT_FALSE(printing()) << "the print's temporary folder is left";
    EXPECT_EQ(ReadFile(pdf), "old print\n");
}

TEST_F(RenderProcess, PrintTableTakesTheSettingsPrintOptions)
{
    // An empty settings file prints portrait with the title, CheckPL=1 gives a landscape page of
    // 842 × 595 points, and CheckPH=0 drops the title.
    const struct {
        const char* settings;
        const char* pageSize;
        bool title;
    } cases[] = {
        {"", "595 x 842 pts (A4)", true},
        {"[Spectrum Globals]\nCheckPL=1\n", "842 x 595 pts (A4)", true},
        {"[Spectrum Globals]\nCheckPH=0\n", "595 x 842 pts (A4)", false},
    };
    for (const auto& c : cases) {
        WriteSettings(c.settings);
        const fs::path pdf = dir / "table.pdf";
        ASSERT_EQ(Render(With(kGlucose, {"--print-table", pdf.string()})).status, 0) << c.settings;
        EXPECT_TRUE(Contains(PdfInfo(pdf), c.pageSize)) << c.settings << PdfInfo(pdf);
        const std::string text = PdfText(pdf);
        EXPECT_EQ(Contains(text, "Quorvel Model Listing"), c.title) << c.settings;
        // In every case the printed row count equals quorvel-cli's.
        EXPECT_EQ(PrintedMasses(text, "C6H12O6").size(),
                  TsvMasses(Cli(With(kGlucose, {"--format", "tsv"})).out).size());
    }
}

TEST_F(RenderProcess, UsageErrorsWriteNothing)
{
    const std::string svg = (dir / "out.svg").string();
    const std::string pdf = (dir / "out.pdf").string();
    // Two outputs at once, a repeated or unknown option, a missing formula, a type the program
    // does not write, and sizes outside 320 × 120 to 10000 × 10000 or not of the form WxH; --size
    // is also refused for a PDF.
    const std::vector<std::vector<std::string>> cases = {
        {"C6H6"},
        {"--picture", svg, "--print-model", pdf, "C6H6"},
        {"--print-table", pdf, "--print-model", pdf, "C6H6"},
        {"--picture", svg, "--picture", svg, "C6H6"},
        {"--picture", (dir / "out.gif").string(), "C6H6"},
        {"--picture", (dir / "out").string(), "C6H6"},
        {"--print-model", svg, "C6H6"},
        {"--print-table", (dir / "out.png").string(), "C6H6"},
        {"--picture", svg, "--size", "100", "C6H6"},
        {"--picture", svg, "--size", "0x100", "C6H6"},
        // Below the drawing's least size, and past the most a raster may take.
        {"--picture", svg, "--size", "1x1", "C6H6"},
        {"--picture", svg, "--size", "319x120", "C6H6"},
        {"--picture", svg, "--size", "320x119", "C6H6"},
        {"--picture", svg, "--size", "10001x500", "C6H6"},
        {"--picture", svg, "--size", "20000x20000", "C6H6"},
        {"--picture", svg, "--size", "100x-5", "C6H6"},
        {"--picture", svg, "--size", "100x100x", "C6H6"},
        {"--print-model", pdf, "--size", "100x100", "C6H6"},
        {"--picture", svg},
        {"--picture", svg, "--format", "xml", "C6H6"},
        {"--picture", svg, "--nonsense", "C6H6"},
    };
    for (const auto& args : cases) {
        const Result r = Render(args);
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        // Every case must fail before any output: status 2, nothing on standard output, a message,
        // and no mention of quorvel-cli.
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_FALSE(r.err.empty()) << shown;
        EXPECT_FALSE(Contains(r.err, "quorvel-cli")) << shown << r.err;
        // Apart from the stdout and stderr files the folder must hold nothing, so no picture and
        // no settings folder were made.
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_TRUE(entry.path().filename() == "stdout" || entry.path().filename() == "stderr") << entry.path();
    }
    EXPECT_TRUE(Contains(Render({"C6H6"}).err, "quorvel-render: "));
}

TEST_F(RenderProcess, MessagesAndStatusAreThoseOfTheCommandLine)
{
    // Each case makes quorvel-cli report a problem; quorvel-render must end with the same status
    // and print the same standard error.
    const std::vector<std::vector<std::string>> cases = {
        {"Xx"},
        {"--positive", "--adducts", "H+", "C6H6", "Xx"},
        {"--charge", "-2", "--adducts", "-H,Cl-", "C6H6"},
        {"--positive", "--adducts", "H+,NH4+", "--charge", "25", "C"},
        {"--positive", "--adducts", "H+", "Xx", "C6H6"},
    };
    for (const auto& args : cases) {
        const fs::path picture = dir / "kept.svg";
        WriteFile(picture, "old picture");
        const Result cli = Cli(args);
        const Result render = Render(With(args, {"--picture", picture.string()}));
        EXPECT_EQ(render.status, cli.status) << args.back();
        EXPECT_EQ(render.err, cli.err) << args.back();
        // A last run without rows leaves the old file; one with rows replaces it.
        const bool rows = Contains(Cli(With(args, {"--format", "tsv"})).out, "\n" + args.back());
        EXPECT_EQ(ReadFile(picture) == "old picture", !rows) << args.back();
    }
}

TEST_F(RenderProcess, AFailedWriteSaysWhyAndKeepsTheTarget)
{
    // The parent folder does not exist, so the message carries the system's text for that error.
    const fs::path missing = dir / "missing" / "out.svg";
    Result r = Render(With(kGlucose, {"--picture", missing.string()}));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quorvel-render: cannot write " + missing.string() + ": No such file or directory\n");

    WriteFile(dir / "plain", "a file");
    const fs::path underFile = dir / "plain" / "out.pdf";
    // The parent is a plain file, which gives the system's "Not a directory".
    r = Render(With(kGlucose, {"--print-model", underFile.string()}));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quorvel-render: cannot write " + underFile.string() + ": Not a directory\n");

    // A folder in place of the file: the rename is refused and the folder stays.
    const fs::path folder = dir / "folder.png";
    fs::create_directories(folder / "inside");
    r = Render(With(kGlucose, {"--picture", folder.string()}));
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Contains(r.err, "quorvel-render: cannot write " + folder.string() + ": ")) << r.err;
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
}

TEST_F(RenderProcess, AReadOnlyFolderKeepsTheOldFile)
{
    // The superuser can write into a folder without write permission, so the test would not see a
    // refusal.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into a read-only folder";
    const fs::path target = dir / "locked" / "out.pdf";
    fs::create_directories(target.parent_path());
    WriteFile(target, "old print");
    ::chmod(target.parent_path().c_str(), 0500);
    // The rights are given back right after the run, before any check, so the folder can be
    // removed afterwards.
    const Result r = Render(With(kGlucose, {"--print-table", target.string()}));
    ::chmod(target.parent_path().c_str(), 0700);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quorvel-render: cannot write " + target.string() + ": Permission denied\n");
    EXPECT_EQ(ReadFile(target), "old print");
}

TEST_F(RenderProcess, TextOutputOnlyWhenAskedForAsTheCommandLineWritesIt)
{
    const fs::path pdf = dir / "model.pdf";
    // A print alone writes nothing to standard output.
    EXPECT_EQ(Render(With(kGlucose, {"--print-model", pdf.string()})).out, "");

    // With --format the listing on standard output is quorvel-cli's, byte for byte, while the
    // print is still made.
    const Result cliTsv = Cli(With(kGlucose, {"--format", "tsv", "--sort", "intensity"}));
    const Result tsv =
        Render(With(kGlucose, {"--format", "tsv", "--sort", "intensity", "--print-model", pdf.string()}));
    EXPECT_EQ(tsv.status, 0);
    EXPECT_EQ(tsv.out, cliTsv.out);

    const Result cliReport = Cli(With(kGlucose, {"--each"}));
    EXPECT_EQ(Render(With(kGlucose, {"--each", "--print-model", pdf.string()})).out, cliReport.out);

    // With -o the JSON goes to the file and standard output stays empty.
    const fs::path out = dir / "peaks.json";
    const Result toFile =
        Render(With(kGlucose, {"--format", "json", "-o", out.string(), "--print-model", pdf.string()}));
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(ReadFile(out), Cli(With(kGlucose, {"--format", "json"})).out);
    EXPECT_TRUE(fs::exists(pdf));
}

TEST_F(RenderProcess, TheLastRunIsDrawnWithAnyNumberOfJobs)
{
    // Three formulas run in turn; only the last, C6H12O6, is printed, whatever number of jobs and
    // with --each.
    const std::vector<std::string> runs = {"--positive", "--adducts", "H+", "C6H6", "C2H6O", "C6H12O6"};
    std::vector<std::vector<std::string>> printed;
    for (const auto& extra : std::vector<std::vector<std::string>>{{"-j", "1"}, {"-j", "3"}, {"-j", "3", "--each"}}) {
        const fs::path pdf = dir / "table.pdf";
        const Result r = Render(With(With(runs, extra), {"--print-table", pdf.string()}));
        ASSERT_EQ(r.status, 0) << r.err;
        printed.push_back(PrintedMasses(PdfText(pdf), "C"));
    }
    // The reference is quorvel-cli on C6H12O6 alone, so rows of the earlier runs must not reach
    // the print.
    EXPECT_EQ(printed[0], TsvMasses(Cli({"--positive", "--adducts", "H+", "--format", "tsv", "C6H12O6"}).out));
    EXPECT_EQ(printed[1], printed[0]);
    EXPECT_EQ(printed[2], printed[0]);

    // With Keep ions every run's rows stay in the list.
    const fs::path kept = dir / "kept.pdf";
    ASSERT_EQ(Render(With(runs, {"--keep", "--print-table", kept.string()})).status, 0);
    const std::string text = PdfText(kept);
    for (const char* ion : {"C6H6+H", "C2H6O+H", "C6H12O6+H"})
        EXPECT_TRUE(Contains(text, ion)) << ion;
}

TEST_F(RenderProcess, NoRowsWithoutAMessageIsAnError)
{
    // A file of blank lines gives no rows and no message, which must still be an error that writes
    // no picture.
    WriteFile(dir / "empty.txt", "\n\n");
    const fs::path svg = dir / "out.svg";
    const Result r = Render({"--from", (dir / "empty.txt").string(), "--picture", svg.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quorvel-render: the last run gave no rows: " + svg.string() + " was not written\n");
    EXPECT_FALSE(fs::exists(svg));

    const Result unreadable = Render({"--from", (dir / "none.txt").string(), "--picture", svg.string()});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.err,
              "quorvel-render: cannot read " + (dir / "none.txt").string() + ": No such file or directory\n");

    // Input read as quorvel-cli reads it: a folder is a read error, not an empty list.
    const Result folder = Render({"--from", dir.string(), "--picture", svg.string(), "C6H6"});
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err, "quorvel-render: cannot read " + dir.string() + ": Is a directory\n");
    EXPECT_FALSE(fs::exists(svg));
}

TEST_F(RenderProcess, TheSettingsFileIsReadNeverWritten)
{
    // A comment line, a blank line and a second section test that the file comes back byte for
    // byte after the three kinds of output.
    const std::string settings = "; mine\n[QUORVEL]\nFont Face=Liberation Serif\nIon0=255\n\n[Other]\nx=1\n";
    WriteSettings(settings);
    const fs::path ini = config / "quorvel" / "quorvel.ini";
    const auto before = fs::last_write_time(ini);
    ASSERT_EQ(Render(With(kGlucose, {"--print-model", (dir / "m.pdf").string()})).status, 0);
    ASSERT_EQ(Render(With(kGlucose, {"--print-table", (dir / "t.pdf").string()})).status, 0);
    ASSERT_EQ(Render(With(kGlucose, {"--picture", (dir / "p.png").string()})).status, 0);
    EXPECT_EQ(ReadFile(ini), settings);
    EXPECT_EQ(fs::last_write_time(ini), before);
    // One entry in the folder: no lock or backup file is left beside the settings file.
    EXPECT_EQ(std::distance(fs::directory_iterator(config / "quorvel"), fs::directory_iterator()), 1);

    // Without a settings folder, a run must not create one.
    fs::remove_all(config);
    ASSERT_EQ(Render(With(kGlucose, {"--picture", (dir / "p.svg").string()})).status, 0);
    EXPECT_FALSE(fs::exists(config));
}

TEST_F(RenderProcess, VersionAndHelpNeedNoDisplay)
{
    const Result version = Render({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version line starts with the program's name and a space.
    EXPECT_EQ(version.out.rfind("quorvel-render ", 0), 0u) << version.out;
    const Result help = Render({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--picture", "--size", "--print-model", "--print-table", "--sort", "--jobs"})
        EXPECT_TRUE(Contains(help.out, option)) << option;
    // help2man reads a line ending in "-" as a word broken across lines.
    for (const std::string& line : Lines(help.out))
        EXPECT_NE(line.empty() ? ' ' : line.back(), '-') << line;
}

namespace {

// The widest a colour is in the row halfway up its tallest column: the span
// from its first to its last pixel there, in pixels.
int SpanAtHalfHeight(const QImage& image, QRgb colour)
{
    // Finds the column with the most pixels of the colour, the first one on a tie, then its
    // topmost and lowest pixel, and measures the whole row halfway between them from the first
    // match to the last. For a tallest column from row 100 to 500 the row is 300, and matches at x
    // 40 to 50 give 11. Any other pixel of the colour in that row widens the span; an absent
    // colour gives 0.
    const auto is = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF); };
    int tallest = -1;
    int tallestCount = 0;
    for (int x = 0; x < image.width(); ++x) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            count += is(x, y) ? 1 : 0;
        if (count > tallestCount) {
            tallest = x;
            tallestCount = count;
        }
    }
    if (tallest < 0)
        return 0;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (is(tallest, y)) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    const int half = (top + bottom) / 2;
    int first = image.width();
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (is(x, half)) {
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    return last - first + 1;
}

// The m/z of the row whose intensity is 100 in a tsv of one ion, to 4 decimals as the labels show it.
std::string BasePeakLabel(const std::string& tsv, const std::string& adduct)
{
    for (const std::string& line : Lines(tsv)) {
        std::vector<std::string> cells;
        std::stringstream stream(line);
        std::string cell;
        while (std::getline(stream, cell, '\t'))
            cells.push_back(cell);
        // Columns 2, 3 and 4 are adduct, m/z and intensity; the base peak is the row whose
        // intensity reads exactly 100.000000, and an m/z cell of 181.07123 would give "181.0712".
        if (cells.size() >= 5 && cells[2] == adduct && cells[4] == "100.000000") {
            char text[32];
            std::snprintf(text, sizeof text, "%.4f", std::stod(cells[3]));
            return text;
        }
    }
    // A text no label will match, so the check that uses it fails and shows which adduct had no
    // base peak.
    return "no base peak of " + adduct;
}

} // namespace

TEST_F(RenderProcess, ProfilePictureDrawsEachIonsCurveWhereSticksAreThin)
{
    // At R = 500 (time of flight) the peak at m/z 181 is 0.36 wide at half
    // height, some 11 pixels on a 1000-pixel page of 28 m/z units; a stick is
    // the pen's 3 pixels.
    WriteSettings("[QUORVEL]\nIon0=16711935\nIon1=65280\nLineThickness=3\n");
    const std::vector<std::string> profile = With(kGlucose, {"--mode", "profile", "--resolution", "500", "--instrument",
                                                             "tof", "--size", "1000x700", "--picture"});
    const fs::path curves = dir / "profile.png";
    const fs::path sticks = dir / "fine.png";
    const Result drawn = Render(With(profile, {curves.string()}));
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(drawn.err, "");
    const Result fine = Render(With(kGlucose, {"--mode", "fine", "--size", "1000x700", "--picture", sticks.string()}));
    ASSERT_EQ(fine.status, 0) << fine.err;
    const QImage curveImage(QString::fromStdString(curves.string()));
    const QImage stickImage(QString::fromStdString(sticks.string()));
    ASSERT_FALSE(curveImage.isNull());
    ASSERT_FALSE(stickImage.isNull());
    for (const QRgb colour : {qRgb(255, 0, 255), qRgb(0, 255, 0)}) {
        SCOPED_TRACE(colour);
        // A curve is at least 8 pixels wide at half height, a fine-mode stick at most 4, and the
        // curve still reaches over half the image height.
        EXPECT_GE(SpanAtHalfHeight(curveImage, colour), 8);
        EXPECT_LE(SpanAtHalfHeight(stickImage, colour), 4);
        EXPECT_GT(CountColour(curveImage, colour).longestColumn, curveImage.height() / 2);
    }
}

TEST_F(RenderProcess, HighResolutionRunsListAndLabelWhatTheCommandLineLists)
{
    // In both modes the TSV on standard output must equal quorvel-cli's, and the PDF must carry
    // each ion's name and its base peak's m/z to four places.
    for (const char* mode : {"fine", "profile"}) {
        SCOPED_TRACE(mode);
        const std::vector<std::string> run = With(kGlucose, {"--mode", mode, "--format", "tsv"});
        const Result cli = Cli(run);
        ASSERT_EQ(cli.status, 0) << cli.err;
        const fs::path pdf = dir / "model.pdf";
        const Result rendered = Render(With(run, {"--print-model", pdf.string()}));
        ASSERT_EQ(rendered.status, 0) << rendered.err;
        EXPECT_EQ(rendered.out, cli.out);
        const std::string text = PdfText(pdf);
        for (const std::string& label : {BasePeakLabel(cli.out, "C6H12O6+H"), BasePeakLabel(cli.out, "C6H12O6+Na"),
                                         std::string("C6H12O6+H"), std::string("C6H12O6+Na")})
            EXPECT_TRUE(Contains(text, label)) << label << "\n" << text;
    }
}

TEST_F(RenderProcess, AHighResolutionErrorDrawsNothing)
{
    // Titin's fine structure at 0.999 needs far more than the peak limit.
    const fs::path picture = dir / "titin.png";
    // The fine structure of this formula ends the run with a nonzero status and a High Resolution
    // Error message, and no picture is written.
    const Result r = Render({"--positive", "--adducts", "H+", "--mode", "fine", "--picture", picture.string(),
                             "C169719H270464N45688O52237S911"});
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(Contains(r.err, "High Resolution Error")) << r.err;
    EXPECT_FALSE(fs::exists(picture));
}

TEST_F(RenderProcess, HighResolutionPrintsNameTheirModeAndTable)
{
    // The default run and classic isotopes print no caption, while naming current isotopes adds
    // the unit-resolution caption; the other cases spell out the mode, resolution, instrument,
    // coverage and electron-mass choice.
    struct Case {
        std::vector<std::string> options;
        std::string caption; // empty: no caption line at all
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{"--isotopes", "classic"}, ""},
        {{"--isotopes", "current"}, "Unit resolution, current isotopes"},
        {{"--mode", "profile"}, "Profile, R = 100,000 @ m/z 200 (Orbitrap), current isotopes"},
        {{"--mode", "profile", "--resolution", "10000@400", "--instrument", "fticr", "--isotopes", "classic"},
         "Profile, R = 10,000 @ m/z 400 (FT-ICR), classic isotopes"},
        {{"--mode", "fine", "--coverage", "0.99", "--no-electron-mass"},
         "Fine structure, 99 % coverage, current isotopes, electron mass not corrected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const fs::path pdf = dir / "model.pdf";
        const Result r = Render(With(With(kGlucose, c.options), {"--print-model", pdf.string()}));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string text = PdfText(pdf);
        ASSERT_TRUE(Contains(text, "Formula : ")) << text;
        // With no caption expected, the word "isotopes" must be absent from the whole text.
        if (c.caption.empty())
            EXPECT_FALSE(Contains(text, "isotopes")) << text;
        else
            EXPECT_TRUE(Contains(text, c.caption)) << text;
    }
}
