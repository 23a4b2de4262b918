// Debian's python-pymzml-doc test files, read in place. Every expected figure is
// printed by tests/spectra/reference_values.py (Python's gzip, xml.etree, base64,
// struct and zlib, an MS-Numpress decoder of its own, and pymzml as a cross-check).
#include "spectra/base64.h"
#include "spectra/spectrum_file.h"
#include "tests/spectra/spectra_testing.h"

#include <gtest/gtest.h>
#include <libmsnumpress/MSNumpress.hpp>
#include <zlib.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>

namespace {

using namespace quorvel::spectra;
using namespace quorvel::spectra::testing;

// One spectrum's expected figures as the reference script prints them. They are compared with
// EXPECT_EQ, so each double must match the reader's value exactly, with no tolerance.
struct SpectrumFigures {
    std::size_t index;
    const char* id;
    int level;
    double retentionTime;
    // nullopt for MS1 rows. It is matched against info.precursorMz as an optional, so an MS1
    // spectrum given a precursor would fail.
    std::optional<double> precursorMz;
    int charge;
    std::size_t peaks;
    double firstMz;
    double lastMz;
    double firstIntensity;
    double lastIntensity;
    double totalIntensity;
};

// reference_values.py bsa1
// clang-format off
const SpectrumFigures kBsa1[] = {
    {0, "spectrum=1011", 1, 1501.41394042969, std::nullopt, 0, 467, 300.0897645621494, 794.7636577311067, 3431.026123046875, 1638.9207763671875, 4996359.667358398},
    {1, "spectrum=1012", 1, 1503.03125, std::nullopt, 0, 478, 300.06577092599525, 795.2668737297647, 914.7903442382812, 1296.9539794921875, 4630541.699279785},
    {564, "spectrum=2442", 2, 1503.96166992188, 457.723968505859, 2, 102, 147.2906036376953, 769.2557983398438, 3.4273595809936523, 5.96524715423584, 793.3952052593231},
    {842, "spectrum=2720", 2, 1877.6708984375, 300.165924072266, 3, 191, 86.2743911743164, 768.4602661132812, 8.410789489746094, 3.839832305908203, 4340.268626570702},
    {1683, "spectrum=3561", 2, 2499.14208984375, 706.818725585938, 2, 60, 205.92636108398438, 790.5264282226562, 6.847318172454834, 12.752859115600586, 518.4259473085403},
};
// clang-format on

double Total(const std::vector<double>& values)
{
    // The sum starts from 0.0 so that it accumulates in double; an int 0 would make
    // std::accumulate truncate every partial sum.
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// Shared by the list test and the full-read test, so both paths must report the same metadata.
// Every BSA1 spectrum is expected to be centroid.
void ExpectInfo(const SpectrumInfo& info, const SpectrumFigures& figures)
{
    EXPECT_EQ(info.index, figures.index);
    EXPECT_EQ(info.nativeId, figures.id);
    EXPECT_EQ(info.msLevel, figures.level);
    // Exact comparison: the reader must yield the reference's double with no rescaling or rounding
    // of the time.
    EXPECT_EQ(info.retentionTime, figures.retentionTime);
    EXPECT_EQ(info.precursorMz, figures.precursorMz);
    EXPECT_EQ(info.precursorCharge, figures.charge);
    EXPECT_EQ(info.mode, SpectrumMode::Centroid);
}

// List visits all 1684 spectra but decodes only each one's intensity array. That is enough for
// peak counts and totals, as the arraysDecoded figure of 1684 shows. 564 of the spectra are MS1.
TEST(RealData, Bsa1ListsEverySpectrumWithoutKeepingArrays)
{
    SKIP_WITHOUT_PYMZML_DATA();
    CSpectrumFile file(PymzmlData("BSA1.mzML.gz"));
    ASSERT_EQ(file.Format(), SpectrumFormat::Mzml);
    const std::vector<SpectrumSummary> list = file.List();
    ASSERT_EQ(list.size(), 1684u);
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const auto& s) { return s.info.msLevel == 1; }), 564);
    // Only the intensity arrays were decoded: one per spectrum.
    EXPECT_EQ(file.LastRead().arraysDecoded, 1684u);
    // Only the five sampled spectra are checked in detail: the first two MS1 spectra, the first
    // MS2 spectrum at index 564, and two later MS2 spectra.
    for (const SpectrumFigures& figures : kBsa1) {
        SCOPED_TRACE(figures.id);
        const SpectrumSummary& summary = list[figures.index];
        ExpectInfo(summary.info, figures);
        EXPECT_EQ(summary.peakCount, figures.peaks);
        // The listed total must equal the reference sum exactly, not just within a tolerance.
        EXPECT_EQ(summary.totalIntensity, figures.totalIntensity);
    }
}

