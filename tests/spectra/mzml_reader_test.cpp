// mzML fixtures written by tests/spectra/make_fixtures.py (values exact in 32-bit
// floats), and faults in a small document named by line, byte and spectrum.
#include "spectra/mzml_reader.h"

#include "spectra/spectrum_file.h"
#include "spectra/spectrum_read_error.h"
#include "tests/spectra/spectra_testing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace quorvel::spectra;
using namespace quorvel::spectra::testing;

// Compares two spectrum lists field by field and stops on a size mismatch; SCOPED_TRACE tags each
// failure with the spectrum's position. Floats are compared exactly because both sides decode the
// same stored values.
void ExpectSameSpectra(const std::vector<Spectrum>& a, const std::vector<Spectrum>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].info.index, b[i].info.index);
        EXPECT_EQ(a[i].info.nativeId, b[i].info.nativeId);
        EXPECT_EQ(a[i].info.scanNumber, b[i].info.scanNumber);
        EXPECT_EQ(a[i].info.msLevel, b[i].info.msLevel);
        EXPECT_EQ(a[i].info.retentionTime, b[i].info.retentionTime);
        EXPECT_EQ(a[i].info.mode, b[i].info.mode);
        EXPECT_EQ(a[i].info.precursorMz, b[i].info.precursorMz);
        EXPECT_EQ(a[i].info.precursorCharge, b[i].info.precursorCharge);
        EXPECT_EQ(a[i].mz, b[i].mz);
        EXPECT_EQ(a[i].intensity, b[i].intensity);
    }
}

// The index section must not change what is read: both files give identical spectra.
TEST(MzmlReader, IndexedAndPlainGiveTheSameSpectra)
{
    CSpectrumFile plain(Fixture("plain.mzML"));
    CSpectrumFile indexed(Fixture("indexed.mzML"));
    ASSERT_EQ(plain.Format(), SpectrumFormat::Mzml);
    ASSERT_EQ(indexed.Format(), SpectrumFormat::Mzml);
    ExpectSameSpectra(plain.ReadAll(), indexed.ReadAll());
}

// Spectrum 0: 64-bit m/z, 32-bit intensity; spectrum 1: 32-bit m/z, 64-bit
// intensity, both zlib; spectrum 2: the number type and compression from a
// referenceableParamGroup.
TEST(MzmlReader, ReadsArraysOf32And64BitFloats)
{
    CSpectrumFile file(Fixture("indexed.mzML"));
    const std::vector<Spectrum> spectra = file.ReadAll();
    ASSERT_EQ(spectra.size(), 3u);
    EXPECT_EQ(spectra[0].mz, (std::vector<double>{100.5, 101.0, 101.5}));
    EXPECT_EQ(spectra[0].intensity, (std::vector<double>{10, 20, 5}));
    EXPECT_EQ(spectra[1].mz, (std::vector<double>{150.25, 250.5}));
    EXPECT_EQ(spectra[1].intensity, (std::vector<double>{1000, 7.75}));
    EXPECT_EQ(spectra[2].mz, (std::vector<double>{100.5, 102.0}));
    EXPECT_EQ(spectra[2].intensity, (std::vector<double>{1, 2}));
    // LastRead reports the statistics of the latest read: three spectra with two arrays each give
    // 6.
    EXPECT_EQ(file.LastRead().arraysDecoded, 6u);
}

// numpress.mzML: make_fixtures.py's own MS-Numpress encoder, decoded here by
// libmsnumpress. Spectrum i: m/z linear (with zlib in 1 and 3), intensity pic,
// slof, pic+zlib, slof+zlib. A linear fixed point of 100000 keeps the five
// decimals of each m/z; pic rounds to whole counts; slof keeps log(value + 1) to
// half a step of its fixed point (5768 here: a relative error below 1e-4).
TEST(MzmlReader, DecodesEveryNumpressEncoding)
{
    const std::vector<double> mz = {100.00001, 100.5, 101.25, 250.75, 250.76, 999.999};
    const std::vector<double> intensity = {0.0, 1.0, 12.4, 1500.6, 86000.0, 3.5};
    // pic keeps whole counts, so 12.4 reads as 12, 1500.6 as 1501 and 3.5 as 4.
    const std::vector<double> rounded = {0, 1, 12, 1501, 86000, 4};
    CSpectrumFile file(Fixture("numpress.mzML"));
    const std::vector<Spectrum> spectra = file.ReadAll();
    ASSERT_EQ(spectra.size(), 4u);
    for (const Spectrum& spectrum : spectra) {
        SCOPED_TRACE(spectrum.info.nativeId);
        EXPECT_EQ(spectrum.mz, mz);
        // Even indexes (0 and 2) carry pic intensities, compared exactly; odd ones carry slof,
        // checked within a bound.
        if (spectrum.info.index % 2 == 0) {
            EXPECT_EQ(spectrum.intensity, rounded);
            continue;
        }
        ASSERT_EQ(spectrum.intensity.size(), intensity.size());
        for (std::size_t i = 0; i < intensity.size(); ++i)
            EXPECT_NEAR(spectrum.intensity[i], intensity[i], (intensity[i] + 1) * 1e-4) << i;
    }
}

