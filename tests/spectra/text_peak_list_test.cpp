// Text peak lists: each separator, the decimal comma where the separator leaves
// no doubt, headers, comments, and faults named by line.
#include "spectra/text_peak_list.h"

#include "spectra/spectrum_read_error.h"
#include "tests/spectra/spectra_testing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace quorvel::spectra;
using quorvel::spectra::testing::Fixture;

// Checks ReadTextPeakList on fixture files and ParseTextPeakList on inline text. Parsed m/z and
// intensity vectors are compared exactly, and for bad input the exact SpectrumReadError message is
// compared. Each table-driven case runs under SCOPED_TRACE, so a failure names its case. These two
// vectors are the peaks every fixture file is expected to yield, whatever its separator or decimal
// style.
const std::vector<double> kFixtureMz = {445.12, 446.1234, 447.5};
const std::vector<double> kFixtureIntensity = {1200.5, 300, 0};

// The four fixture files hold the same three peaks.
TEST(TextPeakList, ReadsEveryFixtureAlike)
{
    for (const char* name :
         {"peaks_tab.txt", "peaks_semicolon_decimal_comma.csv", "peaks_comma.csv", "peaks_spaces_decimal_comma.txt"}) {
        SCOPED_TRACE(name);
        const Spectrum spectrum = ReadTextPeakList(Fixture(name));
        EXPECT_EQ(spectrum.mz, kFixtureMz);
        EXPECT_EQ(spectrum.intensity, kFixtureIntensity);
        EXPECT_EQ(spectrum.info.index, 0u);
        EXPECT_EQ(spectrum.info.msLevel, 0);
        // A bare peak list gives no retention time, so it stays NaN; it is tested with isnan
        // because NaN never compares equal to itself.
        EXPECT_TRUE(std::isnan(spectrum.info.retentionTime));
        EXPECT_EQ(spectrum.info.mode, SpectrumMode::Unknown);
        // The source is the path's string form exactly as it was passed in.
        EXPECT_EQ(spectrum.info.source, Fixture(name).string());
    }
}

// One input text and the m/z and intensity vectors it must parse to.
struct ParseCase {
    const char* name;
    const char* text;
    std::vector<double> mz;
    std::vector<double> intensity;
};

TEST(TextPeakList, SeparatorsAndDecimalCommas)
{
    // The separator decides how a comma is read. "1234,5678" alone on a line splits into 1234 and
    // 5678. "1234,5678   20,5" is split by the spaces, which leaves the comma as a decimal comma,
    // so it gives 1234.5678 and 20.5.
    const ParseCase cases[] = {
        {"tab", "100.5\t20\n101.5\t30\n", {100.5, 101.5}, {20, 30}},
        {"tab, decimal comma", "100,5\t20,25\n", {100.5}, {20.25}},
        {"tab with spaces around", " 100.5 \t 20 \n", {100.5}, {20}},
        {"semicolon", "100.5;20\n", {100.5}, {20}},
        {"semicolon, decimal comma, trailing separator", "100,5;20,25;\n", {100.5}, {20.25}},
        {"comma between point numbers", "100.5,20\n101.5, 30\n", {100.5, 101.5}, {20, 30}},
        {"comma between integers is a separator", "1234,5678\n", {1234}, {5678}},
        {"spaces", "100.5    20\n", {100.5}, {20}},
        {"spaces, decimal comma", "1234,5678   20,5\n", {1234.5678}, {20.5}},
        {"third column ignored", "100.5\t20\t1\n", {100.5}, {20}},
        {"exponent and plus sign", "1.005e2 +2E1\n", {100.5}, {20}},
        {"header, comment, blank lines, CRLF", "m/z\tint\r\n# note\r\n\r\n100.5\t20\r\n", {100.5}, {20}},
        {"no final line break", "100.5 20", {100.5}, {20}},
        {"zero intensity", "100.5 0\n", {100.5}, {0}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // "clipboard" is the source name; it is stored on the spectrum and quoted at the start of
        // each error message below.
        const Spectrum spectrum = ParseTextPeakList(c.text, "clipboard");
        EXPECT_EQ(spectrum.mz, c.mz);
        EXPECT_EQ(spectrum.intensity, c.intensity);
        EXPECT_EQ(spectrum.info.source, "clipboard");
    }
}

// An input that must throw, and the exact text of what() it must carry.
struct FaultCase {
    const char* name;
    const char* text;
    const char* message;
};

TEST(TextPeakList, FaultsNameTheLine)
{
    const FaultCase cases[] = {
        {"not a number", "100.5\t20\n100.7\tabc\n", "'clipboard', line 2: 'abc' is not a number"},
        {"one column", "100.5\t20\n# c\n101.5\n", "'clipboard', line 3: expected m/z and intensity, found '101.5'"},
        {"negative intensity", "100.5;-3\n", "'clipboard', line 1: intensity -3 is negative"},
        {"negative m/z", "-100.5 3\n", "'clipboard', line 1: m/z -100.5 is negative"},
        {"NaN", "100.5\tnan\n", "'clipboard', line 1: intensity nan is not a finite number"},
        {"infinite", "1e999\t5\n", "'clipboard', line 1: m/z inf is not a finite number"},
        {"thousands separator", "100\t5\n1,234.5\t20\n", "'clipboard', line 2: '1,234.5' is not a number"},
        {"a second header", "m/z\tint\nm/z\tint\n", "'clipboard', line 2: 'm/z' is not a number"},
        {"empty", "", "'clipboard': empty: no peaks"},
        {"only comments", "# nothing\n\n", "'clipboard': empty: no peaks"},
        {"only a header", "m/z\tintensity\n", "'clipboard': no peaks, only a header"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only SpectrumReadError is caught, so any other exception type escapes and fails the
        // test, and a missing throw reaches ADD_FAILURE.
        try {
            ParseTextPeakList(c.text, "clipboard");
            ADD_FAILURE() << "no error";
        } catch (const SpectrumReadError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

} // namespace
