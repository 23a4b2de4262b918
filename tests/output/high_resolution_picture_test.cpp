/*
 * Tests the high-resolution drawing. It checks the caption text built from HighResolutionSettings,
 * and where the page renderer (DrawModel) and the screen renderer (PaintSpectrum) place labels and
 * the caption around profile curves. Both renderers paint into a QImage through a RecordingCanvas.
 * Drawn keeps the recorded lines and texts together with the DrawingLayout boxes the renderer
 * reports. LineCrosses rasterises a segment, CurveCrosses applies it to every recorded curve, and
 * TextBox rebuilds a text's box from its anchor and alignment. The label checks compare a drawing
 * without curves to one with them, to show the curve passes where the label first stood.
 */
#include "chem/number_text.h"
#include "output/drawing_layout.h"
#include "output/high_resolution_caption.h"
#include "output/model_drawing.h"
#include "output/profile_trace.h"
#include "output/spectrum_view.h"
#include "tests/output/output_testing.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Lets the settings struct be a QTest data column, which QFETCH needs.
Q_DECLARE_METATYPE(quorvel::HighResolutionSettings)

using namespace quorvel;
using namespace quorvel::testing;

namespace {

constexpr SpectrumRect kFrame{5, 300, 805, 640};
// Page size in pixels; DrawPage renders it at 96 dpi.
const QSize kPage(1000, 600);

// A Gaussian of height 100 and the given sigma at centre, sampled every 0.002 m/z over 4 sigma either side.
ProfileTrace Gaussian(const std::string& label, double centre, double sigma)
{
    ProfileTrace trace{label, {}};
    // The 1e-9 keeps the last sample at +4 sigma despite rounding in the repeated 0.002 steps;
    // sigma 0.25 spans 2.0 m/z, about 1001 samples.
    for (double mz = centre - 4 * sigma; mz <= centre + 4 * sigma + 1e-9; mz += 0.002) {
        const double d = (mz - centre) / sigma;
        // At the centre d is 0 and the height is 100; one sigma away it is 100·e^-0.5, about 60.7.
        trace.points.push_back({mz, 100.0 * std::exp(-0.5 * d * d)});
    }
    return trace;
}

// One ion whose broad curve runs through the line right of its apex, where
// its adduct label would stand.
CResultTable BroadIonRows()
{
    // The columns are adduct, m/z to six decimals, intensity and pattern mark, the same order as
    // the model text's header.
    return MakeRows({{"X+H", "500.000000", "100.000000", "*"}});
}

const std::vector<ProfileTrace>& BroadIonTrace()
{
    // Sigma 0.25 makes the curve wide enough at m/z 500 to pass beside its apex; the vector is
    // static, so every caller shares one copy.
    static const std::vector<ProfileTrace> traces{Gaussian("X+H", 500.0, 0.25)};
    return traces;
}

// What one drawing leaves behind: the layout the renderer reports plus the lines and texts the
// canvas recorded.
struct Drawn {
    DrawingLayout layout;
    std::vector<DrawnLine> lines;
    std::vector<DrawnText> texts;
};

Drawn DrawPage(const CResultTable& rows, std::span<const ProfileTrace> traces, const std::string& caption,
               const std::string& formula = "X", bool rescaled = false, int pen = 1)
{
    QImage image(kPage, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RecordingCanvas canvas(painter);
    SpectrumStyle style;
    style.lineThickness = pen;
    const ModelDrawing model{&rows, formula, formula, style, 0, rescaled, nullptr, traces, caption};
    SpectrumScales scales;
    Drawn drawn;
    // The layout is filled through the last argument; the recorded lines and texts are copied out
    // before the painter and the image go out of scope.
    DrawModel(canvas, kPage, 96, model, scales, &drawn.layout);
    drawn.lines = canvas.lines;
    drawn.texts = canvas.texts;
    return drawn;
}

Drawn DrawScreen(const CResultTable& rows, std::span<const ProfileTrace> traces, const std::string& caption)
{
    // The image extends 20 pixels past the frame's right and bottom, so drawing at the frame's
    // edge is not clipped.
    QImage image(kFrame.right + 20, kFrame.bottom + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RecordingCanvas canvas(painter);
    SpectrumScales scales;
    Drawn drawn;
    // The screen uses the default style, so its pen width is not varied as DrawPage's is.
    PaintSpectrum(canvas, kFrame, rows, SpectrumStyle(), scales, {}, nullptr, nullptr, &drawn.layout, traces, caption);
    drawn.lines = canvas.lines;
    drawn.texts = canvas.texts;
    return drawn;
}

// Whether a line painted from a to b puts a pixel inside box: the line walked
// in quarter-pixel steps, each point rounded to its pixel.
bool LineCrosses(const QPoint& a, const QPoint& b, const QRect& box)
{
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    // Four steps per pixel of length, and at least one, so consecutive points are a quarter pixel
    // apart; a 10-pixel line gives 40 steps and 41 points.
    const int steps = std::max(1, static_cast<int>(std::ceil(length * 4)));
    for (int k = 0; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        // lround rounds halves away from zero, so a point at x = 2.5 counts as pixel 3.
        const QPoint p(static_cast<int>(std::lround(a.x() + (b.x() - a.x()) * t)),
                       static_cast<int>(std::lround(a.y() + (b.y() - a.y()) * t)));
        if (box.contains(p))
            return true;
    }
    return false;
}

bool CurveCrosses(const std::vector<QPolygon>& curves, const QRect& box)
{
    for (const QPolygon& curve : curves) {
        // Starts at 1 so each segment joins point k-1 to point k; a curve with one point has no
        // segments and crosses nothing.
        for (qsizetype k = 1; k < curve.size(); ++k) {
            if (LineCrosses(curve[k - 1], curve[k], box))
                return true;
        }
    }
    return false;
}

// The lines drawn in the curve's colour that are not vertical: the curve's
// own strokes (peaks are vertical).
std::vector<DrawnLine> SlopedLines(const std::vector<DrawnLine>& lines)
{
    std::vector<DrawnLine> sloped;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(sloped), [](const DrawnLine& line) {
        // Peaks are vertical lines in the same colour, so dropping vertical lines leaves the
        // curve's strokes, and the colour test drops axes and other lines.
        return !line.Vertical() && line.color == ToQColor(SpectrumStyle().penColors[kIon0]);
    });
    return sloped;
}

// The box of the drawn text, found by its text.
QRect TextBox(const std::vector<DrawnText>& texts, const std::string& text)
{
    const DrawnText* drawn = RecordingCanvas::Find(texts, text);
    // A text that was not drawn gives an empty rectangle, and the checks read that as missing.
    if (drawn == nullptr)
        return {};
    // A centre-top text is anchored at its top middle, so its left edge lies half its width left
    // of the anchor; any other alignment is taken as anchored at the left.
    const int left = drawn->align == CGdiCanvas::kCenterTop ? drawn->at.x() - drawn->extent.width() / 2 : drawn->at.x();
    return QRect(QPoint(left, drawn->at.y()), drawn->extent);
}

void CheckLabelsOffTheCurve(const Drawn& plain, const Drawn& traced)
{
    // Without the curve the adduct label stands where the curve passes.
    const QRect plainAdduct = TextBox(plain.texts, "X+H");
    QVERIFY(!plainAdduct.isEmpty());
    QVERIFY(!traced.layout.curves.empty());
    // Proves the setup matters: if the curve missed the label's first place, the checks below
    // would pass even if no label had moved.
    QVERIFY2(CurveCrosses(traced.layout.curves, plainAdduct), "the curve misses the label's first place");
    // With it, both labels are drawn and no curve pixel falls in either.
    for (const char* text : {"500.0000", "X+H"}) {
        const QRect box = TextBox(traced.texts, text);
        QVERIFY2(!box.isEmpty(), text);
        QVERIFY2(!CurveCrosses(traced.layout.curves, box), text);
        // The painted strokes are checked too, not only the curves the layout reports.
        for (const DrawnLine& line : SlopedLines(traced.lines))
            QVERIFY2(!LineCrosses(line.from, line.to, box), text);
    }
    // Every label box the layout reports must stay off the curve, not only the two found by their
    // text.
    for (const QRect& label : traced.layout.labels)
        QVERIFY(!CurveCrosses(traced.layout.curves, label));
}

// The caption is whole inside the drawing and apart from every other text, peak and curve.
void CheckCaptionApart(const Drawn& drawn, const std::string& caption)
{
    const QRect box = TextBox(drawn.texts, caption);
    QVERIFY2(!box.isEmpty(), caption.c_str());
    // The caption box the layout reports must equal the box rebuilt from the drawn text.
    QCOMPARE(drawn.layout.caption, box);
    QVERIFY(drawn.layout.area.contains(box));
    std::vector<QRect> others = drawn.layout.tickLabels;
    others.insert(others.end(), drawn.layout.titles.begin(), drawn.layout.titles.end());
    others.insert(others.end(), drawn.layout.peaks.begin(), drawn.layout.peaks.end());
    for (const QRect& label : drawn.layout.labels) {
        // The caption is among the layout's labels, so its own box is skipped.
        if (label != box)
            others.push_back(label);
    }
    for (const QRect& other : others)
        QVERIFY2(!other.intersects(box), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(other.left())
                                                        .arg(other.top())
                                                        .arg(other.width())
                                                        .arg(other.height())));
    QVERIFY(!CurveCrosses(drawn.layout.curves, box));
}

HighResolutionSettings Settings(PatternMode mode, Analyzer analyzer, double r, double referenceMz, double coverage,
                                IsotopeTable isotopes, bool electronMass)
{
    HighResolutionSettings settings;
    settings.mode = mode;
    // Resolution holds the analyzer, the resolving power R and the m/z at which R is quoted.
    settings.resolution = {analyzer, r, referenceMz};
    settings.coverage = coverage;
    settings.isotopes = isotopes;
    settings.electronMass = electronMass;
    return settings;
}

} // namespace