TEST(MzmlReader, ReadsTheMetadata)
{
    CSpectrumFile file(Fixture("plain.mzML"));
    const std::vector<Spectrum> spectra = file.ReadAll();
    ASSERT_EQ(spectra.size(), 3u);
    const SpectrumInfo& ms1 = spectra[0].info;
    EXPECT_EQ(ms1.nativeId, "controllerType=0 controllerNumber=1 scan=5");
    EXPECT_EQ(ms1.scanNumber, 5);
    EXPECT_EQ(ms1.msLevel, 1);
    // Retention times are given in seconds.
    EXPECT_EQ(ms1.retentionTime, 90.0); // 1.5 minutes
    EXPECT_EQ(ms1.mode, SpectrumMode::Profile);
    EXPECT_FALSE(ms1.precursorMz);
    EXPECT_EQ(ms1.source, Fixture("plain.mzML").string() + ", line 15");

    const SpectrumInfo& ms2 = spectra[1].info;
    EXPECT_EQ(ms2.index, 1u);
    EXPECT_EQ(ms2.scanNumber, 6);
    EXPECT_EQ(ms2.msLevel, 2);
    EXPECT_EQ(ms2.retentionTime, 95.5);
    EXPECT_EQ(ms2.mode, SpectrumMode::Centroid);
    EXPECT_EQ(ms2.precursorMz, 500.25); // the selected ion, not the isolation window's 500.3
    EXPECT_EQ(ms2.precursorCharge, 2);

    EXPECT_EQ(spectra[2].info.msLevel, 1); // from "MS1 spectrum" alone
    EXPECT_EQ(spectra[2].info.retentionTime, 100.0);
}

TEST(MzmlReader, ReadsChromatogramsInSeconds)
{
    CSpectrumFile file(Fixture("indexed.mzML"));
    const std::vector<Chromatogram> chromatograms = file.ReadChromatograms();
    ASSERT_EQ(chromatograms.size(), 1u);
    EXPECT_EQ(chromatograms[0].nativeId, "TIC");
    EXPECT_EQ(chromatograms[0].time, (std::vector<double>{90, 105})); // 1.5 and 1.75 minutes
    EXPECT_EQ(chromatograms[0].intensity, (std::vector<double>{35, 1007.75}));
    EXPECT_EQ(file.LastRead().arraysDecoded, 2u); // no spectrum array
}

