// MGF blocks, their parameters, and faults named by line.
#include "spectra/mgf_reader.h"

#include "spectra/spectrum_file.h"
#include "spectra/spectrum_read_error.h"
#include "tests/spectra/spectra_testing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace quorvel::spectra;
using namespace quorvel::spectra::testing;

// Reads both blocks of the fixture through CSpectrumFile, which must report the MGF format, and
// checks every field the reader fills, per block.
TEST(MgfReader, ReadsTwoBlocksWithTheirParameters)
{
    CSpectrumFile file(Fixture("two_blocks.mgf"));
    ASSERT_EQ(file.Format(), SpectrumFormat::Mgf);
    const std::vector<Spectrum> spectra = file.ReadAll();
    ASSERT_EQ(spectra.size(), 2u);

    const SpectrumInfo& first = spectra[0].info;
    EXPECT_EQ(first.index, 0u);
    // The first block's id text is kept verbatim with its inner quotes, while its scan number 7 is
    // checked separately.
    EXPECT_EQ(first.nativeId, "File1.raw NativeID:\"controllerType=0 controllerNumber=1 scan=7\"");
    EXPECT_EQ(first.scanNumber, 7);
    EXPECT_EQ(first.msLevel, 2);
    EXPECT_EQ(first.retentionTime, 60.5);
    EXPECT_EQ(first.precursorMz, 445.12);
    EXPECT_EQ(first.precursorCharge, 2); // the CHARGE before the first block
    EXPECT_EQ(first.mode, SpectrumMode::Centroid);
    // source pins the spectrum to a file and line, the same place that fault messages name.
    EXPECT_EQ(first.source, Fixture("two_blocks.mgf").string() + ", line 5");
    EXPECT_EQ(spectra[0].mz, (std::vector<double>{110.0712, 175.119}));
    EXPECT_EQ(spectra[0].intensity, (std::vector<double>{35.5, 1000}));

    const SpectrumInfo& second = spectra[1].info;
    EXPECT_EQ(second.index, 1u);
    // A block without its own id falls back to an index-based id from its position.
    EXPECT_EQ(second.nativeId, "index=1");
    EXPECT_EQ(second.scanNumber, 12);
    EXPECT_EQ(second.msLevel, 0);        // no PEPMASS
    EXPECT_EQ(second.retentionTime, 75); // the start of 75-80
    EXPECT_FALSE(second.precursorMz);
    // A negative charge is read as given, so precursorCharge is signed.
    EXPECT_EQ(second.precursorCharge, -3);
    EXPECT_EQ(spectra[1].mz, (std::vector<double>{201.5, 202.5, 303.25}));
    // A zero intensity is kept as a peak, not dropped.
    EXPECT_EQ(spectra[1].intensity, (std::vector<double>{200, 0, 7.25}));
}

// The same file reached three ways: scan 12 and id "index=1" both select the second block, and
// index 0 selects the one with scan 7.
TEST(MgfReader, SelectsByScanAndIdAndIndex)
{
    CSpectrumFile file(Fixture("two_blocks.mgf"));
    EXPECT_EQ(file.ReadByScan(12).info.index, 1u);
    EXPECT_EQ(file.ReadById("index=1").mz.size(), 3u);
    EXPECT_EQ(file.ReadByIndex(0).info.scanNumber, 7);
}

// One MGF text that must fail, and the message expected after the quoted path.
struct FaultCase {
    const char* name;
    const char* text;
    const char* message; // after "'<file>', "
};

TEST(MgfReader, FaultsNameTheLine)
{
    // Lines count from 1. An unclosed block blames its BEGIN line, not the end of file. A nested
    // BEGIN names both lines. Once a block has a TITLE, the message also names the spectrum by it,
    // as 'x' in "bad peak".
    const FaultCase cases[] = {
        {"unclosed block", "BEGIN IONS\nTITLE=a\n100 5\n", "line 1: BEGIN IONS without END IONS"},
        {"END without BEGIN", "BEGIN IONS\nEND IONS\nEND IONS\n", "line 3: END IONS without BEGIN IONS"},
        {"nested BEGIN", "BEGIN IONS\nBEGIN IONS\nEND IONS\n", "line 2: BEGIN IONS inside the block of line 1"},
        {"peak outside a block", "100 5\nBEGIN IONS\nEND IONS\n", "line 1: '100 5' outside a BEGIN IONS block"},
        {"bad peak", "BEGIN IONS\nTITLE=x\n100 5\n101 five\nEND IONS\n",
         "line 4, spectrum 'x': 'five' is not a number"},
        {"one number", "BEGIN IONS\n100\nEND IONS\n", "line 2: expected m/z and intensity, found '100'"},
        {"negative intensity", "BEGIN IONS\n100 -5\nEND IONS\n", "line 2: intensity -5 is negative"},
        {"NaN m/z", "BEGIN IONS\n+nan 5\nEND IONS\n", "line 2: m/z nan is not a finite number"},
        {"bad PEPMASS", "BEGIN IONS\nPEPMASS=abc\nEND IONS\n", "line 2: PEPMASS 'abc' is not a number of at least 0"},
        {"bad CHARGE", "BEGIN IONS\nCHARGE=two\nEND IONS\n", "line 2: CHARGE 'two' is not a charge"},
        {"bad SCANS", "BEGIN IONS\nSCANS=x7\nEND IONS\n", "line 2: SCANS 'x7' is not a scan number"},
        {"stray text", "BEGIN IONS\nhello\nEND IONS\n", "line 2: neither a peak nor KEY=value: 'hello'"},
    };
    // One scratch directory; each case overwrites fault.mgf in it.
    CScratchDir dir;
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.Write("fault.mgf", c.text);
        try {
            CSpectrumFile file(path);
            // The format check makes sure the error comes from the MGF reader and not from another
            // format's.
            ASSERT_EQ(file.Format(), SpectrumFormat::Mgf);
            file.ReadAll();
            // ADD_FAILURE, unlike FAIL, does not return, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const SpectrumReadError& error) {
            // The path is quoted and followed by a comma before the line text.
            EXPECT_EQ(std::string(error.what()), "'" + path.string() + "', " + c.message);
        }
    }
}

// A file without blocks reads as MGF only when asked for: it has no BEGIN IONS line.
TEST(MgfReader, NoBlockIsAnError)
{
    CScratchDir dir;
    // A CHARGE line and a comment, but no BEGIN IONS; calling ReadMgf directly skips format
    // detection.
    const auto path = dir.Write("none.mgf", "CHARGE=2+\n# nothing else\n");
    // A sink that wants and accepts everything, so only the missing block can cause the error.
    struct Nothing : SpectrumSink {
        SpectrumWant Want(const SpectrumInfo&) override { return SpectrumWant::All; }
        bool Take(Spectrum&&) override { return true; }
    } sink;
    try {
        ReadMgf(path, sink);
        FAIL() << "no error";
    } catch (const SpectrumReadError& error) {
        // A whole-file fault has no line, so a colon follows the path instead of a comma.
        EXPECT_EQ(std::string(error.what()), "'" + path.string() + "': no BEGIN IONS ... END IONS block");
    }
}

} // namespace
