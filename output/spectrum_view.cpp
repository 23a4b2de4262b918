#include "output/spectrum_view.h"

#include "chem/number_text.h"
#include "output/mass_range.h"
#include "output/spectrum_peaks.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace quorvel {
namespace {

// Margins inside the spectrum frame, in pixels.
constexpr int kAxisInset = kSpectrumAxisInset; // also the top of the intensity axis
constexpr int kMassAxisEndInset = kSpectrumAxisEndInset;
constexpr int kTickEnd = 15;        // ticks run from an axis to this far from the frame's edge
constexpr int kHalfTickEnd = 17;    // the same for the half steps of the intensity scale
constexpr int kIntensityLabelX = 4; // centre of the intensity labels from the left edge
constexpr int kIntensityLabelRaise = 5;
constexpr int kMassLabelTop = 17;  // tops of the mass labels above the bottom edge
constexpr int kIntensityRoom = 40; // the frame's height less this is the height of 100 %
constexpr int kMassRoom = 30;      // the frame's width less this holds the mass range
constexpr int kMassLabelGap = 14;  // a 100 % peak's mass label stands this far above its top
constexpr int kMarkExtraWidth = 2; // a marked peak is this much wider than the others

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

void Text(CGdiCanvas& canvas, double x, double y, const std::string& text)
{
    int px = 0;
    int py = 0;
    if (ToPixel(x, px) && ToPixel(y, py)) {
        canvas.TextOut(px, py, text);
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

} // namespace

void PaintSpectrum(QPainter& painter, const SpectrumRect& rcSpectrum, const CResultTable& rows,
                   const SpectrumStyle& style, SpectrumScales& scales, const SpectrumFocus& focus,
                   std::span<const ProfileTrace> traces)
{
    CGdiCanvas canvas(painter);
    PaintSpectrum(canvas, rcSpectrum, rows, style, scales, focus, traces);
}

namespace {

// Both axes in the axis pen, then in the caller's pen the intensity ticks
// every 5 % with labels every 10 %, and "m/z".
void DrawScreenAxes(CGdiCanvas& canvas, const SpectrumRect& rc, const SpectrumStyle& style)
{
    const double L = rc.left;
    const double T = rc.top;
    const double R = rc.right;
    const double B = rc.bottom;
    const CanvasPen oldPen = canvas.SelectPen(MakePen(style.penColors[kIon4], style.lineThickness));
    const QSize dd = canvas.GetTextExtent("dd");
    Line(canvas, L + kAxisInset, B - kAxisInset, L + kAxisInset, T + kAxisInset);
    Line(canvas, L + kAxisInset, B - kAxisInset, R - kMassAxisEndInset, B - kAxisInset);
    canvas.SelectPen(oldPen);

    const int step = (rc.bottom - rc.top - kIntensityRoom) / 10;
    for (int j = 0; j <= 10; ++j) {
        const double y = B - kAxisInset - static_cast<double>(j) * step;
        Line(canvas, L + kAxisInset, y, L + kTickEnd, y);
        if (j >= 1) {
            const double half = y + step / 2.0;
            Line(canvas, L + kAxisInset, half, L + kHalfTickEnd, half);
        }
        Text(canvas, L + kIntensityLabelX, y - kIntensityLabelRaise, ItoA(10 * std::int64_t{j}));
    }
    Text(canvas, R - dd.width(), B - dd.height(), "m/z");
}

// A tick at every whole m/z from x0 on (every 2nd past 100, every 10th past
// 200), each labelled where its label clears the one before and "m/z".
void DrawScreenMassTicks(CGdiCanvas& canvas, const SpectrumRect& rc, std::int64_t x0, int count, double scaleX)
{
    const double B = rc.bottom;
    // "m/z" stands centred at R - dd on the labels' line: a label ends 4 pixels left of it.
    const double axisNameLeft =
        rc.right - canvas.GetTextExtent("dd").width() - canvas.GetTextExtent("m/z").width() / 2.0;
    double labelEnd = 0.0;
    for (int k = 0; k < count; ++k) {
        if (count > 100 && k % 2 != 0) {
            continue;
        }
        if (count > 200 && k % 10 != 0) {
            continue;
        }
        const double x = rc.left + kAxisInset + k * scaleX;
        Line(canvas, x, B - kAxisInset, x, B - kTickEnd);
        const std::string label = ItoA(x0 + k);
        const QSize extent = canvas.GetTextExtent(label);
        if (extent.width() + labelEnd < x && x + extent.width() / 2.0 + 4 < axisNameLeft) {
            labelEnd = x + 4;
            Text(canvas, x, B - kMassLabelTop, label);
        }
    }
}

} // namespace

void PaintSpectrum(CGdiCanvas& canvas, const SpectrumRect& rc, const CResultTable& rows, const SpectrumStyle& style,
                   SpectrumScales& scales, const SpectrumFocus& focus, std::span<const ProfileTrace> traces)
{
    scales.m_dScaleY = 0.0;
    if (rows.GetItemCount() == 0) {
        return;
    }
    const MassRange span = VisibleMassRange(rows, focus.zoom);
    const int count = RangeCount(span.first, span.last);
    const double L = rc.left;
    const double T = rc.top;
    const double R = rc.right;
    const double B = rc.bottom;

    canvas.SelectFont(CreateFontIndirect(style.logFont));
    canvas.SetTextColor(ToQColor(style.fontColor));
    canvas.SetTextAlign(CGdiCanvas::kCenterTop);
    const CanvasPen oldPen = canvas.Pen();
    DrawScreenAxes(canvas, rc, style);

    // A range past int (masses near its limits) has nothing to scale: the
    // axes stand, but no peak has a place.
    const bool haveRange = count > 0;
    scales.m_dScaleX = haveRange ? (R - L - kMassRoom) / count : 0.0;
    scales.m_dScaleY = (B - T - kIntensityRoom) * 0.01;
    const std::int64_t x0 = static_cast<std::int64_t>(span.first) - 1;
    DrawScreenMassTicks(canvas, rc, x0, count, scales.m_dScaleX);

    canvas.SelectPen(MakePen(style.penColors[kIon0], style.lineThickness));
    if (haveRange) {
        int baseline = 0;
        ToPixel(B - kAxisInset, baseline);
        // Labels keep right of the intensity axis and its labels.
        const SpectrumRect labelArea{rc.left + kAxisInset + 1, rc.top, rc.right, rc.bottom};
        const PeakLayout layout{baseline, kMassLabelGap, false, labelArea};
        const auto place = [&](double m, double intensity) {
            const double x = L + kAxisInset + (m - static_cast<double>(x0)) * scales.m_dScaleX;
            // A zoom leaves out what lies off its axis.
            const bool off = focus.zoom && (x < L + kAxisInset || x > R - kMassAxisEndInset);
            return PeakPlace<double>{off ? std::numeric_limits<double>::quiet_NaN() : x,
                                     B - kAxisInset - intensity * scales.m_dScaleY};
        };
        const TraceFrame frame{L + kAxisInset, R - kMassAxisEndInset, T, B - kAxisInset, scales.m_dScaleY};
        DrawProfileTraces(canvas, traces, rows, style, frame,
                          [&](double m) { return XOfMass(m, rc, scales, span.first); });
        DrawPeaks<double>(canvas, rows, style, layout, place);
        DrawMarks(canvas, rows, focus, std::max(style.lineThickness, 1) + kMarkExtraWidth, baseline, place);
    }
    canvas.SelectPen(oldPen);
}

} // namespace quorvel