TEST(RealData, Bsa1ArraysMatchPython)
{
    SKIP_WITHOUT_PYMZML_DATA();
    CSpectrumFile file(PymzmlData("BSA1.mzML.gz"));
    // Unlike List, ReadAll keeps both arrays of every spectrum.
    const std::vector<Spectrum> spectra = file.ReadAll();
    ASSERT_EQ(spectra.size(), 1684u);
    for (const SpectrumFigures& figures : kBsa1) {
        SCOPED_TRACE(figures.id);
        const Spectrum& spectrum = spectra[figures.index];
        ExpectInfo(spectrum.info, figures);
        ASSERT_EQ(spectrum.mz.size(), figures.peaks);
        ASSERT_EQ(spectrum.intensity.size(), figures.peaks);
        EXPECT_EQ(spectrum.mz.front(), figures.firstMz);
        EXPECT_EQ(spectrum.mz.back(), figures.lastMz);
        EXPECT_EQ(spectrum.intensity.front(), figures.firstIntensity);
        EXPECT_EQ(spectrum.intensity.back(), figures.lastIntensity);
        // Here the total comes from this file's own left-to-right sum from 0.0. It must still
        // equal the same figure that List reported.
        EXPECT_EQ(Total(spectrum.intensity), figures.totalIntensity);
    }
}

// One spectrum by index: the reading stops behind it, decodes its two arrays
// only, and returns that spectrum alone.
TEST(RealData, Bsa1ReadsOneSpectrumWithoutTheOthers)
{
    SKIP_WITHOUT_PYMZML_DATA();
    CSpectrumFile file(PymzmlData("BSA1.mzML.gz"));
    // List reads the whole decompressed file, which gives the baseline byte count for the single
    // read below.
    file.List();
    const std::uint64_t wholeFile = file.LastRead().bytesRead;
    // The count is of uncompressed bytes, as the zcat comparison shows.
    EXPECT_EQ(wholeFile, 13864488u); // zcat BSA1.mzML.gz | wc -c

    // Index 1 is the second spectrum. Reading stops right after it, so two spectra are seen and
    // only this spectrum's m/z and intensity arrays are decoded.
    const Spectrum second = file.ReadByIndex(1);
    EXPECT_EQ(second.info.nativeId, kBsa1[1].id);
    EXPECT_EQ(second.mz.size(), kBsa1[1].peaks);
    EXPECT_EQ(file.LastRead().spectraSeen, 2u);
    EXPECT_EQ(file.LastRead().arraysDecoded, 2u);
    // Less than a tenth of the file shows that the read stopped early instead of scanning to the
    // end.
    EXPECT_LT(file.LastRead().bytesRead, wholeFile / 10);
}

