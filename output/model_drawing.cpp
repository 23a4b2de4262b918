#include "output/model_drawing.h"

#include "chem/number_text.h"
#include "output/mass_range.h"
#include "output/screen_dpi.h"
#include "output/spectrum_peaks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quorvel {
namespace {

int Trunc(double value)
{
    int pixel = 0;
    ToPixel(value, pixel);
    return pixel;
}

// A text centred at x, moved inward where it would pass an edge of the page:
// letters as wide as on screen can be wider than the margins.
void CentredOnPage(CGdiCanvas& canvas, int x, int y, const std::string& text, int pageWidth)
{
    const int half = canvas.GetTextExtent(text).width() / 2;
    canvas.TextOut(std::max(std::min(x, pageWidth - half), half), y, text);
}

} // namespace

QFont DefaultDeviceFont(int dpiY)
{
    LogFont description;
    description.lfFaceName = "Liberation Sans";
    description.lfHeight = -MulDiv(dpiY, 10, 72);
    description.lfWidth = 0;
    description.lfWeight = 400;
    return CreateFontIndirect(description);
}

QFont CreatePrintFont(const LogFont& logFont, int dpiY)
{
    LogFont description = logFont;
    description.lfHeight = -MulDiv(dpiY, logFont.lfHeight, 72);
    // The stored width is in screen pixels: it grows with the height, so the
    // letters keep the proportions they have on screen.
    const int screenHeight = CreateFontIndirect(logFont).pixelSize();
    const int deviceHeight = CreateFontIndirect(description).pixelSize();
    if (logFont.lfWidth > 0 && screenHeight > 0) {
        description.lfWidth = MulDiv(logFont.lfWidth, deviceHeight, screenHeight);
    }
    return CreateFontIndirect(description);
}

void DrawModel(QPainter& painter, QSize page, int dpiY, const ModelDrawing& model, SpectrumScales& scales)
{
    CGdiCanvas canvas(painter);
    DrawModel(canvas, page, dpiY, model, scales);
}

void DrawModel(CGdiCanvas& canvas, QSize page, int dpiY, const ModelDrawing& model, SpectrumScales& scales)
{
    const int W = page.width();
    const int H = page.height();
    // Pens are as wide on the page as on the screen.
    SpectrumStyle style = model.style;
    style.lineThickness = DevicePenWidth(model.style.lineThickness, dpiY, PrimaryScreenDpiY());

    canvas.SelectFont(DefaultDeviceFont(dpiY));
    canvas.SetTextColor(Qt::black);
    canvas.SetTextAlign(CGdiCanvas::kLeftTop);
    const QSize dddd = canvas.GetTextExtent("dddd");
    const int a = dddd.width();
    const int b = dddd.height();
    if (model.rows == nullptr || model.rows->GetItemCount() == 0) {
        return;
    }
    const CResultTable& rows = *model.rows;
    const MassRange span = RowMassRange(rows, true);
    const int first = span.first;
    const int last = span.last;
    const long long range = static_cast<long long>(last) - first + 6;
    const int count = static_cast<int>(
        std::clamp<long long>(range, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    const std::int64_t x0 = static_cast<std::int64_t>(first) - 1;

    canvas.TextOut(2 * a, b, "Quorvel Isotope Model for : " + model.typedFormula);
    canvas.TextOut(3 * a, 2 * b, "Formula : " + model.formula);

    canvas.SelectFont(CreatePrintFont(style.logFont, dpiY));
    canvas.SetTextColor(ToQColor(style.fontColor));
    canvas.SetTextAlign(CGdiCanvas::kCenterTop);
    const CanvasPen axisPen = MakePen(style.penColors[kIon4], style.lineThickness);
    const CanvasPen oldPen = canvas.SelectPen(axisPen);

    const QSize dd = canvas.GetTextExtent("dd");
    const int c = dd.width();
    const int h = dd.height();
    const int B = H - 2 * b;
    const int X0 = a + c;
    const int Y0 = B - h;

    canvas.MoveTo(X0, Y0);
    canvas.LineTo(X0, 3 * b + h);
    canvas.MoveTo(X0, Y0);
    canvas.LineTo(W - a - c, Y0);

    const int P = B - 2 * h - 3 * b;
    const float s = static_cast<float>(P / 10);
    for (int j = 0; j <= 10; ++j) {
        const int y = Trunc(static_cast<float>(Y0) - static_cast<float>(j) * s);
        canvas.MoveTo(X0, y);
        canvas.LineTo(a + 5, y);
        CentredOnPage(canvas, a - c, Trunc(static_cast<float>(Y0 - h / 2) - static_cast<float>(j) * s),
                      ItoA(10 * std::int64_t{j}), W);
    }
    for (int j = 1; j <= 20; ++j) {
        const int y = Trunc(static_cast<float>(Y0) - static_cast<float>(j) * s * 0.5f);
        canvas.MoveTo(X0, y);
        canvas.LineTo(a + c / 2, y);
    }

    // A range past int (masses near its limits) has nothing to scale: the
    // axes stand, but no peak has a place.
    const bool haveRange = count > 0;
    const double xs = haveRange ? static_cast<double>(W - 2 * a - 2 * c) / count : 0.0;
    const double ys = P * 0.01;
    scales.m_dScaleX = xs;
    scales.m_dScaleY = ys;

    CentredOnPage(canvas, W - a, B, "m/z", W);

    const int O = model.spectrumLeft + a;
    float labelEnd = 0.0f;
    for (int k = 0; k < count; ++k) {
        const std::int64_t v = x0 + k;
        if ((count > 20 && v % 2 != 0) || (count > 100 && v % 10 != 0) || (count > 200 && v % 20 != 0)) {
            continue;
        }
        const float x = static_cast<float>(static_cast<double>(v - x0 + 1) * xs + O);
        canvas.MoveTo(Trunc(x), B - h);
        canvas.LineTo(Trunc(x), B - h / 2);
        const std::string label = FormatFixed(static_cast<double>(v), 0);
        const QSize extent = canvas.GetTextExtent(label);
        if (static_cast<float>(extent.width()) + labelEnd < x) {
            CentredOnPage(canvas, Trunc(x), B - extent.height() / 2, label, W);
            labelEnd = x + 4;
        }
    }

    canvas.SelectPen(MakePen(style.penColors[kIon0], style.lineThickness));
    if (haveRange) {
        const PeakLayout layout{Y0, h, true, SpectrumRect{0, 0, W, H}};
        DrawPeaks<float>(canvas, rows, style, layout, [&](double m, double intensity) {
            return PeakPlace<float>{static_cast<float>((m - static_cast<double>(x0) + 1) * xs + O),
                                    static_cast<float>(Y0 - intensity * ys)};
        });
    }
    canvas.SelectPen(oldPen);
}

} // namespace quorvel
