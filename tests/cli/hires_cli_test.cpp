// quorvel-cli's fine and profile modes as a user runs them: usage errors, the
// unit mode's bytes with the new options at their unit values, and fine peaks
// against IsoSpec's with IsoSpec's own table.
#include "tests/support/process_run.h"

#include <IsoSpec++/fixedEnvelopes.h>
#include <IsoSpec++/isoSpec++.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using quorvel::testing::ProcessResult;
using quorvel::testing::ShellQuoted;

constexpr double kElectronMass = 0.000548579909065;

class HiresCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = quorvel::testing::TestFolder("quorvel-hires-cli-");
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    ProcessResult Run(const std::vector<std::string>& args)
    {
        return quorvel::testing::RunCommand(ShellQuoted(QUORVEL_CLI_PATH), args, dir);
    }

    fs::path dir;
};

struct TsvRow {
    std::string adduct;
    double mz;
    double intensity;
    std::string isotopes;
};

// The rows of a fine or profile tsv output (header first).
std::vector<TsvRow> ReadTsv(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "formula\tplain\tadduct\tmz\tintensity\tisotopes");
    std::vector<TsvRow> rows;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '\t'))
            fields.push_back(cell);
        EXPECT_EQ(fields.size(), 6U) << line;
        if (fields.size() == 6)
            rows.push_back({fields[2], std::strtod(fields[3].c_str(), nullptr), std::strtod(fields[4].c_str(), nullptr),
                            fields[5]});
    }
    return rows;
}

struct UsageCase {
    std::vector<std::string> args;
    const char* message;
};

// Each bad line is a usage error (status 2) whose message names the option.
TEST_F(HiresCli, BadValuesAreUsageErrors)
{
    const std::vector<UsageCase> cases = {
        {{"--mode", "exact", "C6H6"}, "--mode: choose unit, fine or profile"},
        {{"--mode", "fine", "--coverage", "1", "C6H6"}, "--coverage: a probability between 0 and 1"},
        {{"--mode", "fine", "--coverage", "-0.5", "C6H6"}, "--coverage: a probability between 0 and 1"},
        {{"--mode", "fine", "--coverage", "0.9x", "C6H6"}, "--coverage: a probability between 0 and 1"},
        {{"--mode", "profile", "--resolution", "0", "C6H6"}, "--resolution: write R or R@MZ"},
        {{"--mode", "profile", "--resolution", "1e5@", "C6H6"}, "--resolution: write R or R@MZ"},
        {{"--mode", "profile", "--resolution", "1e5@-200", "C6H6"}, "--resolution: write R or R@MZ"},
        {{"--mode", "profile", "--instrument", "qtof", "C6H6"}, "--instrument: choose orbitrap, fticr or tof"},
        {{"--mode", "fine", "--isotopes", "iupac", "C6H6"}, "--isotopes: choose classic or current"},
        {{"--isotopes", "iupac", "C6H6"}, "--isotopes: choose classic or current"},
        {{"--resolution", "100000", "C6H6"}, "--resolution: only --mode fine or profile reads it"},
        {{"--no-electron-mass", "C6H6"}, "--no-electron-mass: only --mode fine or profile reads it"},
        {{"--mode", "fine", "--resolution", "1000", "C6H6"}, "--resolution: only --mode profile reads it"},
        {{"--mode", "profile", "--coverage", "0.99", "C6H6"}, "--coverage: only --mode fine reads it"},
        {{"--mode", "profile", "--threshold", "1e-4", "C6H6"}, "--threshold: only --mode fine reads it"},
        {{"--threshold", "1e-4", "C6H6"}, "--threshold: only --mode fine or profile reads it"},
        {{"--mode", "fine", "--threshold", "0", "C6H6"}, "--threshold: a share of the ion's highest peak"},
        {{"--mode", "fine", "--threshold", "1.5", "C6H6"}, "--threshold: a share of the ion's highest peak"},
        {{"--mode", "fine", "--coverage", "0.99", "--threshold", "1e-4", "C6H6"},
         "--threshold: give --coverage or --threshold, not both"},
        {{"--mode", "fine", "--format", "profile", "C6H6"},
         "--format profile: the sampled profile needs --mode profile"},
        {{"--mode", "unit", "--format", "profile", "C6H6"},
         "--format profile: the sampled profile needs --mode profile"},
        {{"--mode", "profile", "--format", "csv", "C6H6"}, "--format: choose report, model, tsv, json or profile"},
        {{"--mode", "fine", "--keep", "C6H6", "C6H6"}, "--keep: Keep ions merges unit-resolution rows"},
        {{"--mode", "fine", "--sort", "mz", "C6H6"}, "--sort: sorts unit-resolution rows"},
        {{"--mode", "profile", "--limit", "0.01", "C6H6"}, "--limit: prunes the unit-resolution pattern"},
        {{"--find", "79.05", "--mode", "fine"}, "--mode: not with --find"},
        {{"--find", "79.05", "--isotopes", "iupac"}, "--isotopes: choose classic or current"},
        {{"--mode", "fine"}, "no FORMULA given"},
    };
    for (const UsageCase& c : cases) {
        const ProcessResult result = Run(c.args);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(std::string("quorvel-cli: ") + c.message), std::string::npos) << result.err;
    }
}

