// Process tests of --measured: the ions of a run matched with a measured spectrum.
#include "tests/support/process_run.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Result = quorvel::testing::ProcessResult;

const std::string kPymzmlData = "/usr/share/doc/python3-pymzml/tests/data/";

// C6H6+H at charge 1 shows 79.054775 (100) and 80.058175 (6.8275). The measured list
// has 79.0550 (1000) and 80.0580 (70): errors 0.000225 / 79.054775 = 2.846 ppm and
// -0.000175 / 80.058175 = -2.186 ppm.
const char* const kBenzeneList = "m/z\tintensity\n79.0550\t1000\n80.0580\t70\n";

class MeasuredCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = quorvel::testing::TestFolder("quorvel-cli-measured-");
        fs::create_directories(dir);
        quorvel::testing::WriteFile(dir / "benzene.txt", kBenzeneList);
    }
    void TearDown() override { fs::remove_all(dir); }

    Result Run(const std::vector<std::string>& args)
    {
        std::vector<std::string> words = args;
        for (std::string& word : words) {
            if (word.ends_with(".txt"))
                word = (dir / word).string();
        }
        return quorvel::testing::RunCommand(quorvel::testing::ShellQuoted(QUORVEL_CLI_PATH), words, dir);
    }

    fs::path dir;
};

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    if (!line.empty() && line.back() == '\t')
        fields.emplace_back();
    return fields;
}

// The output's lines split into fields, by their first field: "#spectrum", "#ion",
// "formula" (the header) or the formula of a peak row.
std::multimap<std::string, std::vector<std::string>> Rows(const std::string& text)
{
    std::multimap<std::string, std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields = Fields(line);
        rows.emplace(fields.at(0), fields);
    }
    return rows;
}

// The peak rows and ion lines of one ion label, in order.
std::vector<std::vector<std::string>> IonRows(const std::string& text, const std::string& key, const std::string& ion)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields = Fields(line);
        if (fields.size() > 2 && fields[0] == key && fields[key == "#ion" ? 2 : 1] == ion)
            rows.push_back(fields);
    }
    return rows;
}