TEST(RealData, Bsa1SelectsByIdAndScan)
{
    SKIP_WITHOUT_PYMZML_DATA();
    CSpectrumFile file(PymzmlData("BSA1.mzML.gz"));
    // The native id must match the file's id text; it is found at index 564, the row kBsa1[2].
    const Spectrum byId = file.ReadById("spectrum=2442");
    EXPECT_EQ(byId.info.index, 564u);
    EXPECT_EQ(byId.intensity.back(), kBsa1[2].lastIntensity);
    // LastRead reflects only the latest call, so it counts just the two arrays of this one
    // spectrum.
    EXPECT_EQ(file.LastRead().arraysDecoded, 2u);
    // BSA1 ids have the form spectrum=N, which ScanNumberFromId accepts, so scan 2720 resolves to
    // the id spectrum=2720 at index 842.
    const Spectrum byScan = file.ReadByScan(2720);
    EXPECT_EQ(byScan.info.index, 842u);
    EXPECT_EQ(byScan.mz.front(), kBsa1[3].firstMz);
    // Error messages begin with the quoted path and a colon. No spectrum in the file has scan
    // number 5.
    EXPECT_EQ(ErrorText([&] { file.ReadByScan(5); }),
              "'" + PymzmlData("BSA1.mzML.gz").string() + "': no spectrum with scan number 5");
    // Valid indices run from 0 to 1683, so 1684 is one past the end. The message states both the
    // count and the base.
    EXPECT_EQ(ErrorText([&] { file.ReadByIndex(1684); }),
              "'" + PymzmlData("BSA1.mzML.gz").string() +
                  "': no spectrum with index 1684 (the file has 1684, from index 0)");
}

// reference_values.py bsa1: 38 MS1 spectra from 1600 to 1660 s, 18,455 distinct
// m/z values, total 186774775.07104492, strongest 1449980 at m/z 300.2020868778268.
TEST(RealData, Bsa1SumsMs1InARetentionTimeWindow)
{
    SKIP_WITHOUT_PYMZML_DATA();
    CSpectrumFile file(PymzmlData("BSA1.mzML.gz"));
    // The window bounds are in seconds, as BSA1 stores them. Points with equal m/z from the 38
    // spectra are merged, leaving 18455 distinct values in ascending order.
    const SpectrumSum sum = file.SumMs1(1600.0, 1660.0);
    EXPECT_EQ(sum.indices.size(), 38u);
    ASSERT_EQ(sum.mz.size(), 18455u);
    EXPECT_TRUE(std::is_sorted(sum.mz.begin(), sum.mz.end()));
    EXPECT_EQ(Total(sum.intensity), 186774775.07104492);
    // The strongest point's position in the intensity array locates its m/z, because both arrays
    // share indices.
    const auto strongest = std::max_element(sum.intensity.begin(), sum.intensity.end());
    EXPECT_EQ(*strongest, 1449980.0);
    EXPECT_EQ(sum.mz[static_cast<std::size_t>(strongest - sum.intensity.begin())], 300.2020868778268);
    // All summed spectra are centroid, so the sum keeps that mode; the fixture test shows that a
    // mix gives Unknown.
    EXPECT_EQ(sum.mode, SpectrumMode::Centroid);
}

// reference_values.py example: zlib-compressed 64-bit arrays, times in minutes.
TEST(RealData, ExampleZlibArraysMatchPython)
{
    SKIP_WITHOUT_PYMZML_DATA();
    // The example file has zlib-compressed 64-bit arrays, and its retention times are in minutes
    // and kept as stored (1.42539396).
    CSpectrumFile file(PymzmlData("example.mzML.gz"));
    const std::vector<SpectrumSummary> list = file.List();
    ASSERT_EQ(list.size(), 11u);
    // Index 5 carries scan=6: scan numbers in this file start from 1 while indices start from 0.
    const Spectrum spectrum = file.ReadByIndex(5);
    EXPECT_EQ(spectrum.info.nativeId, "controllerType=0 controllerNumber=1 scan=6");
    EXPECT_EQ(spectrum.info.scanNumber, 6);
    EXPECT_EQ(spectrum.info.msLevel, 1);
    EXPECT_EQ(spectrum.info.retentionTime, 1.42539396);
    ASSERT_EQ(spectrum.mz.size(), 1059u);
    EXPECT_EQ(spectrum.mz.front(), 70.0487060546875);
    EXPECT_EQ(spectrum.mz.back(), 876.6110229492188);
    EXPECT_EQ(spectrum.intensity.front(), 6134.7373046875);
    EXPECT_EQ(spectrum.intensity.back(), 6148.32666015625);
    EXPECT_EQ(Total(spectrum.intensity), 95741759.7175293);

    // Chromatograms are read apart from spectra. This file has one, the TIC, with 2918 points.
    const std::vector<Chromatogram> chromatograms = file.ReadChromatograms();
    ASSERT_EQ(chromatograms.size(), 1u);
    EXPECT_EQ(chromatograms[0].nativeId, "TIC");
    ASSERT_EQ(chromatograms[0].time.size(), 2918u);
    EXPECT_EQ(chromatograms[0].time.front(), 0.087953988);
    EXPECT_EQ(chromatograms[0].time.back(), 780.34812);
    EXPECT_EQ(Total(chromatograms[0].intensity), 1298601602832.0);
}

