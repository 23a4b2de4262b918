#include "output/spectrum_view.h"

#include "chem/number_text.h"
#include "output/mass_range.h"
#include "output/screen_frame.h"
#include "output/screen_insets.h"
#include "output/spectrum_peaks.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

// Margins inside the spectrum frame, in pixels.
constexpr int kAxisTopInset = kSpectrumAxisInset; // the intensity axis's top below the frame's top
constexpr int kHalfTickLength = 5;                // the half steps of the intensity scale
constexpr int kTopRoom = 18;                      // 100 % stands this far below the frame's top
constexpr int kWholeRunEndRoom = 8;               // the whole run's steps end this far left of the frame's right edge
constexpr int kMassLabelGap = 14;                 // a 100 % peak's mass label stands this far above its top
constexpr int kMarkExtraWidth = 2;                // a marked peak is this much wider than the others
constexpr int kCaptionInset = 4;                  // the caption keeps this far from the axis and labels beside it

// b - a + 6 of two atoi results, kept inside int.
int RangeCount(int first, int last)
{
    const long long count = static_cast<long long>(last) - first + 6;
    return static_cast<int>(
        std::clamp<long long>(count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void Line(CGdiCanvas& canvas, double x1, double y1, double x2, double y2)
{
    int px1 = 0;
    int py1 = 0;
    int px2 = 0;
    int py2 = 0;
    if (ToPixel(x1, px1) && ToPixel(y1, py1) && ToPixel(x2, px2) && ToPixel(y2, py2)) {
        canvas.MoveTo(px1, py1);
        canvas.LineTo(px2, py2);
    }
}

template <typename Place>
void DrawMarks(CGdiCanvas& canvas, const CResultTable& rows, const SpectrumFocus& focus, int width, int baseline,
               Place place)
{
    canvas.SelectPen(MakePen(focus.markColor, width));
    for (const int r : focus.markedRows) {
        if (r < 0 || r >= rows.GetItemCount()) {
            continue;
        }
        const PeakPlace<double> at = place(rows.Mz(r), rows.Intensity(r));
        int x = 0;
        int top = 0;
        if (ToPixel(at.x, x) && ToPixel(at.top, top)) {
            canvas.MoveTo(x, baseline);
            canvas.LineTo(x, top);
        }
    }
}

std::string IntensityLabel(int j)
{
    return ItoA(10 * std::int64_t{j});
}

// The frame with its axes placed for the selected font's labels.
ScreenFrame FrameFor(const CGdiCanvas& canvas, const SpectrumRect& rc)
{
    int widest = 0;
    for (int j = 0; j <= 10; ++j) {
        widest = std::max(widest, canvas.GetTextExtent(IntensityLabel(j)).width());
    }
    const int height = canvas.GetTextExtent("dd").height();
    return {rc, ScreenInsetsFor(widest, height), height};
}

// Both axes in the axis pen, then in the caller's pen the intensity ticks
// every 5 % with labels every 10 %, right-aligned a gap left of their ticks
// and centred on them, and "m/z" at the bottom right. Gives "m/z"'s left edge.
double DrawScreenAxes(CGdiCanvas& canvas, const ScreenFrame& frame, const SpectrumStyle& style, DrawingLayout& layout)
{
    const int x0 = frame.OriginX();
    const int y0 = frame.Baseline();
    const CanvasPen oldPen = canvas.SelectPen(MakePen(style.penColors[kIon4], style.lineThickness));
    Line(canvas, x0, y0, x0, frame.rc.top + kAxisTopInset);
    Line(canvas, x0, y0, frame.AxisEnd(), y0);
    canvas.SelectPen(oldPen);
    layout.intensityAxis = QLine(x0, y0, x0, frame.rc.top + kAxisTopInset);
    layout.massAxis = QLine(x0, y0, frame.AxisEnd(), y0);

    const int step = (frame.rc.bottom - frame.rc.top - kTopRoom - frame.insets.bottom) / 10;
    const int labelRight = x0 - kScreenTickLength - kScreenIntensityLabelGap;
    for (int j = 0; j <= 10; ++j) {
        const int y = y0 - j * step;
        Line(canvas, x0, y, x0 - kScreenTickLength, y);
        if (j >= 1) {
            const double half = y + step / 2.0;
            Line(canvas, x0, half, x0 - kHalfTickLength, half);
        }
        const std::string label = IntensityLabel(j);
        PlaceTickLabel(canvas, frame, labelRight - canvas.GetTextExtent(label).width(), y - frame.labelHeight / 2,
                       label, CGdiCanvas::kLeftTop, layout.tickLabels);
    }
    // Centred a "dd" in from the right edge, moved in to stay whole.
    const QSize dd = canvas.GetTextExtent("dd");
    const int nameWidth = canvas.GetTextExtent("m/z").width();
    const int nameCentre = std::min(frame.rc.right - dd.width(), frame.rc.right - (nameWidth - nameWidth / 2));
    PlaceTickLabel(canvas, frame, nameCentre, frame.rc.bottom - dd.height(), "m/z", CGdiCanvas::kCenterTop,
                   layout.tickLabels);
    return nameCentre - nameWidth / 2.0;
}

// The mass axis of the whole run (one below its smallest integer m/z on,
// count steps ending kWholeRunEndRoom in from the right edge) or of the zoom's window.
ScreenAxis AxisFor(const ScreenFrame& frame, const CResultTable& rows, const SpectrumFocus& focus, int& count)
{
    ScreenAxis axis{frame.OriginX(), frame.AxisEnd(), frame.Baseline()};
    axis.scaleY = (frame.rc.bottom - frame.rc.top - kTopRoom - frame.insets.bottom) * 0.01;
    if (focus.zoom) {
        count = 0;
        axis.start = focus.zoom->low;
        const double width = focus.zoom->high - focus.zoom->low;
        axis.scaleX = width > 0.0 ? (axis.endX - axis.originX) / width : 0.0;
        return axis;
    }
    const MassRange span = RowMassRange(rows);
    count = RangeCount(span.first, span.last);
    axis.start = static_cast<double>(static_cast<std::int64_t>(span.first) - 1);
    // A range past int (masses near its limits) has nothing to scale: the
    // axes stand, but no peak has a place.
    axis.scaleX = count > 0 ? static_cast<double>(frame.rc.right - kWholeRunEndRoom - axis.originX) / count : 0.0;
    return axis;
}

// Where the screen caption may go and what it keeps clear of.
struct CaptionRoom {
    SpectrumRect area; // the labels' area
    int baseline = 0;
    bool rescaled = false; // the dialog's note stands at the top right
};

// The caption at the first place, from the area's top line down and from
// its left to its right on each line, kCaptionInset clear of the layout's
// texts, peaks and curves and of scores on the left and right. While the
// rows are rescaled the top right quarter's first two lines are the note's.
void DrawScreenCaption(CGdiCanvas& canvas, const std::string& caption, const CaptionRoom& room, int penWidth,
                       std::span<const ScoreLabel> scores, DrawingLayout& layout)
{
    LabelPlaces places(room.area, room.baseline, layout.peaks, CurveObstacles(layout.curves, penWidth));
    for (const std::vector<QRect>* boxes : {&layout.labels, &layout.tickLabels}) {
        for (const QRect& box : *boxes)
            places.Occupy(box);
    }
    for (const ScoreLabel& score : scores)
        places.Occupy(score.box);
    const QSize extent = canvas.GetTextExtent(caption);
    if (room.rescaled) {
        const int middle = (room.area.left + room.area.right) / 2;
        places.Occupy(
            QRect(QPoint(middle, room.area.top), QPoint(room.area.right, room.area.top + 2 * extent.height())));
    }
    // Searched with kCaptionInset of room either side, so it stands apart from the labels.
    QRect box(room.area.left, room.area.top + 1, std::max(extent.width(), 1) + 2 * kCaptionInset, extent.height());
    if (!places.PlaceFirstFree(box, {room.area.left, room.area.top + 1, room.area.right, room.area.bottom}))
        return;
    const QRect text = box.adjusted(kCaptionInset, 0, -kCaptionInset, 0);
    canvas.SetTextAlign(CGdiCanvas::kLeftTop);
    canvas.TextOut(text.left(), text.top(), caption);
    layout.caption = text;
    layout.labels.push_back(text);
}

} // namespace

ScreenAxis PaintSpectrum(QPainter& painter, const SpectrumRect& rcSpectrum, const CResultTable& rows,
                         const SpectrumStyle& style, SpectrumScales& scales, const SpectrumFocus& focus,
                         const MeasuredOverlay* overlay, std::vector<ScoreLabel>* scores, DrawingLayout* record,
                         std::span<const ProfileTrace> traces, const std::string& caption)
{
    CGdiCanvas canvas(painter);
    return PaintSpectrum(canvas, rcSpectrum, rows, style, scales, focus, overlay, scores, record, traces, caption);
}

ScreenAxis PaintSpectrum(CGdiCanvas& canvas, const SpectrumRect& whole, const CResultTable& rows,
                         const SpectrumStyle& style, SpectrumScales& scales, const SpectrumFocus& focus,
                         const MeasuredOverlay* overlay, std::vector<ScoreLabel>* scores, DrawingLayout* record,
                         std::span<const ProfileTrace> traces, const std::string& caption)
{
    const bool mirrored = overlay != nullptr && overlay->mirrored;
    const SpectrumRect rc = mirrored ? MirrorUpperPart(whole) : whole;
    if (scores != nullptr)
        scores->clear();
    scales.m_dScaleY = 0.0;
    DrawingLayout layout;
    layout.area = QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
    if (rows.GetItemCount() == 0) {
        if (record != nullptr) {
            *record = layout;
        }
        return {};
    }
    canvas.SelectFont(CreateFontIndirect(style.logFont));
    canvas.SetTextColor(ToQColor(style.fontColor));
    canvas.SetTextAlign(CGdiCanvas::kCenterTop);
    const ScreenFrame frame = FrameFor(canvas, rc);
    const CanvasPen oldPen = canvas.Pen();
    const double axisNameLeft = DrawScreenAxes(canvas, frame, style, layout);

    int count = 0;
    const ScreenAxis axis = AxisFor(frame, rows, focus, count);
    scales.m_dScaleX = axis.scaleX;
    scales.m_dScaleY = axis.scaleY;
    if (focus.zoom) {
        DrawZoomTicks(canvas, frame, axis, *focus.zoom, axisNameLeft, layout.tickLabels);
    } else {
        DrawWholeRunTicks(canvas, frame, axis, count, axisNameLeft, layout.tickLabels);
    }

    canvas.SelectPen(MakePen(style.penColors[kIon0], style.lineThickness));
    std::vector<ScoreLabel> drawnScores;
    if (axis.scaleX > 0.0) {
        // Labels keep right of the intensity axis and its labels.
        const SpectrumRect labelArea{axis.originX + 1, rc.top, rc.right, rc.bottom};
        const auto place = [&](double m, double intensity) {
            const double x = static_cast<double>(axis.originX) + (m - axis.start) * axis.scaleX;
            // A zoom leaves out what lies off its axis.
            const bool off = focus.zoom && (x < axis.originX || x > axis.endX);
            return PeakPlace<double>{off ? std::numeric_limits<double>::quiet_NaN() : x,
                                     axis.baseline - intensity * axis.scaleY};
        };
        const OverlayGeometry geometry{static_cast<double>(axis.originX),
                                       static_cast<double>(axis.endX),
                                       axis.baseline,
                                       rc.top,
                                       axis.scaleY,
                                       rc.bottom,
                                       (whole.bottom - kMirrorBottomInset - rc.bottom) * 0.01,
                                       whole.bottom - kMirrorBottomInset,
                                       std::max(style.lineThickness, 1)};
        const MassToX xOf = [&place](double m) { return place(m, 0.0).x; };
        if (overlay != nullptr)
            DrawMeasuredSticks(canvas, *overlay, rows, geometry, xOf);
        const TraceFrame traceFrame{static_cast<double>(axis.originX), static_cast<double>(axis.endX),
                                    static_cast<double>(rc.top), static_cast<double>(axis.baseline), axis.scaleY};
        layout.curves = DrawProfileTraces(canvas, traces, rows, style, traceFrame,
                                          [&axis](double m) { return axis.originX + (m - axis.start) * axis.scaleX; });
        const PeakLayout peaks{axis.baseline, kMassLabelGap, false, labelArea, &layout, layout.curves};
        DrawPeaks<double>(canvas, rows, style, peaks, place);
        DrawMarks(canvas, rows, focus, std::max(style.lineThickness, 1) + kMarkExtraWidth, axis.baseline, place);
        if (overlay != nullptr) {
            std::vector<QRect> taken = layout.labels;
            taken.insert(taken.end(), layout.peaks.begin(), layout.peaks.end());
            taken.insert(taken.end(), layout.tickLabels.begin(), layout.tickLabels.end());
            drawnScores = DrawIonScores(canvas, *overlay, rows, style, geometry, xOf, labelArea, taken);
        }
        if (!caption.empty()) {
            canvas.SetTextColor(ToQColor(style.fontColor));
            DrawScreenCaption(canvas, caption, {labelArea, axis.baseline, rows.IsRescaled()}, style.lineThickness,
                              drawnScores, layout);
        }
        if (scores != nullptr)
            *scores = std::move(drawnScores);
    }
    canvas.SelectPen(oldPen);
    if (record != nullptr) {
        *record = std::move(layout);
    }
    return axis;
}

} // namespace quorvel