// The fixture's bytes are gzipped into a scratch file. bytesRead then equals the uncompressed
// size, so it counts bytes after decompression.
TEST(MzmlReader, GzipReadsAsPlain)
{
    std::ifstream in(Fixture("indexed.mzML"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    CScratchDir dir;
    CSpectrumFile gzipped(dir.Write("indexed.mzML.gz", Gzip(text.str())));
    CSpectrumFile plain(Fixture("indexed.mzML"));
    ExpectSameSpectra(gzipped.ReadAll(), plain.ReadAll());
    EXPECT_EQ(gzipped.LastRead().bytesRead, text.str().size());
}

// A small document; each fault replaces one of its pieces. Lines: 4 <spectrum>,
// 5 ms level, 7 the m/z array, 8 the intensity array, 9 the closing tags.
struct Document {
    // Each default piece yields a valid one-spectrum document, and a fault case replaces one
    // piece. The leading space lets clearing this string drop the attribute entirely.
    std::string length = " defaultArrayLength=\"2\"";
    std::string level = R"(<cvParam cvRef="MS" accession="MS:1000511" name="ms level" value="1"/>)";
    std::string mzTerms = kFloat64;
    std::string mz = "AAAAAAAgWUAAAAAAAAhpQA=="; // 100.5, 200.25 as doubles (Python struct + base64)
    std::string intensityTerms = kFloat64;
    std::string intensity = "AAAAAAAAJEAAAAAAAAA0QA=="; // 10, 20
    std::string closing = "</binaryDataArrayList></spectrum></spectrumList></run></mzML>";

    // The number-type and compression terms every binary array needs; both arrays use this pair
    // unless a case replaces it.
    static constexpr const char* kFloat64 = R"(<cvParam cvRef="MS" accession="MS:1000523" name="64-bit float"/>)"
                                            R"(<cvParam cvRef="MS" accession="MS:1000576" name="no compression"/>)";

    // Each piece sits on a fixed line, so the line in an error shows which piece the reader
    // blamed; moving a newline here shifts the expected place of every fault case.
    std::string Text() const
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<mzML xmlns=\"http://psi.hupo.org/ms/mzml\" version=\"1.1.0\">\n"
               "<run id=\"r\"><spectrumList count=\"1\">\n"
               "<spectrum id=\"scan=1\" index=\"0\"" +
               length + ">\n" + level + "\n<binaryDataArrayList count=\"2\">\n" +
               R"(<binaryDataArray><cvParam cvRef="MS" accession="MS:1000514" name="m/z array"/>)" + mzTerms +
               "<binary>" + mz + "</binary></binaryDataArray>\n" +
               R"(<binaryDataArray><cvParam cvRef="MS" accession="MS:1000515" name="intensity array"/>)" +
               intensityTerms + "<binary>" + intensity + "</binary></binaryDataArray>\n" + closing + "\n";
    }
};

// place is checked as a prefix and problem as a suffix, so the byte or column number between them
// need not be pinned.
struct FaultCase {
    const char* name;
    Document document;
    const char* place;   // what() goes on after "'<file>', " with this
    const char* problem; // and ends with this
};

std::vector<FaultCase> FaultCases()
{
    std::vector<FaultCase> cases;
    // Builds a default Document, lets the generic change lambda edit one piece, and stores the
    // named case.
    const auto add = [&cases](const char* name, const char* place, const char* problem, auto change) {
        Document document;
        change(document);
        cases.push_back({name, document, place, problem});
    };
    // The character position counts from 0 within the base64 text: "AAA!" puts '!' at 3.
    add("wrong base64", "line 7, byte ", ", spectrum 'scan=1': m/z array: wrong base64: character '!' at 3",
        [](Document& d) { d.mz = "AAA!AAAgWUAAAAAAAAhpQA=="; });
    // The unknown accession and its name are quoted in the message.
    add("unknown compression", "line 7, byte ",
        ", spectrum 'scan=1': the m/z array has no known compression term (unknown: MS:1009999 'future compression')",
        [](Document& d) {
            d.mzTerms = R"(<cvParam cvRef="MS" accession="MS:1000523" name="64-bit float"/>)"
                        R"(<cvParam cvRef="MS" accession="MS:1009999" name="future compression"/>)";
        });
    add("no number type", "line 8, byte ", ", spectrum 'scan=1': the intensity array has no known number type",
        [](Document& d) {
            d.intensityTerms = R"(<cvParam cvRef="MS" accession="MS:1000576" name="no compression"/>)";
        });
    add("more values than defaultArrayLength", "line 7, byte ",
        ", spectrum 'scan=1': m/z array: 3 values where the array length says 2",
        [](Document& d) { d.mz = "AAAAAAAgWUAAAAAAAAhpQAAAAAAAwHJA"; });
    add("arrays of different lengths", "line 4, byte ",
        ", spectrum 'scan=1': arrays of different lengths: 3 m/z, 2 intensity values", [](Document& d) {
            d.length.clear();
            d.mz = "AAAAAAAgWUAAAAAAAAhpQAAAAAAAwHJA";
        });
    add("NaN", "line 4, byte ", ", spectrum 'scan=1': intensity 1: nan is not a finite number",
        [](Document& d) { d.intensity = "AAAAAAAAJEAAAAAAAAD4fw=="; });
    add("negative m/z", "line 4, byte ", ", spectrum 'scan=1': m/z 0: -5 is negative",
        [](Document& d) { d.mz = "AAAAAAAAFMAAAAAAAAA0QA=="; });
    // The data is declared zlib but is raw doubles, so inflating fails and zlib's own message is
    // passed on.
    add("corrupt zlib", "line 7, byte ",
        ", spectrum 'scan=1': m/z array: corrupt zlib data: unknown compression method", [](Document& d) {
            d.mzTerms = R"(<cvParam cvRef="MS" accession="MS:1000523" name="64-bit float"/>)"
                        R"(<cvParam cvRef="MS" accession="MS:1000574" name="zlib compression"/>)";
        });
    // XML syntax faults carry the parser's line and column instead of a byte offset, and no
    // spectrum id. Dropping </spectrumList> makes </run> mismatched.
    add("mismatched tag", "line 9, column ", ": malformed XML: mismatched tag",
        [](Document& d) { d.closing = "</binaryDataArrayList></spectrum></run></mzML>"; });
    add("truncated document", "line 10, column ", ": malformed XML: no element found",
        [](Document& d) { d.closing = "</binaryDataArrayList></spectrum>"; });
    add("spectrum in a spectrum", "line 5, byte ", ", spectrum 'scan=1': a spectrum or chromatogram inside another",
        [](Document& d) { d.level = R"(<spectrum id="inner" index="1">)"; });
    // Referring to a group the document never defines replaces all the m/z array's terms.
    add("unknown parameter group", "line 7, byte ", ", spectrum 'scan=1': no referenceableParamGroup 'nowhere'",
        [](Document& d) { d.mzTerms = R"(<referenceableParamGroupRef ref="nowhere"/>)"; });
    add("bad defaultArrayLength", "line 4, byte ", ", spectrum 'scan=1': defaultArrayLength '-1' is not a length",
        [](Document& d) { d.length = " defaultArrayLength=\"-1\""; });
    add("bad ms level", "line 5, byte ", ", spectrum 'scan=1': ms level 'x' is not a level",
        [](Document& d) { d.level = R"(<cvParam cvRef="MS" accession="MS:1000511" name="ms level" value="x"/>)"; });
    return cases;
}

// The size check comes first, so text.size() - end.size() cannot wrap around as an unsigned value.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(MzmlReader, FaultsNameTheFileLineByteAndSpectrum)
{
    CScratchDir dir;
    // The document as given reads.
    EXPECT_EQ(CSpectrumFile(dir.Write("good.mzML", Document().Text())).ReadAll().size(), 1u);
    for (const FaultCase& c : FaultCases()) {
        SCOPED_TRACE(c.name);
        const auto path = dir.Write("fault.mzML", c.document.Text());
        try {
            CSpectrumFile(path).ReadAll();
            ADD_FAILURE() << "no error";
        } catch (const SpectrumReadError& error) {
            const std::string what = error.what();
            const std::string start = "'" + path.string() + "', " + c.place;
            // substr clamps to the message's length, so a message shorter than start simply fails
            // the comparison.
            EXPECT_EQ(what.substr(0, start.size()), start) << what;
            EXPECT_TRUE(EndsWith(what, c.problem)) << what;
        }
    }
}

// The byte offset is where the <binary> tag of the bad array starts.
TEST(MzmlReader, ByteOffsetPointsAtTheArray)
{
    Document document;
    document.intensity = "AAAAAAAAJEAAAA*AAAA0QA==";
    const std::string text = document.Text();
    // The search starts from the intensity array's accession, so it finds that array's <binary>
    // and not the m/z array's.
    const std::size_t binary = text.find("<binary>", text.find("MS:1000515"));
    CScratchDir dir;
    const auto path = dir.Write("fault.mzML", text);
    try {
        CSpectrumFile(path).ReadAll();
        FAIL() << "no error";
    } catch (const SpectrumReadError& error) {
        // Place, SpectrumId and Problem expose separately the pieces that what() joins.
        EXPECT_EQ(error.Place(), "line 8, byte " + std::to_string(binary));
        EXPECT_EQ(error.SpectrumId(), "scan=1");
        // "AAAAAAAAJEAAAA*" puts '*' at 0-based position 14.
        EXPECT_EQ(error.Problem(), "intensity array: wrong base64: character '*' at 14");
    }
}

TEST(MzmlReader, OtherDocumentsAreNoMzml)
{
    CScratchDir dir;
    struct Nothing : SpectrumSink {
        SpectrumWant Want(const SpectrumInfo&) override { return SpectrumWant::All; }
        bool Take(Spectrum&&) override { return true; }
    } sink;
    const auto html = dir.Write("page.mzML", "<html><body/></html>");
    EXPECT_EQ(ErrorText([&] { ReadMzml(html, sink); }),
              "'" + html.string() + "', line 1, byte 0: not an mzML file: the root element is <html>");
    const auto empty = dir.Write("empty.mzML", "");
    // An empty file gives no place at all, only the path and a colon.
    EXPECT_EQ(ErrorText([&] { ReadMzml(empty, sink); }), "'" + empty.string() + "': empty file");
}

// A sink that stops after the first spectrum ends the reading there.
TEST(MzmlReader, StopsWhenTheSinkSaysSo)
{
    // Take returns false to ask the reader to stop after the first spectrum.
    struct FirstOnly : SpectrumSink {
        int taken = 0;
        SpectrumWant Want(const SpectrumInfo&) override { return SpectrumWant::All; }
        bool Take(Spectrum&&) override
        {
            ++taken;
            return false;
        }
    } sink;
    const ReadStats stats = ReadMzml(Fixture("plain.mzML"), sink);
    EXPECT_EQ(sink.taken, 1);
    // One spectrum seen and only its two arrays decoded show the reader went no further.
    EXPECT_EQ(stats.spectraSeen, 1u);
    EXPECT_EQ(stats.arraysDecoded, 2u);
}

} // namespace