// The whole uncompressed text of a gzip file, read here with zlib alone.
std::string Gunzip(const std::filesystem::path& path)
{
    // gzopen returns null on failure. Both the loop condition and the close test for null, so an
    // unopenable path gives an empty string.
    gzFile file = ::gzopen(path.c_str(), "rb");
    std::string text;
    char block[65536];
    // got holds gzread's count; zero at the end and a negative value on error both stop the loop.
    for (int got = 0; file != nullptr && (got = ::gzread(file, block, sizeof block)) > 0;)
        text.append(block, static_cast<std::size_t>(got));
    if (file != nullptr)
        ::gzclose(file);
    return text;
}

// The text of the n-th <binary> element.
std::string BinaryText(const std::string& document, int n)
{
    // Each pass moves just past the next "<binary>" tag, which is 8 characters long. After n + 1
    // passes, at is the start of the n-th element's text, counting from 0.
    std::size_t at = 0;
    for (int i = 0; i <= n; ++i)
        at = document.find("<binary>", at) + 8;
    // The length runs from that start to the following closing tag.
    return document.substr(at, document.find("</binary>", at) - at);
}

// MS-Numpress: a chromatogram of 176 points, time linear-coded (seconds),
// intensity pic-coded. reference_values.py numpress prints the figures; the
// library's decoders called here directly give the same arrays.
TEST(RealData, NumpressArraysMatchPythonAndTheLibrary)
{
    SKIP_WITHOUT_PYMZML_DATA();
    const auto path = PymzmlData("mini_numpress.chrom.mzML.gz");
    CSpectrumFile file(path);
    // The file holds only a chromatogram, so the spectrum list is empty.
    EXPECT_TRUE(file.List().empty());
    const std::vector<Chromatogram> chromatograms = file.ReadChromatograms();
    ASSERT_EQ(chromatograms.size(), 1u);
    const Chromatogram& chromatogram = chromatograms[0];
    EXPECT_EQ(chromatogram.nativeId, "some_test_id");
    ASSERT_EQ(chromatogram.time.size(), 176u);
    // Numpress linear coding stores values at a fixed-point scale, so decoded times carry small
    // tails such as 2302.5300000107377 instead of round values.
    EXPECT_EQ(chromatogram.time[0], 2302.5300000107377);
    EXPECT_EQ(chromatogram.time[1], 2305.939999978524);
    EXPECT_EQ(chromatogram.time.back(), 2899.960000343612);
    EXPECT_EQ(Total(chromatogram.time), 457819.2500034899);
    ASSERT_EQ(chromatogram.intensity.size(), 176u);
    // Pic coding stores whole numbers, so the intensities are integral: a maximum of 856 and a
    // total of 3657.
    EXPECT_EQ(*std::max_element(chromatogram.intensity.begin(), chromatogram.intensity.end()), 856.0);
    EXPECT_EQ(Total(chromatogram.intensity), 3657.0);

    // The same arrays are decoded a second way, straight from the document's base64 text with the
    // library's decoders, without going through CSpectrumFile.
    const std::string document = Gunzip(path);
    std::vector<double> time;
    // In document order, the first <binary> element is the time array and the second is the
    // intensity array.
    ms::numpress::MSNumpress::decodeLinear(DecodeBase64(BinaryText(document, 0)), time);
    std::vector<double> intensity;
    ms::numpress::MSNumpress::decodePic(DecodeBase64(BinaryText(document, 1)), intensity);
    // Whole-vector equality: the reader must produce exactly the values the library's own decoders
    // give.
    EXPECT_EQ(chromatogram.time, time);
    EXPECT_EQ(chromatogram.intensity, intensity);
}

} // namespace
