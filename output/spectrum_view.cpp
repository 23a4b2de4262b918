#include "output/spectrum_view.h"

#include "chem/number_text.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace quorvel {
namespace {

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

} // namespace

void PaintSpectrum(QPainter& painter, const SpectrumRect& rcSpectrum, const CResultTable& rows,
                   const SpectrumStyle& style, SpectrumScales& scales)
{
    CGdiCanvas canvas(painter);
    PaintSpectrum(canvas, rcSpectrum, rows, style, scales);
}

void PaintSpectrum(CGdiCanvas& canvas, const SpectrumRect& rc, const CResultTable& rows, const SpectrumStyle& style,
                   SpectrumScales& scales)
{
    scales.m_dScaleY = 0.0;
    const int n = rows.GetItemCount();
    if (n == 0) {
        return;
    }
    const int a = AtoI(rows.ItemText(0, 1));
    const int b = AtoI(rows.ItemText(n - 1, 1));
    const int count = RangeCount(a, b);
    const double L = rc.left;
    const double T = rc.top;
    const double R = rc.right;
    const double B = rc.bottom;

    canvas.SelectFont(CreateFontIndirect(style.logFont));
    canvas.SetTextColor(ToQColor(style.fontColor));
    canvas.SetTextAlign(CGdiCanvas::kCenterTop);
    const CanvasPen oldPen = canvas.SelectPen(MakePen(style.penColors[kIon4], style.lineThickness));

    const QSize dd = canvas.GetTextExtent("dd");

    Line(canvas, L + 22, B - 22, L + 22, T + 22);
    Line(canvas, L + 22, B - 22, R - 11, B - 22);

    canvas.SelectPen(oldPen);

    const int step = (rc.bottom - rc.top - 40) / 10;
    for (int j = 0; j <= 10; ++j) {
        const double y = B - 22 - static_cast<double>(j) * step;
        Line(canvas, L + 22, y, L + 15, y);
        if (j >= 1) {
            const double half = y + step / 2.0;
            Line(canvas, L + 22, half, L + 17, half);
        }
        Text(canvas, L + 4, y - 5, ItoA(10 * std::int64_t{j}));
    }

    Text(canvas, R - dd.width(), B - dd.height(), "m/z");

    // With the first row's integer m/z 6 or more above the last row's there is
    // no mass range to scale: the axes stand, but no peak has a place.
    const bool haveRange = count > 0;
    scales.m_dScaleX = haveRange ? (R - L - 30) / count : 0.0;
    scales.m_dScaleY = (B - T - 40) * 0.01;
    const std::int64_t x0 = static_cast<std::int64_t>(a) - 1;

    double labelEnd = 0.0;
    for (int k = 0; k < count; ++k) {
        if (count > 100 && k % 2 != 0) {
            continue;
        }
        if (count > 200 && k % 10 != 0) {
            continue;
        }
        const double x = L + 22 + k * scales.m_dScaleX;
        Line(canvas, x, B - 22, x, B - 15);
        const std::string label = ItoA(x0 + k);
        const QSize extent = canvas.GetTextExtent(label);
        if (extent.width() + labelEnd < x) {
            labelEnd = x + 4;
            Text(canvas, x, B - 17, label);
        }
    }

    canvas.SelectPen(MakePen(style.penColors[kIon0], style.lineThickness));
    if (haveRange) {
        int adductEnd = 0;
        for (int r = 0; r < n; ++r) {
            const std::string& adduct = rows.ItemText(r, 0);
            const IonClass ion = IonClassOf(adduct);
            canvas.SelectPen(MakePen(style.penColors[ion], style.lineThickness));
            canvas.SetTextColor(ToQColor(style.LabelColor(ion)));

            const double m = AtoF(rows.ItemText(r, 1));
            const double x = L + 22 + (m - static_cast<double>(x0)) * scales.m_dScaleX;
            const double intensity = AtoF(rows.ItemText(r, 2));
            const double yt = B - 22 - intensity * scales.m_dScaleY;
            Line(canvas, x, B - 22, x, yt);

            if (intensity == 100.0) {
                Text(canvas, x, yt - 14, FormatFixed(m, 4, 4));
                const QSize extent = canvas.GetTextExtent(adduct);
                canvas.SetTextAlign(CGdiCanvas::kLeftTop);
                if (adductEnd + 1 < x) {
                    Text(canvas, x + 2, yt, adduct);
                } else {
                    Text(canvas, x + 2, yt + extent.height(), adduct);
                }
                canvas.SetTextAlign(CGdiCanvas::kCenterTop);
                int end = 0;
                if (ToPixel(x + extent.width(), end)) {
                    adductEnd = end;
                }
            }
        }
    }
    canvas.SelectPen(oldPen);
}

} // namespace quorvel
