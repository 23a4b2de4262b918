// CSpectrumFile over the fixtures: formats, the list, selection, the MS1 sum, and
// the faults of files that cannot be read.
#include "spectra/spectrum_file.h"

#include "spectra/spectrum_source.h"
#include "tests/spectra/spectra_testing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

using namespace quorvel::spectra;
using namespace quorvel::spectra::testing;

// The format comes from the content: each text is written plain as "file" and gzipped as
// "file.gz", and both must give the same format. Detection therefore looks through the
// compression, and it accepts a leading byte order mark and spaces before an mzML root, tab- or
// comma-separated peaks, and MGF.
TEST(SpectrumFile, TellsTheFormatByContent)
{
    CScratchDir dir;
    const struct {
        const char* text;
        SpectrumFormat format;
    } cases[] = {
        {"<?xml version=\"1.0\"?><mzML/>", SpectrumFormat::Mzml},
        {"\xEF\xBB\xBF\n  <indexedmzML>", SpectrumFormat::Mzml},
        {"# peaks\nCHARGE=2+\n\nbegin ions\nEND IONS\n", SpectrumFormat::Mgf},
        {"100.5\t20\n", SpectrumFormat::Text},
        {"m/z,intensity\n100.5,20\n", SpectrumFormat::Text},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectFormat(dir.Write("file", c.text)), c.format) << c.text;
        EXPECT_EQ(DetectFormat(dir.Write("file.gz", Gzip(c.text))), c.format) << c.text;
    }
}

// List gives each mzML spectrum's peak count and intensity total. A plain tab-separated peak file
// lists as a single spectrum.
TEST(SpectrumFile, ListsMetadataPeakCountsAndTotals)
{
    CSpectrumFile file(Fixture("plain.mzML"));
    const std::vector<SpectrumSummary> list = file.List();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].peakCount, 3u);
    EXPECT_EQ(list[0].totalIntensity, 35.0); // 10 + 20 + 5
    EXPECT_EQ(list[1].totalIntensity, 1007.75);
    EXPECT_EQ(list[2].info.scanNumber, 7);
    // spectraSeen equals the spectrum count, so List reads through every spectrum.
    EXPECT_EQ(file.LastRead().spectraSeen, 3u);

    CSpectrumFile text(Fixture("peaks_tab.txt"));
    const std::vector<SpectrumSummary> one = text.List();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].peakCount, 3u);
    EXPECT_EQ(one[0].totalIntensity, 1500.5);
}

TEST(SpectrumFile, SelectsByIndexIdAndScan)
{
    CSpectrumFile file(Fixture("indexed.mzML"));
    EXPECT_EQ(file.ReadByIndex(1).info.scanNumber, 6);
    // Reading stops after the second spectrum, so only two spectra are seen.
    EXPECT_EQ(file.LastRead().spectraSeen, 2u);
    EXPECT_EQ(file.ReadById("controllerType=0 controllerNumber=1 scan=7").mz, (std::vector<double>{100.5, 102.0}));
    EXPECT_EQ(file.ReadByScan(5).intensity, (std::vector<double>{10, 20, 5}));
    const std::string name = "'" + Fixture("indexed.mzML").string() + "': ";
    // Index 3 is one past the last of the three spectra.
    EXPECT_EQ(ErrorText([&] { file.ReadByIndex(3); }),
              name + "no spectrum with index 3 (the file has 3, from index 0)");
    // An id must match in full: "scan=5" finds nothing, even though ReadByScan(5) succeeds above.
    EXPECT_EQ(ErrorText([&] { file.ReadById("scan=5"); }), name + "no spectrum with id 'scan=5'");
    EXPECT_EQ(ErrorText([&] { file.ReadByScan(8); }), name + "no spectrum with scan number 8");
}