// The unit mode with the new options at their unit values writes the bytes it
// writes without them.
TEST_F(HiresCli, UnitModeIsUnchanged)
{
    const std::vector<std::string> base = {"--positive", "--adducts", "H+,Na+",      "--charge",
                                           "1:2",        "--dimer",   "C10H22(OH)3", "C6H6"};
    for (const char* format : {"report", "model", "tsv", "json"}) {
        std::vector<std::string> plain = base;
        plain.insert(plain.begin(), {"--format", format});
        std::vector<std::string> unit = plain;
        unit.insert(unit.begin(), {"--mode", "unit", "--isotopes", "classic"});
        const ProcessResult a = Run(plain);
        const ProcessResult b = Run(unit);
        SCOPED_TRACE(format);
        EXPECT_EQ(a.status, 0);
        EXPECT_EQ(b.status, a.status);
        EXPECT_EQ(b.out, a.out);
        EXPECT_EQ(b.err, a.err);
    }
}

// IsoSpec's fine structure with its own table summed by nominal mass: each
// group's mean mass and its share over the highest group's, in percent.
std::vector<std::pair<double, double>> IsoSpecNominalGroups(const std::string& formula)
{
    IsoSpec::FixedEnvelope fine = IsoSpec::FixedEnvelope::FromTotalProb(IsoSpec::Iso(formula), 0.999999, true);
    std::map<long, std::pair<double, double>> groups; // nominal mass -> (probability, probability x mass)
    for (std::size_t i = 0; i < fine.confs_no(); ++i) {
        auto& group = groups[std::lround(fine.masses()[i])];
        group.first += fine.probs()[i];
        group.second += fine.probs()[i] * fine.masses()[i];
    }
    double highest = 0.0;
    for (const auto& [nominal, group] : groups)
        highest = std::max(highest, group.first);
    std::vector<std::pair<double, double>> peaks;
    for (const auto& [nominal, group] : groups) {
        if (group.first / highest > 1e-5)
            peaks.emplace_back(group.second / group.first, group.first / highest * 100.0);
    }
    return peaks;
}

