#include "chem/model.h"
#include "output/drawing_layout.h"
#include "output/label_contrast.h"
#include "output/model_drawing.h"
#include "output/spectrum_style.h"
#include "output/spectrum_view.h"
#include "tests/output/output_testing.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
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

// The smallest m/z of a base peak: the highest charge's ion.
double FirstBasePeak(const CResultTable& rows)
{
    double first = 0.0;
    for (int r = 0; r < rows.GetItemCount(); ++r) {
        if (rows.Intensity(r) == 100.0 && (first == 0.0 || rows.Mz(r) < first)) {
            first = rows.Mz(r);
        }
    }
    return first;
}

// Every text of a layout whole inside its area, none on another, no peak through one.
void CheckTextsApart(const DrawingLayout& layout)
{
    std::vector<QRect> texts = layout.tickLabels;
    texts.insert(texts.end(), layout.labels.begin(), layout.labels.end());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        QVERIFY2(layout.area.contains(texts[i]), qPrintable(QString("text %1 leaves the frame").arg(i)));
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            QVERIFY2(!texts[i].intersects(texts[j]), qPrintable(QString("texts %1 and %2 overlap").arg(i).arg(j)));
        }
        for (const QRect& peak : layout.peaks) {
            QVERIFY2(!peak.intersects(texts[i]), qPrintable(QString("a peak crosses text %1").arg(i)));
        }
    }
}

} // namespace

class SpectrumLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void pageTextsWholeApartAndClearOfPeaks_data();
    void pageTextsWholeApartAndClearOfPeaks();
    void labelShadesReadOnTheirBackground_data();
    void labelShadesReadOnTheirBackground();
    void screenTextsWholeAndApart_data();
    void screenTextsWholeAndApart();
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

void SpectrumLayoutTest::screenTextsWholeAndApart_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("height"); // as the settings store it: < 0 character height, > 0 cell
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<double>("zoomWidth"); // about insulin 6+'s base peak; 0: the whole run
    QTest::addColumn<bool>("everyIntensityLabel");
    struct Font {
        const char* name;
        const char* face;
        int height;
        int width;
        int weight;
        bool roomy; // all eleven intensity labels fit 300 pixels of height
    };
    const Font fonts[] = {{"default", "Times New Roman", 10, 10, 200, true},
                          {"10 pt", "DejaVu Sans", -13, 0, 400, true},
                          {"bold 18 px", "DejaVu Sans", -18, 0, 700, true},
                          {"wide mono", "Liberation Mono", 16, 14, 400, true},
                          {"largest", "Liberation Sans", 72, 0, 400, false}};
    for (const Font& font : fonts) {
        for (const int frameWidth : {400, 800, 1600}) {
            for (const double zoom : {0.0, 7.0, 0.6, 0.01}) {
                const QByteArray name = QByteArray(font.name) + ", " + QByteArray::number(frameWidth) + " wide, zoom " +
                                        QByteArray::number(zoom);
                QTest::newRow(name.constData())
                    << font.face << font.height << font.width << font.weight << frameWidth << zoom << font.roomy;
            }
        }
    }
}

void SpectrumLayoutTest::screenTextsWholeAndApart()
{
    QFETCH(QString, face);
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(int, weight);
    QFETCH(int, frameWidth);
    QFETCH(double, zoomWidth);
    QFETCH(bool, everyIntensityLabel);
    static const Run insulin = Calculated("C257H383N65O77S6", false, "6");
    SpectrumStyle style;
    style.logFont.lfFaceName = face.toStdString();
    style.logFont.lfHeight = height;
    style.logFont.lfWidth = width;
    style.logFont.lfWeight = weight;
    SpectrumFocus focus;
    if (zoomWidth > 0.0) {
        const double middle = FirstBasePeak(insulin.rows);
        focus.zoom = MassWindow{middle - zoomWidth / 2, middle + zoomWidth / 2};
    }
    const SpectrumRect frame{5, 300, 5 + frameWidth, 600};
    QImage image(frame.right + 20, frame.bottom + 20, QImage::Format_RGB32);
    QPainter painter(&image);
    testing::RecordingCanvas canvas(painter);
    SpectrumScales scales;
    DrawingLayout layout;
    PaintSpectrum(canvas, frame, insulin.rows, style, scales, focus, nullptr, nullptr, &layout);
    painter.end();

    CheckTextsApart(layout);
    // The axes stand left of and under every peak.
    QVERIFY(!layout.peaks.empty());
    for (const QRect& peak : layout.peaks) {
        QVERIFY(peak.left() > layout.intensityAxis.x1() - 2);
        QVERIFY(peak.bottom() <= layout.massAxis.y1());
    }
    const auto drawn = [&canvas](const std::string& text) {
        return testing::RecordingCanvas::Find(canvas.texts, text) != nullptr;
    };
    QVERIFY(drawn("m/z"));
    QVERIFY(drawn("0"));
    if (everyIntensityLabel) {
        for (int j = 1; j <= 10; ++j) {
            QVERIFY2(drawn(std::to_string(10 * j)), qPrintable(QString::number(10 * j)));
        }
    }
    // At least two m/z labels, with the decimals a zoom's step needs: "969.0" under 0.6 m/z.
    const int decimals = zoomWidth == 0.0 || zoomWidth >= 7.0 ? 0 : zoomWidth >= 0.6 ? 1 : 3;
    int massLabels = 0;
    for (const testing::DrawnText& text : canvas.texts) {
        const std::size_t point = text.text.find('.');
        const bool isTick = text.at.y() > layout.massAxis.y1() && text.text != "m/z";
        if (isTick) {
            ++massLabels;
            QCOMPARE(point == std::string::npos ? 0 : static_cast<int>(text.text.size() - point - 1), decimals);
        }
    }
    // The largest font's m/z labels are some 200 pixels wide: a 400-pixel frame may hold one.
    if (everyIntensityLabel || frameWidth >= 800) {
        QVERIFY2(massLabels >= 2, qPrintable(QString::number(massLabels)));
    }
}

QUORVEL_OUTPUT_TEST_MAIN(SpectrumLayoutTest)

#include "spectrum_layout_test.moc"
