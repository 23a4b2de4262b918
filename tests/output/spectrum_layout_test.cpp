#include "chem/model.h"
#include "output/drawing_layout.h"
#include "output/label_contrast.h"
#include "output/model_drawing.h"
#include "output/spectrum_style.h"
#include "tests/output/output_testing.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <string>
#include <vector>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// WCAG 2 contrast ratio, written out here from the definition: sRGB channels
// linearised, luminance 0.2126 R + 0.7152 G + 0.0722 B, (L1 + 0.05) / (L2 + 0.05).
double WcagRatio(const QColor& a, const QColor& b)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](const QColor& c) {
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The rows of one run with H+ (and Na+), charges 1 to chargeTo, and its formulas.
struct Run {
    CResultTable rows;
    std::string typedFormula;
    std::string formula;
};

Run Calculated(const std::string& formula, bool withSodium, const std::string& chargeTo)
{
    CModel model;
    model.m_strFormula = formula;
    model.m_nRadioPos = 0;
    model.m_bHplusCheck = 1;
    model.m_bNaplusCheck = withSodium ? 1 : 0;
    model.m_strChargeFrom.assign(1, '1'); // not from a literal: GCC 12 warns wrongly (-Wrestrict)
    model.m_strChargeTo = chargeTo;
    model.RunCalculation();
    return {model.m_listResults, model.m_strTypedFormula, model.m_strFormula};
}

} // namespace

class SpectrumLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void pageTextsWholeApartAndClearOfPeaks_data();
    void pageTextsWholeApartAndClearOfPeaks();
    void labelShadesReadOnTheirBackground_data();
    void labelShadesReadOnTheirBackground();
};

void SpectrumLayoutTest::pageTextsWholeApartAndClearOfPeaks_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("withSodium");
    QTest::addColumn<QString>("chargeTo");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<bool>("rescaled");
    const QSize sizes[] = {QSize(800, 600), QSize(1600, 900), QSize(2560, 1440)};
    for (const QSize& size : sizes) {
        const QByteArray at = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
        QTest::newRow("insulin H+ 1-6, " + at) << "C257H383N65O77S6" << false << "6" << size << 96 << false;
        QTest::newRow("CuSO4.5H2O H+ Na+, " + at) << "CuSO4.5H2O" << true << "1" << size << 96 << false;
    }
    // A printed A4 page at 600 dpi, the rescaled note on it.
    QTest::newRow("insulin H+ 1-6, print") << "C257H383N65O77S6" << false << "6" << QSize(4760, 6817) << 600 << true;
    QTest::newRow("CuSO4.5H2O H+ Na+, print") << "CuSO4.5H2O" << true << "1" << QSize(4760, 6817) << 600 << true;
}

void SpectrumLayoutTest::pageTextsWholeApartAndClearOfPeaks()
{
    QFETCH(QString, formula);
    QFETCH(bool, withSodium);
    QFETCH(QString, chargeTo);
    QFETCH(QSize, page);
    QFETCH(int, dpiY);
    QFETCH(bool, rescaled);
    const Run run = Calculated(formula.toStdString(), withSodium, chargeTo.toStdString());
    const CResultTable& rows = run.rows;
    QVERIFY(rows.GetItemCount() > 2);
    int basePeaks = 0;
    for (int r = 0; r < rows.GetItemCount(); ++r) {
        basePeaks += rows.Intensity(r) == 100.0 ? 1 : 0;
    }
    // One base peak per ion: six charges, or two adducts.
    QCOMPARE(basePeaks, withSodium ? 2 : 6);

    QImage image(100, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    ModelDrawing drawing{&rows, run.typedFormula, run.formula, SpectrumStyle(), kShownSpectrumLeft};
    drawing.style.logFont.lfHeight = 10; // the size whose last m/z label ran into "m/z"
    drawing.rescaled = rescaled;
    SpectrumScales scales;
    DrawingLayout layout;
    DrawModel(painter, page, dpiY, drawing, scales, &layout);
    painter.end();

    std::vector<QRect> texts = layout.tickLabels;
    texts.insert(texts.end(), layout.labels.begin(), layout.labels.end());
    // 0 to 100 by 10, "m/z" and at least a first and a last m/z label.
    QVERIFY(layout.tickLabels.size() >= 14);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        QVERIFY2(layout.area.contains(texts[i]), qPrintable(QString("text %1 leaves the page").arg(i)));
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            QVERIFY2(!texts[i].intersects(texts[j]), qPrintable(QString("texts %1 and %2 overlap").arg(i).arg(j)));
        }
        for (const QRect& peak : layout.peaks) {
            QVERIFY2(!peak.intersects(texts[i]), qPrintable(QString("a peak crosses text %1").arg(i)));
        }
    }
    QVERIFY(!layout.peaks.empty());
    for (const QRect& peak : layout.peaks) {
        QVERIFY(peak.left() > layout.intensityAxis.x1());
        QVERIFY(peak.center().x() <= layout.massAxis.x2());
    }
    // Where a picture is wide, labels are not just left out: at least one per base
    // peak stands (a long adduct label over the next series' peaks finds no free line).
    if (dpiY == 96 && page.width() >= 1600) {
        QVERIFY(static_cast<int>(layout.labels.size()) >= basePeaks + (rescaled ? 1 : 0));
    }
}

void SpectrumLayoutTest::labelShadesReadOnTheirBackground_data()
{
    QTest::addColumn<ColorRef>("label");
    QTest::addColumn<ColorRef>("background");
    QTest::addColumn<bool>("kept");
    // 0x00BBGGRR. Lime on the dialog's light grey reads 1.2:1; blue on white 8.59:1.
    QTest::newRow("lime on light grey") << ColorRef{0x00FF00} << ColorRef{0xF0F0F0} << false;
    QTest::newRow("lime on white") << ColorRef{0x00FF00} << ColorRef{0xFFFFFF} << false;
    QTest::newRow("yellow on white") << ColorRef{0x00FFFF} << ColorRef{0xFFFFFF} << false;
    QTest::newRow("blue on white") << ColorRef{0xFF0000} << ColorRef{0xFFFFFF} << true;
    QTest::newRow("black on light grey") << ColorRef{0x000000} << ColorRef{0xF0F0F0} << true;
    QTest::newRow("navy on black") << ColorRef{0x800000} << ColorRef{0x000000} << false;
}

void SpectrumLayoutTest::labelShadesReadOnTheirBackground()
{
    QFETCH(ColorRef, label);
    QFETCH(ColorRef, background);
    QFETCH(bool, kept);
    const QColor before = ToQColor(label);
    const QColor shade = ToQColor(ReadableShade(label, background));
    const QColor ground = ToQColor(background);
    QCOMPARE(WcagRatio(before, ground) >= 3.0, kept);
    QVERIFY2(WcagRatio(shade, ground) >= 3.0, qPrintable(shade.name()));
    if (kept) {
        QCOMPARE(shade, before);
    }
    // A shade of the same colour: the hue stays where there is one.
    if (before.hsvHue() >= 0) {
        QVERIFY(std::abs(shade.hsvHue() - before.hsvHue()) <= 2);
    }
}

QUORVEL_OUTPUT_TEST_MAIN(SpectrumLayoutTest)

#include "spectrum_layout_test.moc"