TEST_F(MeasuredCli, PeakRowsOfAHandWorkedList)
{
    const Result r = Run({"--positive", "--adducts", "H+", "--measured", "benzene.txt", "C6H6"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto peaks = IonRows(r.out, "C6H6", "C6H6+H");
    ASSERT_GE(peaks.size(), 2u);
    // formula ion theoretical_mz theoretical_intensity measured_mz measured_intensity error_ppm ...
    EXPECT_EQ(peaks[0][2], "79.054775");
    EXPECT_EQ(peaks[0][4], "79.055000");
    EXPECT_EQ(peaks[0][6], "2.846");
    EXPECT_EQ(peaks[1][4], "80.058000");
    EXPECT_EQ(peaks[1][6], "-2.186");
    EXPECT_EQ(peaks[0][8], "1000");
    // Scale s = (100 x 1000 + 6.8275 x 70) / (1000^2 + 70^2) = 100477.925 / 1004900 = 0.09998798,
    // so 1000 reads 99.98798 and 70 reads 6.99916.
    EXPECT_EQ(peaks[0][5].substr(0, 7), "99.9879");
    EXPECT_EQ(peaks[1][5].substr(0, 6), "6.9991");
    const auto ion = IonRows(r.out, "#ion", "C6H6+H");
    ASSERT_EQ(ion.size(), 1u);
    // #ion formula ion peaks matched mean max cosine score overlaps
    EXPECT_EQ(ion[0][3], "2");
    EXPECT_EQ(ion[0][4], "2");
    EXPECT_EQ(ion[0][5], "2.516"); // (2.846 + 2.186) / 2
    EXPECT_EQ(ion[0][6], "2.846");
    EXPECT_EQ(ion[0][9], "");
    // A text list has one spectrum, index 0, no id, no level.
    const auto rows = Rows(r.out);
    const auto spectrum = rows.equal_range("#spectrum");
    ASSERT_EQ(std::distance(spectrum.first, spectrum.second), 2);
    EXPECT_EQ(std::next(spectrum.first)->second.at(2), "0");
}

TEST_F(MeasuredCli, ToleranceInPpmOrDalton)
{
    const struct {
        const char* tolerance;
        const char* firstMeasured; // "" when not found
    } cases[] = {
        {"5ppm", "79.055000"}, {"2.8ppm", ""}, {"3ppm", "79.055000"}, {"0.0002Da", ""}, {"0.3mDa", "79.055000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tolerance);
        const Result r =
            Run({"--positive", "--adducts", "H+", "--tolerance", c.tolerance, "--measured", "benzene.txt", "C6H6"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto peaks = IonRows(r.out, "C6H6", "C6H6+H");
        ASSERT_FALSE(peaks.empty());
        EXPECT_EQ(peaks[0][4], c.firstMeasured);
    }
}

// Other D puts C6H6+D's monoisotopic peak at 79.054775 + 2.014102 - 1.007825 = 80.061052,
// 3.05 mDa from the measured 80.0580 that C6H6+H's second peak takes too.
TEST_F(MeasuredCli, IonsSharingMeasuredPeaksAreNamed)
{
    const Result r = Run({"--positive", "--adducts", "H+,Other", "--other", "D", "--tolerance", "0.005Da", "--measured",
                          "benzene.txt", "C6H6"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto h = IonRows(r.out, "#ion", "C6H6+H");
    const auto d = IonRows(r.out, "#ion", "C6H6+D");
    ASSERT_EQ(h.size(), 1u);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(h[0][9], "C6H6+D");
    EXPECT_EQ(d[0][9], "C6H6+H");
    // With 5 ppm the two ions take no common peak.
    const Result narrow =
        Run({"--positive", "--adducts", "H+,Other", "--other", "D", "--measured", "benzene.txt", "C6H6"});
    EXPECT_EQ(IonRows(narrow.out, "#ion", "C6H6+H").at(0).at(9), "");
}

TEST_F(MeasuredCli, JsonCarriesRowsSummaryAndOverlaps)
{
    const Result r = Run({"--positive", "--adducts", "H+,Other", "--other", "D", "--tolerance", "0.005Da", "--format",
                          "json", "--measured", "benzene.txt", "C6H6"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["spectrum"]["tolerance"], "0.005Da");
    EXPECT_EQ(json["spectrum"]["peaks"], 2);
    const nlohmann::json& ions = json["runs"][0]["ions"];
    ASSERT_EQ(ions.size(), 2u);
    EXPECT_EQ(ions[0]["ion"], "C6H6+H");
    EXPECT_DOUBLE_EQ(ions[0]["peaks"][0]["measured_mz"].get<double>(), 79.055);
    EXPECT_NEAR(ions[0]["peaks"][0]["error_ppm"].get<double>(), 2.8461, 1e-4);
    EXPECT_EQ(ions[0]["summary"]["matched"], 2);
    EXPECT_EQ(ions[0]["overlaps"][0]["ion"], "C6H6+D");
    EXPECT_EQ(ions[0]["overlaps"][0]["shared_peaks"], 1);
    EXPECT_TRUE(ions[1]["peaks"][1]["measured_mz"].is_null());
}

TEST_F(MeasuredCli, BadInputNamesTheFileAndThePlace)
{
    quorvel::testing::WriteFile(dir / "bad.txt", "79.05\t1000\n80.05\tabc\n");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message; // a part of standard error
    } cases[] = {
        {{"--measured", "missing.mzML", "C6H6"}, 2, "cannot open file 'missing.mzML': No such file or directory"},
        {{"--measured", "bad.txt", "C6H6"}, 2, "bad.txt', line 2: 'abc' is not a number"},
        {{"--measured", "benzene.txt", "--index", "3", "C6H6"}, 2, "benzene.txt'"},
        {{"--scan", "5", "C6H6"}, 2, "only with --measured FILE"},
        {{"--measured", "benzene.txt", "--scan", "5", "--rt", "1-2", "C6H6"}, 2, "give one of them"},
        {{"--measured", "benzene.txt", "--rt", "20-10", "C6H6"}, 2, "--rt: write FROM-TO"},
        {{"--measured", "benzene.txt", "--scan", "x", "C6H6"}, 2, "--scan: write a scan number"},
        {{"--measured", "benzene.txt", "--tolerance", "5ppb", "C6H6"}, 2, "--tolerance: write a number"},
        {{"--measured", "benzene.txt", "--format", "report", "C6H6"}, 2, "with --measured choose match or json"},
        {{"--measured", "benzene.txt", "--adduct", "H+", "C6H6"},
         2,
         "--adduct is read only with --find, not with --measured"},
        {{"--measured", "benzene.txt"}, 2, "no FORMULA given"},
        {{"--measured", "benzene.txt", "--mode", "exact", "C6H6"}, 2, "--mode: choose unit, fine or profile"},
        {{"--measured", "benzene.txt", "--resolution", "1e5", "C6H6"}, 2, "--resolution: only --mode fine or profile"},
        {{"--measured", "benzene.txt", "--mode", "fine", "--resolution", "1e5", "C6H6"},
         2,
         "--resolution: only --mode profile reads it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// YLYEIAR, C44H66N10O12, as [M+2H]2+ against Debian's BSA1.mzML.gz. The expectations
// come from tests/spectra/match_reference.py (pymzml): the MS1 spectrum where the
// monoisotopic peak is highest is spectrum=1481 (index 470), whose peaks there are
// 464.250116, 464.751235 and 465.252533. The chance hit C29H70N10O23, of the same
// nominal mass, finds its monoisotopic m/z there and nothing else.
TEST_F(MeasuredCli, YlyeiarInBsa1)
{
    if (!fs::exists(kPymzmlData + "BSA1.mzML.gz"))
        GTEST_SKIP() << "python-pymzml-doc is not installed";
    const std::vector<std::string> ion = {"--positive", "--adducts",       "H+",         "--charge",
                                          "2",          "--electron-mass", "--measured", kPymzmlData + "BSA1.mzML.gz"};
    const std::vector<std::vector<std::string>> choices = {
        {"--best-scan"}, {"--scan", "1481"}, {"--index", "470"}, {"--id", "spectrum=1481"}};
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.front());
        std::vector<std::string> args = ion;
        args.insert(args.end(), choice.begin(), choice.end());
        args.insert(args.end(), {"C44H66N10O12", "C29H70N10O23"});
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = Rows(r.out);
        const auto spectrum = rows.equal_range("#spectrum");
        ASSERT_EQ(std::distance(spectrum.first, spectrum.second), 2);
        EXPECT_EQ(std::next(spectrum.first)->second.at(2), "470");
        EXPECT_EQ(std::next(spectrum.first)->second.at(3), "spectrum=1481");
        const auto peaks = IonRows(r.out, "C44H66N10O12", "C44H66N10O12+(H+)2");
        const char* const measured[] = {"464.250116", "464.751235", "465.252533"};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(peaks.at(k).at(4), measured[k]);
            EXPECT_LT(std::abs(std::stod(peaks.at(k).at(6))), 2.0);
        }
        const auto summary = IonRows(r.out, "#ion", "C44H66N10O12+(H+)2").at(0);
        EXPECT_EQ(summary.at(10), "470"); // the ion's spectrum
        const double score = std::stod(summary.at(8));
        const auto decoy = IonRows(r.out, "#ion", "C29H70N10O23+(H+)2").at(0);
        EXPECT_EQ(decoy.at(4), "1"); // one of its 4 peaks above 1 %
        EXPECT_GT(score, 50);
        EXPECT_GT(score, 10 * std::stod(decoy.at(8)));
    }
}

TEST_F(MeasuredCli, RetentionTimeWindowAddsItsMs1Spectra)
{
    if (!fs::exists(kPymzmlData + "BSA1.mzML.gz"))
        GTEST_SKIP() << "python-pymzml-doc is not installed";
    // Index 470 is at 2330.52 s (38.842 min in pymzml); a window around it alone,
    // and one in minutes.
    for (const char* window : {"2330-2331", "38.84-38.85min"}) {
        SCOPED_TRACE(window);
        const Result r = Run({"--positive", "--adducts", "H+", "--charge", "2", "--measured",
                              kPymzmlData + "BSA1.mzML.gz", "--rt", window, "C44H66N10O12"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = Rows(r.out);
        const auto spectrum = rows.equal_range("#spectrum");
        EXPECT_EQ(std::next(spectrum.first)->second.at(2), "470");
        EXPECT_EQ(std::next(spectrum.first)->second.at(3), "sum");
    }
    const Result none = Run({"--measured", kPymzmlData + "BSA1.mzML.gz", "--rt", "0-10", "C6H6"});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("no MS1 spectrum with a retention time from 0 to 10 s"), std::string::npos) << none.err;
}

// tests/spectra/match_reference.py (pymzml) finds each peptide's [M+2H]2+ strongest
// peak highest in its own MS1 spectrum: AEFVEVTK (C42H67N9O14) at index 295
// (spectrum=1306), YLYEIAR at 470 (spectrum=1481), HLVDEPQNLIK (C58H96N16O18) at 562
// (spectrum=1573). --best-scan matches each in its own, and names it.
TEST_F(MeasuredCli, BestScanTakesEachIonsOwnSpectrum)
{
    if (!fs::exists(kPymzmlData + "BSA1.mzML.gz"))
        GTEST_SKIP() << "python-pymzml-doc is not installed";
    const std::vector<std::string> args = {
        "--positive",  "--adducts",       "H+",           "--charge",
        "2",           "--electron-mass", "--measured",   kPymzmlData + "BSA1.mzML.gz",
        "--best-scan", "C58H96N16O18",    "C44H66N10O12", "C42H67N9O14"};
    const struct {
        const char* ion;
        const char* index;
        const char* id;
    } expected[] = {{"C58H96N16O18+(H+)2", "562", "spectrum=1573"},
                    {"C44H66N10O12+(H+)2", "470", "spectrum=1481"},
                    {"C42H67N9O14+(H+)2", "295", "spectrum=1306"}};
    const Result r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The spectra in file order, after the header.
    const auto rows = Rows(r.out);
    const auto spectra = rows.equal_range("#spectrum");
    std::vector<std::string> indices;
    for (auto it = std::next(spectra.first); it != spectra.second; ++it)
        indices.push_back(it->second.at(2) + " " + it->second.at(3));
    EXPECT_EQ(indices, (std::vector<std::string>{"295 spectrum=1306", "470 spectrum=1481", "562 spectrum=1573"}));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.ion);
        const auto summary = IonRows(r.out, "#ion", e.ion).at(0);
        EXPECT_EQ(summary.at(10), e.index);
        EXPECT_EQ(summary.at(3), summary.at(4)); // every considered peak found
        EXPECT_GT(std::stod(summary.at(8)), 50);
    }

    std::vector<std::string> json = args;
    json.insert(json.begin(), {"--format", "json"});
    const Result j = Run(json);
    ASSERT_EQ(j.status, 0) << j.err;
    const nlohmann::json parsed = nlohmann::json::parse(j.out);
    EXPECT_EQ(parsed["spectra"].size(), 3u);
    EXPECT_FALSE(parsed.contains("spectrum"));
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(parsed["runs"][k]["ions"][0]["ion"], expected[k].ion);
        EXPECT_EQ(parsed["runs"][k]["ions"][0]["spectrum"]["id"], expected[k].id);
    }
}

// An ion whose strongest peak no MS1 spectrum holds is listed with no spectrum and nothing found.
TEST_F(MeasuredCli, BestScanIonFoundNowhere)
{
    if (!fs::exists(kPymzmlData + "BSA1.mzML.gz"))
        GTEST_SKIP() << "python-pymzml-doc is not installed";
    const Result r = Run({"--positive", "--adducts", "H+", "--measured", kPymzmlData + "BSA1.mzML.gz", "--best-scan",
                          "C6H6", "C44H66N10O12"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto benzene = IonRows(r.out, "#ion", "C6H6+H").at(0); // 79.05: below the scans' m/z range
    EXPECT_EQ(benzene.at(4), "0");
    EXPECT_EQ(benzene.at(10), "");
}

// Fine peaks closer than the tolerance are one calculated peak. C6H6 [M+H]+ with the
// electrons taken off: 12 x 6 + 7 x 1.00782503 - 0.00054858 = 79.054227; its 13C line
// 79.0542266 + 1.0033548 = 80.057581 and its 2H line 79.0542266 + 1.0062767 = 80.060503
// lie 0.002922 apart, 36 ppm: two peaks at 5 ppm, one at 0.01 Da, at the probability-
// weighted mean, 80.057581 + 0.002922 x 7(0.000115/0.999885) / (6(0.0107/0.9893) +
// 7(0.000115/0.999885)) = 80.057617 (80.057618 with 13C at 0.0106).
TEST_F(MeasuredCli, FineModeMergesPeaksWithinTheTolerance)
{
    quorvel::testing::WriteFile(dir / "fine.txt", "79.054227 1000\n80.057582 65\n80.060503 1\n");
    const struct {
        const char* tolerance;
        std::vector<double> m1; // the calculated m/z between 80 and 81
    } cases[] = {{"5ppm", {80.057581, 80.060503}}, {"0.01Da", {80.057617}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tolerance);
        const Result r = Run({"--positive", "--adducts", "H+", "--mode", "fine", "--coverage", "0.99999", "--tolerance",
                              c.tolerance, "--measured", "fine.txt", "C6H6"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto peaks = IonRows(r.out, "C6H6", "C6H6+H");
        ASSERT_FALSE(peaks.empty());
        EXPECT_EQ(peaks[0][2], "79.054227");
        std::vector<double> m1;
        for (const auto& row : peaks) {
            if (std::stod(row.at(2)) > 80 && std::stod(row.at(2)) < 81)
                m1.push_back(std::stod(row.at(2)));
        }
        ASSERT_EQ(m1.size(), c.m1.size());
        for (std::size_t k = 0; k < m1.size(); ++k)
            EXPECT_NEAR(m1[k], c.m1[k], 1.5e-6);
    }
}

// --mode profile matches the centroids the same line lists without --measured.
TEST_F(MeasuredCli, ProfileModeMatchesTheCentroids)
{
    const std::vector<std::string> ion = {"--positive", "--adducts", "H+",           "--charge", "2",
                                          "--mode",     "profile",   "--resolution", "60000@400"};
    std::vector<std::string> plain = ion;
    plain.insert(plain.end(), {"--format", "tsv", "C44H66N10O12"});
    const Result centroids = Run(plain);
    ASSERT_EQ(centroids.status, 0) << centroids.err;
    std::vector<double> listed;
    std::istringstream in(centroids.out);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() > 4 && fields[0] != "formula")
            listed.push_back(std::stod(fields[3]));
    }
    quorvel::testing::WriteFile(dir / "none.txt", "100 1\n");
    std::vector<std::string> measured = ion;
    measured.insert(measured.end(), {"--measured", "none.txt", "C44H66N10O12"});
    const Result r = Run(measured);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto matched = IonRows(r.out, "C44H66N10O12", "C44H66N10O12+(H+)2");
    ASSERT_EQ(matched.size(), listed.size());
    EXPECT_GE(matched.size(), 4u);
    for (std::size_t k = 0; k < matched.size(); ++k)
        EXPECT_NEAR(std::stod(matched[k].at(2)), listed[k], 5e-7); // 6 decimals against 9
}

// --jobs 2 writes what --jobs 1 writes: the formulas in input order.
TEST_F(MeasuredCli, JobsKeepInputOrder)
{
    std::string formulas;
    for (int c = 1; c <= 60; ++c)
        formulas += "C" + std::to_string(c) + "H" + std::to_string(c + 2) + "\n";
    quorvel::testing::WriteFile(dir / "formulas.list", formulas);
    const Result one = Run({"--positive", "--adducts", "H+,Na+", "--jobs", "1", "--measured", "benzene.txt", "--from",
                            (dir / "formulas.list").string()});
    const Result two = Run({"--positive", "--adducts", "H+,Na+", "--jobs", "2", "--measured", "benzene.txt", "--from",
                            (dir / "formulas.list").string()});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(IonRows(one.out, "#ion", "C60H62+Na").size(), 1u);
    EXPECT_EQ(two.out, one.out);
}

} // namespace
