/*
 * Tests how sampled profile curves are drawn over the stick spectrum, both in the screen view and
 * on a page. Each drawing is recorded twice, once with the traces and once without, through
 * RecordingCanvas. Extra subtracts the plain lines from the traced ones, so only the curve's own
 * segments remain. Those segments are then checked against the axis geometry returned by an
 * untraced drawing. The checks cover where the curve stands, clipping to the frame and to a zoom
 * window, the curve's height after the ion's intensity is rescaled, and the pen colour.
 */
#include "output/model_drawing.h"
#include "output/profile_trace.h"
#include "output/spectrum_view.h"
#include "tests/output/output_testing.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// As in the spectrum view's own figures: a frame whose one-row runs give 95
// pixels per m/z unit from x = 27 (the axis) and 2.6 per percent up from y = 578.
constexpr SpectrumRect kFrame{5, 300, 605, 600};

// A Gaussian of height 100 and the given sigma at centre, sampled every
// 0.001 m/z from first to last.
ProfileTrace Gaussian(const std::string& label, double centre, double sigma, double first, double last)
{
    ProfileTrace trace{label, {}};
    // The 1e-9 slack keeps the last sample even though the repeated additions of 0.001 drift;
    // 499.5 to 500.5 gives about 1001 points.
    for (double mz = first; mz <= last + 1e-9; mz += 0.001) {
        // `d` is the distance in sigmas: at d = 1 the height is about 60.65, and at d = 4 it is
        // about 0.034.
        const double d = (mz - centre) / sigma;
        trace.points.push_back({mz, 100.0 * std::exp(-0.5 * d * d)});
    }
    return trace;
}

// The lines a drawing makes in addition to those of the same drawing without traces.
std::vector<DrawnLine> Extra(const std::vector<DrawnLine>& with, const std::vector<DrawnLine>& without)
{
    // Works as a multiset difference: each plain line can cancel only one traced line with the
    // same two end points, so a curve segment that repeats a plain line once more still counts as
    // extra. Colour is not compared.
    std::vector<DrawnLine> extra;
    std::vector<bool> used(without.size(), false);
    for (const DrawnLine& line : with) {
        bool found = false;
        for (std::size_t i = 0; i < without.size() && !found; ++i) {
            if (!used[i] && without[i].from == line.from && without[i].to == line.to) {
                used[i] = true;
                found = true;
            }
        }
        if (!found)
            extra.push_back(line);
    }
    return extra;
}

std::vector<DrawnLine> ScreenLines(const CResultTable& rows, std::span<const ProfileTrace> traces,
                                   const SpectrumFocus& focus = {})
{
    // The 20-pixel margin past the frame keeps anything drawn on the frame's edge inside the
    // image.
    QImage image(kFrame.right + 20, kFrame.bottom + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RecordingCanvas canvas(painter);
    SpectrumScales scales;
    PaintSpectrum(canvas, kFrame, rows, SpectrumStyle(), scales, focus, nullptr, nullptr, nullptr, traces);
    return canvas.lines;
}

// Where the plain drawing of rows puts its axes: the frame the curves go in.
ScreenAxis AxisOf(const CResultTable& rows, const SpectrumFocus& focus = {})
{
    // The image is not filled because only the returned axis is used.
    QImage image(kFrame.right + 20, kFrame.bottom + 20, QImage::Format_RGB32);
    QPainter painter(&image);
    SpectrumScales scales;
    return PaintSpectrum(painter, kFrame, rows, SpectrumStyle(), scales, focus);
}

std::vector<DrawnLine> ScreenTrace(const CResultTable& rows, std::span<const ProfileTrace> traces,
                                   const SpectrumFocus& focus = {})
{
    // Both drawings use the same rows and focus, so the only difference between them is the
    // traces.
    return Extra(ScreenLines(rows, traces, focus), ScreenLines(rows, {}, focus));
}

// Screen y grows downward, so the highest point has the smallest y. An empty list gives INT_MAX.
int Highest(const std::vector<DrawnLine>& lines)
{
    int top = std::numeric_limits<int>::max();
    for (const DrawnLine& line : lines)
        top = std::min({top, line.from.y(), line.to.y()});
    return top;
}

} // namespace