// The unit mode with --isotopes current: its peaks are IsoSpec's (own table)
// nominal groups, intensities within 1e-3 points (the table stores abundances
// as float) and m/z within 1e-5 u (1e-4 u below 0.1 %, where the pattern's
// pruning of faint isotopologues shows in the mean); every output names the table.
TEST_F(HiresCli, UnitModeReadsTheCurrentTable)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C6H12O6", "C6H13O6"}, {"C8H10N4O2", "C8H11N4O2"}, {"C33H40N2O9", "C33H41N2O9"}, {"C2H6OS2Cl", "C2H7O1S2Cl1"}};
    for (const auto& [formula, ion] : cases) {
        SCOPED_TRACE(formula);
        const ProcessResult result =
            Run({"--isotopes", "current", "--positive", "--adducts", "H+", "--format", "tsv", formula});
        ASSERT_EQ(result.status, 0) << result.err;
        std::vector<TsvRow> rows = ReadTsv(result.out);
        rows.erase(std::remove_if(rows.begin(), rows.end(), [](const TsvRow& r) { return r.intensity < 1e-3; }),
                   rows.end());
        const std::vector<std::pair<double, double>> expected = IsoSpecNominalGroups(ion);
        ASSERT_EQ(rows.size(), expected.size()) << result.out;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_NEAR(rows[i].mz, expected[i].first, expected[i].second < 0.1 ? 1e-4 : 1e-5) << i;
            EXPECT_NEAR(rows[i].intensity, expected[i].second, 1e-3) << i;
            EXPECT_EQ(rows[i].isotopes, "current");
        }
    }
    const std::vector<std::string> args = {"--isotopes", "current", "--positive", "--adducts", "H+"};
    const std::vector<std::pair<const char*, const char*>> named = {
        {"report", "\nIsotope table                : current\n"},
        {"model", "\nIsotopes :current\n"},
        {"json", "\"isotopes\": \"current\""}};
    for (const auto& [format, line] : named) {
        std::vector<std::string> withFormat = args;
        withFormat.insert(withFormat.end(), {"--format", format, "C6H6"});
        const ProcessResult result = Run(withFormat);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find(line), std::string::npos) << format << "\n" << result.out;
    }
}

// IsoSpec's fine structure with its own table: ion m/z and intensity over the highest.
// With a threshold above 0, every isotopologue of at least that share of the most probable one.
std::vector<TsvRow> IsoSpecRows(const std::string& label, const std::string& formula, int charge, bool electron,
                                double threshold = 0.0)
{
    IsoSpec::FixedEnvelope fine = threshold > 0.0
                                      ? IsoSpec::FixedEnvelope::FromThreshold(IsoSpec::Iso(formula), threshold, false)
                                      : IsoSpec::FixedEnvelope::FromTotalProb(IsoSpec::Iso(formula), 0.999, true);
    const double highest = *std::max_element(fine.probs(), fine.probs() + fine.confs_no());
    std::vector<TsvRow> rows;
    for (std::size_t i = 0; i < fine.confs_no(); ++i) {
        const double mass = fine.masses()[i] - (electron ? charge * kElectronMass : 0.0);
        rows.push_back({label, mass / std::abs(charge), fine.probs()[i] / highest * 100.0, "current"});
    }
    std::sort(rows.begin(), rows.end(), [](const TsvRow& a, const TsvRow& b) { return a.mz < b.mz; });
    return rows;
}

struct FineCase {
    std::vector<std::string> args;
    std::vector<TsvRow> expected;
};