// Spectra 0 (90 s) and 2 (100 s) are MS1; spectrum 1 (95.5 s) is MS2.
TEST(SpectrumFile, SumsTheMs1SpectraOfAWindow)
{
    // The window from 80 to 110 s covers all three spectra, but only the MS1 spectra 0 and 2 are
    // summed. Intensities at an m/z present in both spectra add up, as the 11 at m/z 100.5 shows.
    CSpectrumFile file(Fixture("plain.mzML"));
    const SpectrumSum sum = file.SumMs1(80, 110);
    EXPECT_EQ(sum.indices, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(sum.mz, (std::vector<double>{100.5, 101.0, 101.5, 102.0}));
    EXPECT_EQ(sum.intensity, (std::vector<double>{11, 20, 5, 2}));
    EXPECT_EQ(sum.mode, SpectrumMode::Unknown); // a profile and a centroid spectrum
    // Both ends of the window are inclusive: 90 to 90 still takes spectrum 0 at exactly 90 s.
    EXPECT_EQ(file.SumMs1(90, 90).indices, (std::vector<std::size_t>{0}));
    // The only spectrum between the two MS1 times is MS2, so the window holds no MS1 spectrum;
    // that is an error, not an empty sum.
    EXPECT_EQ(ErrorText([&] { file.SumMs1(91, 99); }),
              "'" + Fixture("plain.mzML").string() + "': no MS1 spectrum with a retention time from 91 to 99 s");
}

// The checks run in the constructor. A missing path and a directory report the system's error
// text, a FIFO is refused as not a regular file, and an empty file has an error of its own.
TEST(SpectrumFile, FilesThatCannotBeRead)
{
    CScratchDir dir;
    const std::string missing = (dir.Path() / "missing.mzML").string();
    EXPECT_EQ(ErrorText([&] { CSpectrumFile file(missing); }),
              "cannot open file '" + missing + "': No such file or directory");
    EXPECT_EQ(ErrorText([&] { CSpectrumFile file(dir.Path()); }),
              "cannot open file '" + dir.Path().string() + "': Is a directory");
    const std::string fifo = (dir.Path() / "fifo").string();
    // The test cannot go on without the FIFO, hence ASSERT rather than EXPECT.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ErrorText([&] { CSpectrumFile file(fifo); }), "cannot open file '" + fifo + "': not a regular file");
    const auto empty = dir.Write("empty.txt", "");
    EXPECT_EQ(ErrorText([&] { CSpectrumFile file(empty); }), "'" + empty.string() + "': empty file");
}

TEST(SpectrumFile, TruncatedOrCorruptGzip)
{
    std::ifstream in(Fixture("plain.mzML"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string gzip = Gzip(text.str());
    CScratchDir dir;
    // Half of the gzip stream. Reading it must fail with a message that names an uncompressed byte
    // position and zlib's end-of-file reason.
    const auto truncated = dir.Write("truncated.mzML.gz", gzip.substr(0, gzip.size() / 2));
    EXPECT_NE(ErrorText([&] { CSpectrumFile(truncated).ReadAll(); }).find("', uncompressed byte "), std::string::npos);
    EXPECT_NE(ErrorText([&] {
                  CSpectrumFile(truncated).ReadAll();
              }).find(": truncated or corrupt gzip data: unexpected end of file"),
              std::string::npos);
    std::string flipped = gzip;
    // A gzip member ends with the CRC-32 and then the input size, each four bytes little-endian,
    // so size - 6 falls inside the CRC. The data still inflates, but the check fails.
    flipped[flipped.size() - 6] ^= 0x55; // the CRC of the data
    const auto corrupt = dir.Write("corrupt.mzML.gz", flipped);
    EXPECT_NE(ErrorText([&] {
                  CSpectrumFile(corrupt).ReadAll();
              }).find(": truncated or corrupt gzip data: incorrect data check"),
              std::string::npos);
    // Just the two magic bytes: enough to be taken for gzip but too short to read, so construction
    // itself fails.
    const auto magicOnly = dir.Write("magic.gz", "\x1f\x8b");
    EXPECT_NE(ErrorText([&] { CSpectrumFile file(magicOnly); }).find("truncated or corrupt gzip data"),
              std::string::npos);
}

} // namespace