class HighResolutionPictureTest : public QObject {
    Q_OBJECT

private slots:
    void captionNamesModeAndTable_data();
    void captionNamesModeAndTable();
    void pageLabelsKeepOffTheCurve();
    void screenLabelsKeepOffTheCurve();
    void massLabelsStayByTheirPeaks_data();
    void massLabelsStayByTheirPeaks();
    void pageCaptionStandsApart_data();
    void pageCaptionStandsApart();
    void screenCaptionStandsApart_data();
    void screenCaptionStandsApart();
};

void HighResolutionPictureTest::captionNamesModeAndTable_data()
{
    QTest::addColumn<HighResolutionSettings>("settings");
    QTest::addColumn<QString>("caption");
    using enum PatternMode;
    using enum Analyzer;
    using enum IsotopeTable;
    // Unit mode with the classic table gets no caption at all.
    QTest::newRow("unit") << Settings(kUnit, kOrbitrap, 1e5, 200, 0.999, kClassic, true) << "";
    QTest::newRow("orbitrap") << Settings(kProfile, kOrbitrap, 1e5, 200, 0.999, kCurrent, true)
                              << "Profile, R = 100,000 @ m/z 200 (Orbitrap), current isotopes";
    QTest::newRow("orbitrap 10k") << Settings(kProfile, kOrbitrap, 1e4, 200, 0.999, kCurrent, true)
                                  << "Profile, R = 10,000 @ m/z 200 (Orbitrap), current isotopes";
    QTest::newRow("ft-icr, classic") << Settings(kProfile, kFticr, 1e6, 400, 0.999, kClassic, true)
                                     << "Profile, R = 1,000,000 @ m/z 400 (FT-ICR), classic isotopes";
    // A fractional m/z keeps its decimals, while R gets thousands separators.
    QTest::newRow("tof, fractional m/z") << Settings(kProfile, kTof, 25000, 1000.5, 0.999, kCurrent, true)
                                         << "Profile, R = 25,000 @ m/z 1000.5 (TOF), current isotopes";
    QTest::newRow("small R") << Settings(kProfile, kTof, 500, 200, 0.999, kCurrent, true)
                             << "Profile, R = 500 @ m/z 200 (TOF), current isotopes";
    // A fractional R keeps its .5 after the separators.
    QTest::newRow("fractional R") << Settings(kProfile, kOrbitrap, 12345.5, 200, 0.999, kCurrent, true)
                                  << "Profile, R = 12,345.5 @ m/z 200 (Orbitrap), current isotopes";
    QTest::newRow("profile, no electron mass")
        << Settings(kProfile, kOrbitrap, 7e4, 200, 0.999, kCurrent, false)
        << "Profile, R = 70,000 @ m/z 200 (Orbitrap), current isotopes, electron mass not corrected";
    QTest::newRow("fine") << Settings(kFine, kOrbitrap, 1e5, 200, 0.999, kCurrent, true)
                          << "Fine structure, 99.9 % coverage, current isotopes";
    QTest::newRow("fine 0.9999, classic, no electron mass")
        << Settings(kFine, kFticr, 1e5, 200, 0.9999, kClassic, false)
        << "Fine structure, 99.99 % coverage, classic isotopes, electron mass not corrected";
    QTest::newRow("fine 0.5") << Settings(kFine, kTof, 1e5, 200, 0.5, kCurrent, true)
                              << "Fine structure, 50 % coverage, current isotopes";
    HighResolutionSettings threshold = Settings(kFine, kOrbitrap, 1e5, 200, 0.999, kCurrent, true);
    // A relative threshold replaces the coverage text: 1e-4 reads as 0.01 % of the highest peak.
    threshold.relativeThreshold = 1e-4;
    QTest::newRow("fine to a threshold") << threshold
                                         << "Fine structure, peaks down to 0.01 % of the highest, current isotopes";
}