// Fine peaks in the usual columns, ion by ion, each sorted by m/z (at the
// default coverage, or every peak above a threshold): m/z within
// 1e-9 relative, intensity within 1e-4 points (1e-6 of the base peak). Without
// H+ a positive run has its molecular ion, as the unit run does.
TEST_F(HiresCli, FinePeaksAreIsoSpecs)
{
    const auto concat = [](std::vector<TsvRow> a, const std::vector<TsvRow>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<FineCase> cases = {
        {{"--positive", "--adducts", "H+", "C6H6"}, IsoSpecRows("C6H6+H", "C6H7", 1, true)},
        {{"--positive", "--adducts", "H+", "--no-electron-mass", "C6H6"}, IsoSpecRows("C6H6+H", "C6H7", 1, false)},
        {{"--negative", "--adducts", "-H,Cl-", "--charge", "1", "C6H5Cl"},
         concat(IsoSpecRows("C6H5Cl-H", "C6H4Cl1", -1, true), IsoSpecRows("C6H5Cl+Cl-", "C6H5Cl2", -1, true))},
        {{"--positive", "--adducts", "Na+", "--charge", "2", "C8H10N4O2"},
         concat(IsoSpecRows("C8H10N4O2(+)2", "C8H10N4O2", 2, true),
                IsoSpecRows("C8H10N4O2+(Na+)2", "C8H10N4O2Na2", 2, true))},
        {{"--threshold", "1e-4", "--positive", "--adducts", "H+", "C8H10N4O2"},
         IsoSpecRows("C8H10N4O2+H", "C8H11N4O2", 1, true, 1e-4)},
        {{"--threshold", "0.01", "--negative", "--adducts", "Cl-", "C6H5Cl"},
         concat(IsoSpecRows("C6H5Cl-", "C6H5Cl1", -1, true, 0.01),
                IsoSpecRows("C6H5Cl+Cl-", "C6H5Cl2", -1, true, 0.01))},
    };
    for (const FineCase& c : cases) {
        std::vector<std::string> args = {"--mode", "fine", "--format", "tsv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult result = Run(args);
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(result.status, 0) << result.err;
        const std::vector<TsvRow> rows = ReadTsv(result.out);
        ASSERT_EQ(rows.size(), c.expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].adduct, c.expected[i].adduct);
            EXPECT_NEAR(rows[i].mz, c.expected[i].mz, 1e-9 * c.expected[i].mz) << i;
            EXPECT_NEAR(rows[i].intensity, c.expected[i].intensity, 1e-4) << i;
            EXPECT_EQ(rows[i].isotopes, "current");
        }
    }
}

// Every text and json output names the isotope table, the current by default.
TEST_F(HiresCli, OutputsNameTheIsotopeTable)
{
    for (const char* mode : {"fine", "profile"}) {
        for (const char* table : {"", "classic", "current"}) {
            std::vector<std::string> args = {"--mode", mode, "--positive", "--adducts", "H+"};
            if (*table != '\0')
                args.insert(args.end(), {"--isotopes", table});
            const std::string expected = *table != '\0' ? table : "current";
            SCOPED_TRACE(std::string(mode) + " " + expected);
            for (const char* format : {"report", "model"}) {
                std::vector<std::string> line = args;
                line.insert(line.end(), {"--format", format, "C6H6"});
                const ProcessResult text = Run(line);
                EXPECT_EQ(text.status, 0) << text.err;
                EXPECT_NE(text.out.find("\nIsotopes : " + expected + "\n"), std::string::npos) << text.out;
            }
            args.insert(args.end(), {"--format", "json", "C6H6"});
            const ProcessResult json = Run(args);
            EXPECT_EQ(json.status, 0) << json.err;
            const nlohmann::json object = nlohmann::json::parse(json.out);
            EXPECT_EQ(object["isotopes"], expected);
            EXPECT_EQ(object["mode"], mode);
            EXPECT_FALSE(object["rows"].empty());
        }
    }
}

// A threshold run says so where a coverage run gives its coverage.
TEST_F(HiresCli, ThresholdRunsNameTheirThreshold)
{
    const ProcessResult json = Run({"--mode", "fine", "--threshold", "1e-4", "--format", "json", "C6H6"});
    EXPECT_EQ(json.status, 0) << json.err;
    const nlohmann::json object = nlohmann::json::parse(json.out);
    EXPECT_EQ(object["threshold"], 1e-4);
    EXPECT_FALSE(object.contains("coverage"));
    const ProcessResult text = Run({"--mode", "fine", "--threshold", "1e-4", "--format", "model", "C6H6"});
    EXPECT_NE(text.out.find("Mode : fine, threshold 0.0001\n"), std::string::npos) << text.out;
}

