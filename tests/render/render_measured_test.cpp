/*
 * Runs quorvel-render as a separate process with a measured spectrum. An overlay picture must gain
 * grey #a0a0a0 sticks and a score text that a plain picture lacks, and a mirrored choice stored in
 * the settings file must give a PNG byte-identical to one drawn with --mirrored. Faulty files and
 * measured options given the wrong way must end with status 2 and leave no picture. The overlay
 * test reads a BSA digest mzML file from the system's documentation folder and is skipped when
 * that file is absent.
 */
#include "tests/support/process_run.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using quorvel::testing::ReadFile;
using quorvel::testing::ShellQuoted;
using quorvel::testing::WriteFile;

// Debian's python-pymzml-doc: an LTQ Orbitrap XL BSA digest.
const std::string kBsa1 = "/usr/share/doc/python3-pymzml/tests/data/BSA1.mzML.gz";

// YLYEIAR: Y2 L E I A R residues C44H64N10O11 and water, as [M+2H]2+; m/z 464.2504 with the electrons taken off.
const std::vector<std::string> kYlyeiar = {"--positive", "--adducts",       "H+",          "--charge",
                                           "2",          "--electron-mass", "C44H66N10O12"};

// Takes args by value, so the caller's list is left as it was and calls can be nested.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class RenderMeasured : public ::testing::Test {
protected:
    // Removes any folder left by an earlier run before creating it, so every test starts from an
    // empty folder.
    void SetUp() override
    {
        dir = quorvel::testing::TestFolder("quorvel-render-measured-");
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Unsets DISPLAY so the program must draw without a display, and points XDG_CONFIG_HOME at
    // dir/config so only a settings file the test writes there is read.
    quorvel::testing::ProcessResult Render(const std::vector<std::string>& args)
    {
        return quorvel::testing::RunCommand("env -u DISPLAY XDG_CONFIG_HOME=" + ShellQuoted((dir / "config").string()) +
                                                " " + ShellQuoted(QUORVEL_RENDER_PATH),
                                            args, dir);
    }

    fs::path dir;
};

// The overlay's grey sticks and the ion's score join the picture; without
// --measured the picture is the one quorvel-render always drew.
TEST_F(RenderMeasured, ThePictureShowsTheMeasuredSticksAndTheScore)
{
    if (!fs::exists(kBsa1))
        GTEST_SKIP() << "python-pymzml-doc is not installed";
    const fs::path plain = dir / "plain.svg";
    const fs::path overlay = dir / "overlay.svg";
    // The plain run is the baseline: it must hold no grey, so the grey in the overlay can only
    // come from --measured.
    ASSERT_EQ(Render(With(kYlyeiar, {"--picture", plain.string()})).status, 0);
    const auto run = Render(With(kYlyeiar, {"--measured", kBsa1, "--best-scan", "--picture", overlay.string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = ReadFile(overlay);
    EXPECT_TRUE(Contains(svg, "score ")) << "no score in the picture";
    EXPECT_TRUE(Contains(svg, "#a0a0a0")) << "no grey sticks in the picture";
    EXPECT_FALSE(Contains(ReadFile(plain), "#a0a0a0"));

    const fs::path png = dir / "overlay.png";
    // The reference PNG names the scan and size explicitly, so the settings run below differs from
    // it only in how mirroring is asked for.
    ASSERT_EQ(Render(With(kYlyeiar, {"--measured", kBsa1, "--scan", "1481", "--mirrored", "--size", "1000x700",
                                     "--picture", png.string()}))
                  .status,
              0);
    // The desktop's mirrored choice in the settings file does what --mirrored does.
    fs::create_directories(dir / "config" / "quorvel");
    // The key sits in the QUORVEL section of quorvel/quorvel.ini under the redirected settings
    // folder, the file the program reads its settings from.
    WriteFile(dir / "config" / "quorvel" / "quorvel.ini", "[QUORVEL]\nMeasuredMirrored=1\n");
    const fs::path fromSettings = dir / "settings.png";
    ASSERT_EQ(Render(With(kYlyeiar, {"--measured", kBsa1, "--scan", "1481", "--size", "1000x700", "--picture",
                                     fromSettings.string()}))
                  .status,
              0);
    EXPECT_EQ(ReadFile(fromSettings), ReadFile(png));
    const QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull());
    // Counts pixels of exactly 0xA0A0A0; a single one shows that the raster, and not only the SVG,
    // carries the sticks.
    int grey = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            grey += image.pixelColor(x, y) == QColor(0xA0, 0xA0, 0xA0) ? 1 : 0;
    }
    EXPECT_GT(grey, 0);
}

// File faults name the file and end with status 2, writing nothing; the
// measured options are usage errors without --measured.
TEST_F(RenderMeasured, FaultsAndUsageErrors)
{
    const fs::path picture = dir / "p.svg";
    // Each fault is checked with the picture path unused before, so its absence shows nothing was
    // written.
    const auto missing = Render(With(kYlyeiar, {"--measured", "absent.mzML", "--picture", picture.string()}));
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(Contains(missing.err, "absent.mzML")) << missing.err;
    EXPECT_FALSE(fs::exists(picture));

    const std::string badFile = (dir / "bad.txt").string();
    WriteFile(badFile, "464.25\t100\n465.25\tmany\n");
    const auto bad = Render(With(kYlyeiar, {"--measured", badFile, "--picture", picture.string()}));
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(Contains(bad.err, "bad.txt") && Contains(bad.err, "line 2")) << bad.err;
    EXPECT_FALSE(fs::exists(picture));

    // The first three need --measured and are given without it; the last two pair it with a
    // tolerance that is not a number and with both --scan and --index.
    for (const std::vector<std::string>& words : {std::vector<std::string>{"--tolerance", "5ppm"},
                                                  {"--scan", "3"},
                                                  {"--mirrored"},
                                                  {"--measured", "bad.txt", "--tolerance", "five"},
                                                  {"--measured", "bad.txt", "--scan", "1", "--index", "2"}}) {
        const auto usage = Render(With(With(kYlyeiar, words), {"--picture", picture.string()}));
        EXPECT_EQ(usage.status, 2) << words.front();
        EXPECT_FALSE(fs::exists(picture));
    }
    // Also with --print-table as the only output, --measured with the faulty file ends with status
    // 2.
    const auto table = Render(With(kYlyeiar, {"--measured", "bad.txt", "--print-table", (dir / "t.pdf").string()}));
    EXPECT_EQ(table.status, 2);
}

} // namespace