void HighResolutionPictureTest::captionNamesModeAndTable()
{
    QFETCH(HighResolutionSettings, settings);
    QFETCH(QString, caption);
    QCOMPARE(QString::fromStdString(HighResolutionCaption(settings)), caption);
    // A unit run names its table only when it is not the classic one.
    QCOMPARE(UnitResolutionCaption(IsotopeTable::kClassic), std::string());
    QCOMPARE(UnitResolutionCaption(IsotopeTable::kCurrent), std::string("Unit resolution, current isotopes"));
}

void HighResolutionPictureTest::pageLabelsKeepOffTheCurve()
{
    const CResultTable rows = BroadIonRows();
    CheckLabelsOffTheCurve(DrawPage(rows, {}, ""), DrawPage(rows, BroadIonTrace(), ""));
}

void HighResolutionPictureTest::screenLabelsKeepOffTheCurve()
{
    const CResultTable rows = BroadIonRows();
    CheckLabelsOffTheCurve(DrawScreen(rows, {}, ""), DrawScreen(rows, BroadIonTrace(), ""));
}

void HighResolutionPictureTest::massLabelsStayByTheirPeaks_data()
{
    QTest::addColumn<int>("pen");
    QTest::addColumn<bool>("crowded");
    QTest::newRow("pen 1") << 1 << false;
    QTest::newRow("pen 2") << 2 << false;
    QTest::newRow("pen 3") << 3 << false;
    QTest::newRow("pen 2, crowded") << 2 << true;
}