class ProfileTraceTest : public QObject {
    Q_OBJECT

private slots:
    void curveStandsOnItsCentroid();
    void curveStaysInsideTheFrame_data();
    void curveStaysInsideTheFrame();
    void curveFollowsTheWheel();
    void pageCurveStaysBetweenItsAxes();
};

void ProfileTraceTest::curveStandsOnItsCentroid()
{
    // The apex stands over m/z 500 at 100 %. Sigma 0.05: half height lies
    // 0.0589 either side (FWHM 0.1177); beyond 4 sigma (0.2) the curve lies on the axis.
    const CResultTable rows = MakeRows({{"X+H", "500.000000", "100.000000", "*"}});
    const ScreenAxis axis = AxisOf(rows);
    // The pixel x of m/z 500 is the axis origin plus its distance from the axis start times pixels
    // per m/z.
    const double centre = axis.originX + (500.0 - axis.start) * axis.scaleX;
    // 0.0589 is sigma times sqrt(2 ln 2), 0.05 × 1.1774, the m/z distance at which the Gaussian
    // falls to half height.
    const double halfWidth = 0.0589 * axis.scaleX;
    const int apex = static_cast<int>(std::lround(axis.baseline - 100 * axis.scaleY));
    const double half = axis.baseline - 50 * axis.scaleY;
    const std::vector<ProfileTrace> traces{Gaussian("X+H", 500.0, 0.05, 499.5, 500.5)};
    const std::vector<DrawnLine> trace = ScreenTrace(rows, traces);
    QVERIFY(!trace.empty());
    // One pixel of slack allows for rounding between the sampled apex and the rounded 100 % line.
    QVERIFY(std::abs(Highest(trace) - apex) <= 1);
    for (const DrawnLine& line : trace) {
        // Every extra segment of this X+H curve must use the first ion pen.
        QCOMPARE(line.color, ToQColor(SpectrumStyle().penColors[kIon0]));
        if (line.to.y() == Highest(trace))
            QVERIFY(std::abs(line.to.x() - centre) <= 1);
        if (line.to.y() < half)
            QVERIFY2(std::abs(line.to.x() - centre) <= halfWidth + 1, qPrintable(QString::number(line.to.x())));
        // Beyond 4 sigma the curve is below 0.034 %, under a tenth of a pixel at 2.6 pixels per
        // percent, so it must lie on the baseline.
        if (std::abs(line.to.x() - centre) > 0.2 * axis.scaleX + 1)
            QVERIFY(line.to.y() >= axis.baseline - 1);
    }
}

// The narrow sigma gives a spike. The wide one, sampled over 497 to 503, reaches past the run's
// axis, and the zoomed row clips it to 499.5 to 500.5 as well.
void ProfileTraceTest::curveStaysInsideTheFrame_data()
{
    QTest::addColumn<double>("sigma");
    QTest::addColumn<bool>("zoomed");
    QTest::newRow("narrow, whole run") << 0.002 << false;
    QTest::newRow("wide, whole run") << 0.8 << false;
    QTest::newRow("wide, zoomed to 500") << 0.8 << true;
}

void ProfileTraceTest::curveStaysInsideTheFrame()
{
    QFETCH(double, sigma);
    QFETCH(bool, zoomed);
    // The curve reaches 3 u either side of its centroid, past the run's axis.
    const CResultTable rows = MakeRows({{"X+Na", "500.000000", "100.000000", "*"}});
    const std::vector<ProfileTrace> traces{Gaussian("X+Na", 500.0, sigma, 497.0, 503.0)};
    SpectrumFocus focus;
    if (zoomed)
        focus.zoom = MassWindow{499.5, 500.5}; // narrower than the curve
    const ScreenAxis axis = AxisOf(rows, focus);
    const std::vector<DrawnLine> trace = ScreenTrace(rows, traces, focus);
    QVERIFY(!trace.empty());
    for (const DrawnLine& line : trace) {
        for (const QPoint& p : {line.from, line.to}) {
            // Every end point must lie within the axis's x range and between the frame top and the
            // baseline, so anything past the axis ends must be clipped, not merely scaled.
            QVERIFY2(p.x() >= axis.originX && p.x() <= axis.endX, qPrintable(QString::number(p.x())));
            QVERIFY2(p.y() >= kFrame.top && p.y() <= axis.baseline, qPrintable(QString::number(p.y())));
        }
        // X+Na is the only row here, yet its curve uses the second ion pen, while X+H in the first
        // test used the first. The colour therefore does not come from row position alone.
        QCOMPARE(line.color, ToQColor(SpectrumStyle().penColors[kIon1]));
    }
}

