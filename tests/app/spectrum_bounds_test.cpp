/*
 * Checks that spectrum drawing settings are bounded before they reach the screen. A data-driven
 * case passes stored line thickness and font sizes through ScreenBounded. It expects the thickness
 * capped at kMaxScreenLineThickness and the font height and width clamped to plus or minus
 * kMaxScreenFontPixels. An end-to-end case writes a settings file, opens the real dialog and
 * calculates benzene. It then compares the pixels outside the spectrum rectangle between usual and
 * extreme settings. init deletes the settings file before every test function, so each case sees
 * only what it writes.
 */
#include "app/spectrum_bounds.h"
#include "tests/app/test_support.h"

#include <QImage>
#include <QTest>

using namespace quorvel;

namespace {

// The dialog drawn after a calculation, with what is outside the spectrum area painted over in one colour.
QImage OutsideTheSpectrum(const std::string& settings)
{
    WriteIni(settings);
    CTestModelDlg dlg;
    dlg.resize(800, 600);
    dlg.Open();
    Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C6H6"));
    Button(dlg, model_id::kPositive)->setChecked(true);
    Button(dlg, model_id::kHplus)->setChecked(true);
    Click(dlg, model_id::kCalculate);
    QImage image = dlg.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The spectrum rectangle is painted black, and the loops stop at the image's own height and
    // width, so a rectangle reaching past the grab writes no pixel outside the image.
    const SpectrumRect& r = dlg.m_rcSpectrum;
    for (int y = r.top; y < std::min(r.bottom, image.height()); ++y)
        for (int x = r.left; x < std::min(r.right, image.width()); ++x)
            image.setPixel(x, y, 0);
    return image;
}

} // namespace

class SpectrumBoundsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function, so no settings file from an earlier case
    // carries over.
    void init() { RemoveIni(); }

    void boundedTable_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("drawn");
        QTest::newRow("usual") << 2 << 2;
        QTest::newRow("one pixel") << 0 << 0;
        // Values at or below zero are expected back unchanged: only the upper end is capped.
        QTest::newRow("negative") << -5 << -5;
        QTest::newRow("at the bound") << kMaxScreenLineThickness << kMaxScreenLineThickness;
        // INT_MAX thickness is cut to the cap, and its negation -2147483647 stays within int, so
        // the width column cannot overflow.
        QTest::newRow("largest int") << 2147483647 << kMaxScreenLineThickness;
    }

    void boundedTable()
    {
        QFETCH(int, stored);
        QFETCH(int, drawn);
        SpectrumStyle style;
        style.lineThickness = stored;
        style.logFont.lfHeight = stored;
        style.logFont.lfWidth = -stored;
        const SpectrumStyle bounded = ScreenBounded(style);
        QCOMPARE(bounded.lineThickness, drawn);
        // The font expectation is computed rather than tabulated: the stored value clamped into
        // [-kMaxScreenFontPixels, kMaxScreenFontPixels], so INT_MAX gives kMaxScreenFontPixels.
        QCOMPARE(bounded.logFont.lfHeight, std::clamp(stored, -kMaxScreenFontPixels, kMaxScreenFontPixels));
        QCOMPARE(bounded.logFont.lfWidth, std::clamp(-stored, -kMaxScreenFontPixels, kMaxScreenFontPixels));
    }

    void hugeSettingsNeverPaintOutsideTheSpectrum()
    {
        const QImage usual = OutsideTheSpectrum("[QUORVEL]\nLineThickness=2\n");
        const std::string huge = "[QUORVEL]\nLineThickness=2147483647\nFont height=2147483647\n"
                                 "Font width=-2147483648\n";
        const QImage hostile = OutsideTheSpectrum(huge);
        // Equal sizes and equal pixels mean the extreme settings changed nothing outside the
        // spectrum area.
        QCOMPARE(hostile.size(), usual.size());
        QVERIFY(hostile == usual);
        // The file keeps what it held.
        QCOMPARE(ReadIni(), huge);
    }
};

QUORVEL_APP_TEST_MAIN(SpectrumBoundsTest)
#include "spectrum_bounds_test.moc"