void HighResolutionPictureTest::massLabelsStayByTheirPeaks()
{
    QFETCH(int, pen);
    QFETCH(bool, crowded);
    // Crowded: eight narrow ions 0.2 apart, far closer than their labels are
    // wide; a label that finds no place by its peak is left out, not carried off.
    CResultTable rows = BroadIonRows();
    std::vector<ProfileTrace> traces = BroadIonTrace();
    if (crowded) {
        rows = CResultTable();
        traces.clear();
        for (int k = 0; k < 8; ++k) {
            const double mz = 500.0 + 0.2 * k;
            const std::string label = "X" + std::to_string(k) + "+H";
            // Each row gets an adduct, an m/z to six decimals, intensity 100 and the pattern mark,
            // as in BroadIonRows.
            const int row = rows.InsertItem(rows.GetItemCount(), label);
            rows.SetItemText(row, 1, FormatFixed(mz, 6));
            rows.SetItemText(row, 2, "100.000000");
            rows.SetItemText(row, 3, "*");
            // Sigma 0.005 keeps the curves narrow, so the crowding comes from the labels and not
            // from the curves.
            traces.push_back(Gaussian(label, mz, 0.005));
        }
    }
    const Drawn drawn = DrawPage(rows, traces, "", "X", false, pen);
    int shown = 0;
    for (int r = 0; r < rows.GetItemCount(); ++r) {
        // The mass label is found by its expected text, the m/z with four decimals; a label that
        // was left out has an empty box and is not counted.
        const std::string mass = FormatFixed(rows.Mz(r), 4, 4);
        const QRect box = TextBox(drawn.texts, mass);
        if (box.isEmpty())
            continue;
        ++shown;
        QVERIFY2(!CurveCrosses(drawn.layout.curves, box), mass.c_str());
        // The peak's line: its band is pen wide, from x - pen / 2.
        const QRect band = drawn.layout.peaks[static_cast<std::size_t>(r)];
        // With pen 3 the band starts at x - 1, so x is the left edge plus 1; with pen 1, x is the
        // band's left edge.
        const int x = band.left() + pen / 2;
        const int centre = box.left() + box.width() / 2;
        if (crowded) // from centred over the peak to starting just right of it
            QVERIFY2(box.left() >= x - box.width() / 2 - 1 && box.left() <= x + pen + 2, mass.c_str());
        else // the apex only touches the line under the label: centred
            QVERIFY2(std::abs(centre - x) <= 1, mass.c_str());
    }
    // At least one mass label must be drawn, and when crowded at least one must be left out.
    QVERIFY(shown >= 1);
    if (crowded)
        QVERIFY(shown < rows.GetItemCount());
}