void ProfileTraceTest::curveFollowsTheWheel()
{
    // The wheel halved the ion's rows: its curve is drawn half as high.
    CResultTable rows = MakeRows({{"X+H", "500.000000", "100.000000", "*"}});
    const std::vector<ProfileTrace> traces{Gaussian("X+H", 500.0, 0.05, 499.5, 500.5)};
    const ScreenAxis axis = AxisOf(rows);
    // At 2.6 pixels per percent, a full-height curve stands about 260 pixels above the baseline.
    const int full = axis.baseline - Highest(ScreenTrace(rows, traces));
    rows.RescaleIntensity(0, FormatFixedRead(50.0, 6));
    const int halved = axis.baseline - Highest(ScreenTrace(rows, traces));
    // `full > 100` rules out a flat curve. The halved height must be within two pixels of half,
    // for example 260 and 130, which allows for rounding.
    QVERIFY2(full > 100 && std::abs(2 * halved - full) <= 2, qPrintable(QStringLiteral("%1 %2").arg(full).arg(halved)));
}

void ProfileTraceTest::pageCurveStaysBetweenItsAxes()
{
    const CResultTable rows =
        MakeRows({{"X+H", "500.000000", "100.000000", "*"}, {"X+Na", "522.000000", "100.000000", "*"}});
    const std::vector<ProfileTrace> traces{Gaussian("X+H", 500.0, 0.8, 496.0, 504.0),
                                           Gaussian("X+Na", 522.0, 0.8, 518.0, 526.0)};
    // Draws one 1600 by 900 page at 96 dpi and fills `layout` with the axes the page used.
    const auto draw = [&](std::span<const ProfileTrace> shown, DrawingLayout& layout) {
        QImage page(1600, 900, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        RecordingCanvas canvas(painter);
        ModelDrawing model{&rows, "X", "X", SpectrumStyle(), 0, false, nullptr, shown};
        SpectrumScales scales;
        DrawModel(canvas, page.size(), 96, model, scales, &layout);
        return canvas.lines;
    };
    DrawingLayout layout;
    DrawingLayout plain;
    // Each drawing gets its own layout, and the axes are read from the traced one.
    const std::vector<DrawnLine> trace = Extra(draw(traces, layout), draw({}, plain));
    // More than 20 extra segments show that both curves are drawn as sampled polylines, not as a
    // few strokes.
    QVERIFY(trace.size() > 20);
    const QLine axis = layout.massAxis;
    bool sodium = false;
    for (const DrawnLine& line : trace) {
        for (const QPoint& p : {line.from, line.to}) {
            // The mass axis runs along the baseline, so its y1 is the lowest allowed y. The
            // intensity axis's y2 is its top, and one pixel of slack is allowed below it.
            QVERIFY(p.x() >= axis.x1() && p.x() <= axis.x2());
            // No higher than 100 %, the top of the intensity axis.
            QVERIFY(p.y() <= axis.y1() && p.y() >= layout.intensityAxis.y2() - 1);
        }
        sodium = sodium || line.color == ToQColor(SpectrumStyle().penColors[kIon1]);
    }
    // At least one segment must use the second pen, so the X+Na curve at 522 is drawn too, not
    // only the first.
    QVERIFY(sodium);
}

QUORVEL_OUTPUT_TEST_MAIN(ProfileTraceTest)

#include "profile_trace_test.moc"