// --format profile: each ion's samples in rising m/z, then their sum as
// "total", whose highest sample is within 1e-3 of 100 (the apex lies between
// samples); two charge states of benzene + H at R = 10,000.
TEST_F(HiresCli, ProfileFormatWritesEachIonAndTheTotal)
{
    const ProcessResult result = Run({"--format", "profile", "--resolution", "10000@200", "--instrument", "tof",
                                      "--positive", "--adducts", "H+", "--charge", "1:2", "C6H6"});
    EXPECT_EQ(result.status, 0) << result.err;
    std::istringstream in(result.out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "ion\tmz\tintensity");
    std::map<std::string, std::vector<std::pair<double, double>>> ions;
    std::vector<std::string> order;
    while (std::getline(in, line)) {
        const std::size_t a = line.find('\t');
        const std::size_t b = line.find('\t', a + 1);
        ASSERT_NE(b, std::string::npos) << line;
        const std::string ion = line.substr(0, a);
        if (order.empty() || order.back() != ion)
            order.push_back(ion);
        ions[ion].emplace_back(std::strtod(line.c_str() + a + 1, nullptr), std::strtod(line.c_str() + b + 1, nullptr));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"C6H6+H", "C6H6+(H+)2", "total"}));
    for (const auto& [ion, points] : ions) {
        SCOPED_TRACE(ion);
        EXPECT_TRUE(std::is_sorted(points.begin(), points.end()));
        double highest = 0.0;
        for (const auto& point : points)
            highest = std::max(highest, point.second);
        EXPECT_NEAR(highest, 100.0, 0.1);
    }
    // The total spans both ions: from below the 2+ ion (m/z 40) to above the 1+ one (79).
    EXPECT_LT(ions["total"].front().first, 40.03);
    EXPECT_GT(ions["total"].back().first, 79.06);
}

// A fine structure past the peak limit is a message suggesting the profile
// mode; the status is 1 and the formula writes nothing.
TEST_F(HiresCli, FineStructurePastTheLimitSuggestsTheProfile)
{
    const ProcessResult result = Run({"--mode", "fine", "--coverage", "0.9999", "--format", "tsv", "--positive",
                                      "--adducts", "H+", "C2934H4615N781O898S39"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("High Resolution Error: C2934H4615N781O898S39: C2934H4615N781O898S39+H: the fine "
                              "structure needs more than 2000000 peaks"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("profile"), std::string::npos);
}

// Several jobs write the bytes and messages of one, in input order: a file of
// small and bad formulas and one past the peak limit, each run written.
TEST_F(HiresCli, JobsGiveTheBytesOfOneJob)
{
    std::string lines;
    for (int round = 0; round < 40; ++round)
        lines += "C6H6\nXx\nC" + std::to_string(round + 1) + "H" + std::to_string(2 * round + 4) + "\nC8H10N4O2\n";
    lines += "C2934H4615N781O898S39\nC2H6O\n";
    quorvel::testing::WriteFile(dir / "formulas.txt", lines);
    for (const char* mode : {"fine", "profile"}) {
        SCOPED_TRACE(mode);
        const std::vector<std::string> args = {
            "--mode",     mode,        "--format", "tsv",    "--each",
            "--positive", "--adducts", "H+",       "--from", (dir / "formulas.txt").string()};
        const std::vector<std::string> coverage = {"--coverage", "0.9999"};
        std::vector<std::string> one = args;
        if (std::string(mode) == "fine")
            one.insert(one.end(), coverage.begin(), coverage.end());
        std::vector<std::string> two = one;
        two.insert(two.end(), {"--jobs", "2"});
        const ProcessResult a = Run(one);
        const ProcessResult b = Run(two);
        EXPECT_EQ(a.status, 1);
        EXPECT_EQ(b.status, a.status);
        EXPECT_EQ(b.out, a.out);
        EXPECT_EQ(b.err, a.err);
        EXPECT_NE(a.out.find("C2H6O+H"), std::string::npos);
    }
}

// Without --each the last formula's run is written: nothing when it failed.
TEST_F(HiresCli, AFailedLastFormulaWritesNothing)
{
    const ProcessResult result = Run({"--mode", "fine", "--coverage", "0.9999", "--format", "tsv", "--positive",
                                      "--adducts", "H+", "C6H6", "C2934H4615N781O898S39"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
}

} // namespace
