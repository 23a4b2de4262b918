/*
 * Runs the built command line program as a child process, each test in a fresh folder, and
 * compares its exit status, standard output and standard error with expected text or with checked
 * files under QUORVEL_TEST_DATA. The cases cover the report, model, TSV and JSON formats and
 * formula messages on standard error while other formulas still give rows. They also cover option
 * values taken as given, usage errors, lists from a file or standard input, and output to a file.
 * The rest check --keep and --each, dimers, trimers and potassium, pasted Unicode formulas and
 * --strict. Exit status 0 marks a clean run, 1 a run with formula messages and 2 a usage or file
 * error.
 */
#include "tests/support/process_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Result = quorvel::testing::ProcessResult;
using quorvel::testing::ReadFile;
using quorvel::testing::ShellQuoted;
using quorvel::testing::WriteFile;

class CliProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = quorvel::testing::TestFolder("quorvel-cli-test-");
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // input is fed to the program as its standard input and is empty by default.
    Result Run(const std::vector<std::string>& args, const std::string& input = "")
    {
        return quorvel::testing::RunCommand(ShellQuoted(QUORVEL_CLI_PATH), args, dir, input);
    }

    fs::path dir;
};

const fs::path kData = QUORVEL_TEST_DATA;

} // namespace

// Each case compares the whole standard output with a checked file. In the last case, Xx gives a
// message and status 1 while Cl2 still gives rows.
TEST_F(CliProcess, OutputsMatchTheCheckedFiles)
{
    const struct {
        std::vector<std::string> args;
        const char* file;
        int status;
        const char* err;
    } cases[] = {
        {{"--positive", "C"}, "c_positive.report", 0, ""},
        {{"--positive", "--format", "model", "--each", "CH", "Cl2"}, "ch_cl2.model", 0, ""},
        {{"--adducts", "-H,Cl-", "--charge", "1:2", "--format", "tsv", "C6H6"}, "benzene_negative.tsv", 0, ""},
        {{"--positive", "--format", "json", "--each", "Cl2", "Xx"}, "cl2_bad.jsonl", 1, "Formula Error: Bad Formula\n"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.file;
        EXPECT_EQ(r.out, ReadFile(kData / c.file)) << c.file;
        EXPECT_EQ(r.err, c.err) << c.file;
    }
}

TEST_F(CliProcess, MessagesGoToStandardErrorInOrder)
{
    // Two messages are expected, yet the rows of C6H6 remain, since without --each only the last
    // run is written.
    const Result r = Run({"--positive", "--adducts", "H+,Na+", "--format", "tsv", "c6h6", "C6H6"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Formula Error: Bad Formula\nFormula Error: Bad Formula\n");
    EXPECT_NE(r.out.find("C6H6\tC6H6\tC6H6+H\t79.054775\t100.000000\n"), std::string::npos);

    // C and Other "CH" 500 times: 1001 entries, refused with no rows; the H+ pass is calculated.
    const Result tooLong =
        Run({"--positive", "--adducts", "H+,Other", "--other", "CH", "--charge", "500", "--format", "tsv", "C"});
    EXPECT_EQ(tooLong.status, 1);
    EXPECT_EQ(tooLong.err, "Formula Error: Formula too long\n");
    // The Other pass is refused and leaves no rows, while the H+ pass at the same charge is
    // written.
    EXPECT_EQ(tooLong.out.find("\tC+(CH+)500\t"), std::string::npos);
    EXPECT_NE(tooLong.out.find("\tC+(H+)500\t"), std::string::npos);
}

TEST_F(CliProcess, OptionValuesAreTakenVerbatim)
{
    // One-letter peptide codes after --.
    const Result peptide = Run({"--positive", "--adducts", "H+", "--format", "tsv", "--", "-PVG-"});
    EXPECT_EQ(peptide.status, 0);
    EXPECT_NE(peptide.out.find("-PVG-\tC12H19N3O3\tC12H19N3O3+H\t"), std::string::npos);

    // A negative charge and a list beginning with a dash: Cl-2 is refused by the tokenizer.
    const Result negative = Run({"--charge", "-2", "--adducts", "-H,Cl-", "--format", "tsv", "C6H6"});
    EXPECT_EQ(negative.status, 1);
    EXPECT_EQ(negative.err, "Formula Error: Bad Formula\n");

    // An empty Other formula adds nothing to the molecule.
    const Result empty = Run({"--positive", "--other", "", "--adducts", "Other", "--format", "tsv", "C"});
    EXPECT_EQ(empty.status, 0);
    // The Other adduct with an empty formula gives C+ rows of its own, so each row of the positive
    // ion appears twice.
    EXPECT_EQ(empty.out, "formula\tplain\tadduct\tmz\tintensity\n"
                         "C\tC\tC+\t12.000000\t100.000000\n"
                         "C\tC\tC+\t12.000000\t100.000000\n"
                         "C\tC\tC+\t13.003355\t1.120414\n"
                         "C\tC\tC+\t13.003355\t1.120414\n");
    // The --name=value form, including an empty value, gives the same output as separate words.
    EXPECT_EQ(Run({"--positive", "--other=", "--adducts=Other", "--format=tsv", "C"}).out, empty.out);

    const Result limit = Run({"--positive", "--limit", "-1", "--format", "tsv", "C6H6"});
    // With --limit -1 the output has 14 lines: the header and 13 rows.
    EXPECT_EQ(std::count(limit.out.begin(), limit.out.end(), '\n'), 14);
}

TEST_F(CliProcess, UsageErrors)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--bogus", "C"},
        {"--charge"},
        {"C", "--format"},
        {"--format", "xml", "C"},
        {"--adducts", "H+,Li+", "C"},
        {"--positive", "--negative", "C"},
        {"--charge", "1000", "C"},
        {"--charge", "1:1000", "C"},
        {"--limit", std::string(29, '1'), "C"},
        {"-PVG-"},
        {"--from", (fs::path("/nonexistent") / "formulas.txt").string()},
    };
    // Each case must be a usage error: no arguments, an unknown option, missing values, an unknown
    // format, a refused adduct, both polarities, charges of 1000, a 29-digit limit, "-PVG-"
    // without "--", and a missing list file.
    for (const auto& args : cases) {
        const Result r = Run(args);
        EXPECT_EQ(r.status, 2) << (args.empty() ? "(none)" : args[0]);
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(r.err.empty());
    }
    // --help exits with 0 and names the main options on standard output.
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"--positive", "--adducts", "--charge", "--format", "--each", "--from", "--keep", "-o"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

TEST_F(CliProcess, FormulasFromAFileOrStandardInput)
{
    // A CRLF line and a blank line in the list must give the same output as the clean formulas CH
    // and Cl2.
    WriteFile(dir / "formulas.txt", "CH\r\n\nCl2\n");
    const Result file = Run({"--positive", "--format", "model", "--each", "--from", (dir / "formulas.txt").string()});
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.out, ReadFile(kData / "ch_cl2.model"));

    // "-" reads the list from standard input. The positional CH is handled before the Cl2 read
    // there, which matches the same checked file.
    const Result stdinRun = Run({"--positive", "--format", "model", "--each", "CH", "--from", "-"}, "Cl2\n");
    EXPECT_EQ(stdinRun.out, ReadFile(kData / "ch_cl2.model"));
}

TEST_F(CliProcess, WritesToAFileWhenAsked)
{
    const fs::path out = dir / "report.txt";
    const Result r = Run({"--positive", "-o", out.string(), "C"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(ReadFile(out), ReadFile(kData / "c_positive.report"));

    // -o into a folder that does not exist is a file error with exit 2.
    const Result missing = Run({"--positive", "-o", (dir / "no" / "such" / "folder.txt").string(), "C"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_FALSE(missing.err.empty());
}

TEST_F(CliProcess, KeepMergesLaterRunsAndEachWritesTheHeaderOnce)
{
    // --keep merges the second C into the first: the labels are joined with "; " and the first
    // intensity becomes 99.999998 instead of 100.000000.
    const Result keep = Run({"--positive", "--keep", "--format", "tsv", "C", "C"});
    EXPECT_EQ(keep.status, 0);
    EXPECT_EQ(keep.out, "formula\tplain\tadduct\tmz\tintensity\n"
                        "C\tC\tC+; C+\t12.000000\t99.999998\n"
                        "C\tC\tC+; C+\t13.003355\t1.120414\n");

    // --each writes the header once and then the rows of every run in turn.
    const Result each = Run({"--positive", "--each", "--format", "tsv", "C", "C"});
    const std::string rows = "C\tC\tC+\t12.000000\t100.000000\nC\tC\tC+\t13.003355\t1.120414\n";
    EXPECT_EQ(each.out, "formula\tplain\tadduct\tmz\tintensity\n" + rows + rows);

    // Without --each only the state after the last run is written.
    const Result last = Run({"--positive", "--format", "tsv", "CH", "C"});
    EXPECT_EQ(last.out, "formula\tplain\tadduct\tmz\tintensity\n" + rows);
}

TEST_F(CliProcess, DimerTrimerAndPotassiumRows)
{
    const std::string header = "formula\tplain\tadduct\tmz\tintensity\n";
    const std::string ion = "C\tC\tC+\t12.000000\t100.000000\nC\tC\tC+\t13.003355\t1.120414\n";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--positive", "--dimer", "--format", "tsv", "C"},
         header + ion +
             "C\tC\t(C)2+\t24.000000\t100.000000\nC\tC\t(C)2+\t25.003355\t2.240828\n"
             "C\tC\t(C)2+\t26.006710\t0.012553\n"},
        {{"--positive", "--trimer", "--format", "tsv", "C"},
         header + ion +
             "C\tC\t(C)3+\t36.000000\t100.000000\nC\tC\t(C)3+\t37.003355\t3.361242\n"
             "C\tC\t(C)3+\t38.006710\t0.037660\nC\tC\t(C)3+\t39.010065\t0.000141\n"},
        // 39K, then 13C with 39K merged with 40K, then 41K.
        {{"--positive", "--adducts", "K+", "--format", "tsv", "C"},
         header + ion +
             "C\tC\tC+K\t50.963707\t100.000000\nC\tC\tC+K\t51.967033\t1.131137\n"
             "C\tC\tC+K\t52.961826\t7.216504\nC\tC\tC+K\t53.965181\t0.080853\n"},
        // A positive adduct adds nothing to negative ions.
        {{"--adducts", "K+", "--format", "tsv", "C"},
         header + "C\tC\tC-\t12.000000\t100.000000\nC\tC\tC-\t13.003355\t1.120414\n"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        // The second argument names the case in failure messages.
        EXPECT_EQ(r.status, 0) << c.args[1];
        EXPECT_EQ(r.out, c.out) << c.args[1];
        EXPECT_EQ(r.err, "") << c.args[1];
    }
}

TEST_F(CliProcess, JsonWithoutEachIsOneDocumentOfTheLastRun)
{
    // The last run's rows; the messages of every run.
    const Result r = Run({"--format", "json", "--positive", "--adducts", "H+", "Xx", "C"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Formula Error: Bad Formula\n");
    EXPECT_EQ(r.out, R"({
  "formula": "C",
  "plain": "C",
  "rows": [
    {
      "adduct": "C+H",
      "mz": 13.007825,
      "intensity": 100.0
    },
    {
      "adduct": "C+H",
      "mz": 14.011218,
      "intensity": 1.135416
    },
    {
      "adduct": "C+H",
      "mz": 15.017457,
      "intensity": 0.000168
    }
  ],
  "messages": [
    {
      "caption": "Formula Error",
      "text": "Bad Formula"
    }
  ]
}
)");
}

// Subscript digits, middle dot, bullet, full-width characters, the minus sign, and no-break and
// ideographic spaces must each give exactly the output of their ASCII form.
TEST_F(CliProcess, PastedFormulasGiveTheRowsOfTheirAsciiForm)
{
    const struct {
        const char* pasted;
        const char* ascii;
    } cases[] = {
        {"C\u2086H\u2086", "C6H6"},        {"CuSO4\u00B75H2O", "CuSO4.5H2O"},
        {"CuSO4\u20225H2O", "CuSO4.5H2O"}, {"\uFF23\uFF16\uFF28\uFF16", "C6H6"},
        {"\u2212PVG\u2212", "-PVG-"},      {"Pro\u00A0Gly\u3000Glu", "Pro Gly Glu"},
    };
    for (const auto& c : cases) {
        // "--" is needed because the ASCII form "-PVG-" begins with a dash.
        const std::vector<std::string> options = {"--positive", "--adducts", "H+,Na+", "--format", "tsv", "--"};
        std::vector<std::string> pasted = options;
        pasted.push_back(c.pasted);
        std::vector<std::string> ascii = options;
        ascii.push_back(c.ascii);
        const Result p = Run(pasted);
        const Result a = Run(ascii);
        EXPECT_EQ(a.status, 0) << c.ascii;
        EXPECT_GT(std::count(a.out.begin(), a.out.end(), '\n'), 2) << c.ascii;
        EXPECT_EQ(p.status, 0) << c.ascii;
        EXPECT_EQ(p.out, a.out) << c.ascii;
        EXPECT_EQ(p.err, "") << c.ascii;
    }
}

TEST_F(CliProcess, StrictMakesIgnoredSymbolsFormulaErrors)
{
    const struct {
        std::vector<std::string> formulas;
        const char* err;
        int status;
        const char* rowsOf; // the one formula whose rows are written, or "" for none
    } cases[] = {
        {{"C6H6Xx"}, "Formula Error: Unknown symbol Xx\n", 1, ""},
        {{"C6H6Xx", "C6H6"}, "Formula Error: Unknown symbol Xx\n", 1, "C6H6"},
        {{"C6H6?Qq"}, "Formula Error: Unknown symbol ?\nFormula Error: Unknown symbol Qq\n", 1, ""},
        {{"C6H6"}, "", 0, "C6H6"},
        {{"Pro, Gly"}, "", 0, "Pro, Gly"},
        {{"CH3)2CO"}, "Formula Error: Unbalanced bracket\n", 1, ""},
        {{"(C6H6", "Mg(OH)2"}, "Formula Error: Unbalanced bracket\n", 1, "Mg(OH)2"},
    };
    for (const auto& c : cases) {
        // --each makes every formula its own run, so an error in one formula does not hide the
        // rows of the next.
        std::vector<std::string> args = {"--strict", "--positive", "--adducts", "H+", "--format", "tsv", "--each"};
        args.insert(args.end(), c.formulas.begin(), c.formulas.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, c.status) << c.formulas[0];
        EXPECT_EQ(r.err, c.err) << c.formulas[0];
        std::string expected = "formula\tplain\tadduct\tmz\tintensity\n";
        // When one formula survives, the expected output is a separate run of that formula without
        // --strict, and the strict output must equal it byte for byte. Otherwise only the header
        // is expected.
        if (*c.rowsOf != '\0') {
            const Result single = Run({"--positive", "--adducts", "H+", "--format", "tsv", c.rowsOf});
            expected = single.out;
        }
        EXPECT_EQ(r.out, expected) << c.formulas[0];
    }

    // Without --strict the ignored symbol is dropped as before.
    const Result lenient = Run({"--positive", "--format", "tsv", "C6H6Xx"});
    EXPECT_EQ(lenient.status, 0);
    EXPECT_EQ(lenient.err, "");
    // The dropped symbol leaves C6H6 in the plain column.
    EXPECT_NE(lenient.out.find("C6H6Xx\tC6H6\tC6H6+\t78.046950\t"), std::string::npos);
}