void HighResolutionPictureTest::pageCaptionStandsApart_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("rescaled");
    QTest::addColumn<int>("line"); // the title line the caption takes
    QTest::newRow("short formula") << "X" << false << 2;
    QTest::newRow("rescaled") << "X" << true << 2;
    // The formula's line is full: the caption goes up to the title's, then the top line.
    QTest::newRow("long formula") << QString(60, 'C') << false << 0;
}

void HighResolutionPictureTest::pageCaptionStandsApart()
{
    QFETCH(QString, formula);
    QFETCH(bool, rescaled);
    QFETCH(int, line);
    const std::string caption = "Profile, R = 100,000 @ m/z 200 (Orbitrap), current isotopes";
    const Drawn drawn = DrawPage(BroadIonRows(), BroadIonTrace(), caption, formula.toStdString(), rescaled);
    CheckCaptionApart(drawn, caption);
    QCOMPARE(drawn.layout.caption.top(), line * drawn.layout.titles.front().height());
    // The caption must end above the intensity axis's y2 end.
    QVERIFY(drawn.layout.caption.bottom() < drawn.layout.intensityAxis.y2());
}

void HighResolutionPictureTest::screenCaptionStandsApart_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("profile");
    QTest::newRow("profile") << "Profile, R = 10,000 @ m/z 200 (Orbitrap), current isotopes" << true;
    QTest::newRow("fine") << "Fine structure, 99.9 % coverage, current isotopes" << false;
}

void HighResolutionPictureTest::screenCaptionStandsApart()
{
    QFETCH(QString, caption);
    QFETCH(bool, profile);
    // Two ions: the first's labels stand near the axis's left end.
    const CResultTable rows =
        MakeRows({{"X+H", "500.000000", "100.000000", "*"}, {"X+Na", "501.000000", "100.000000", "*"}});
    const std::vector<ProfileTrace> traces{Gaussian("X+H", 500.0, 0.25), Gaussian("X+Na", 501.0, 0.25)};
    // The fine row passes no traces, so the caption is placed among peaks only.
    const Drawn drawn = DrawScreen(
        rows, profile ? std::span<const ProfileTrace>(traces) : std::span<const ProfileTrace>(), caption.toStdString());
    CheckCaptionApart(drawn, caption.toStdString());
    // The caption must start right of the intensity axis, where it cannot cover the first ion's
    // labels near the axis's left end.
    QVERIFY(drawn.layout.caption.left() > drawn.layout.intensityAxis.x1());
}

QUORVEL_OUTPUT_TEST_MAIN(HighResolutionPictureTest)

#include "high_resolution_picture_test.moc"
