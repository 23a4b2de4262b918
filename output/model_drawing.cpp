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

namespace {

// Where the parts of a page go, in device pixels, from the sizes of its two
// fonts: the title font's "dddd" and the label font's "dd".
struct PageLayout {
    int width = 0;
    int height = 0;
    int margin = 0;      // the title font's "dddd" wide
    int titleLine = 0;   // and high
    int tick = 0;        // the label font's "dd" wide
    int labelHeight = 0; // and high

    // The m/z labels' line, the axes' crossing and the height of intensity 100.
    int Base() const { return height - 2 * titleLine; }
    int OriginX() const { return margin + tick; }
    int OriginY() const { return Base() - labelHeight; }
    int PlotHeight() const { return Base() - 2 * labelHeight - 3 * titleLine; }
};

// Both axes, the intensity ticks every 5 % and their labels every 10 %.
void DrawIntensityAxis(CGdiCanvas& canvas, const PageLayout& page)
{
    const int x0 = page.OriginX();
    const int y0 = page.OriginY();
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x0, 3 * page.titleLine + page.labelHeight);
    canvas.MoveTo(x0, y0);
    canvas.LineTo(page.width - page.margin - page.tick, y0);

    const float step = static_cast<float>(page.PlotHeight() / 10);
    for (int j = 0; j <= 10; ++j) {
        const int y = Trunc(static_cast<float>(y0) - static_cast<float>(j) * step);
        canvas.MoveTo(x0, y);
        canvas.LineTo(page.margin + 5, y);
        CentredOnPage(canvas, page.margin - page.tick,
                      Trunc(static_cast<float>(y0 - page.labelHeight / 2) - static_cast<float>(j) * step),
                      ItoA(10 * std::int64_t{j}), page.width);
    }
    for (int j = 1; j <= 20; ++j) {
        const int y = Trunc(static_cast<float>(y0) - static_cast<float>(j) * step * 0.5f);
        canvas.MoveTo(x0, y);
        canvas.LineTo(page.margin + page.tick / 2, y);
    }
}

// The whole-number m/z ticks from x0 + 1 on, thinned out on wide ranges, each
// labelled where its label clears the one before.
void DrawMassTicks(CGdiCanvas& canvas, const PageLayout& page, std::int64_t x0, int count, double scaleX, int left)
{
    const int base = page.Base();
    const int h = page.labelHeight;
    float labelEnd = 0.0f;
    for (int k = 0; k < count; ++k) {
        const std::int64_t v = x0 + k;
        if ((count > 20 && v % 2 != 0) || (count > 100 && v % 10 != 0) || (count > 200 && v % 20 != 0)) {
            continue;
        }
        const float x = static_cast<float>(static_cast<double>(v - x0 + 1) * scaleX + left);
        canvas.MoveTo(Trunc(x), base - h);
        canvas.LineTo(Trunc(x), base - h / 2);
        const std::string label = FormatFixed(static_cast<double>(v), 0);
        const QSize extent = canvas.GetTextExtent(label);
        if (static_cast<float>(extent.width()) + labelEnd < x) {
            CentredOnPage(canvas, Trunc(x), base - extent.height() / 2, label, page.width);
            labelEnd = x + 4;
        }
    }
}

} // namespace

void DrawModel(CGdiCanvas& canvas, QSize size, int dpiY, const ModelDrawing& model, SpectrumScales& scales)
{
    PageLayout page{size.width(), size.height()};
    // Pens are as wide on the page as on the screen.
    SpectrumStyle style = model.style;
    style.lineThickness = DevicePenWidth(model.style.lineThickness, dpiY, PrimaryScreenDpiY());

    canvas.SelectFont(DefaultDeviceFont(dpiY));
    canvas.SetTextColor(Qt::black);
    canvas.SetTextAlign(CGdiCanvas::kLeftTop);
    const QSize dddd = canvas.GetTextExtent("dddd");
    page.margin = dddd.width();
    page.titleLine = dddd.height();
    if (model.rows == nullptr || model.rows->GetItemCount() == 0) {
        return;
    }
    const CResultTable& rows = *model.rows;
    const MassRange span = RowMassRange(rows, true);
    const long long range = static_cast<long long>(span.last) - span.first + 6;
    const int count = static_cast<int>(
        std::clamp<long long>(range, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    const std::int64_t x0 = static_cast<std::int64_t>(span.first) - 1;

    canvas.TextOut(2 * page.margin, page.titleLine, "Quorvel Isotope Model for : " + model.typedFormula);
    canvas.TextOut(3 * page.margin, 2 * page.titleLine, "Formula : " + model.formula);

    canvas.SelectFont(CreatePrintFont(style.logFont, dpiY));
    canvas.SetTextColor(ToQColor(style.fontColor));
    canvas.SetTextAlign(CGdiCanvas::kCenterTop);
    const CanvasPen axisPen = MakePen(style.penColors[kIon4], style.lineThickness);
    const CanvasPen oldPen = canvas.SelectPen(axisPen);

    const QSize dd = canvas.GetTextExtent("dd");
    page.tick = dd.width();
    page.labelHeight = dd.height();
    DrawIntensityAxis(canvas, page);

    // A range past int (masses near its limits) has nothing to scale: the
    // axes stand, but no peak has a place.
    const bool haveRange = count > 0;
    const double xs = haveRange ? static_cast<double>(page.width - 2 * page.margin - 2 * page.tick) / count : 0.0;
    const double ys = page.PlotHeight() * 0.01;
    scales.m_dScaleX = xs;
    scales.m_dScaleY = ys;

    CentredOnPage(canvas, page.width - page.margin, page.Base(), "m/z", page.width);

    const int left = model.spectrumLeft + page.margin;
    DrawMassTicks(canvas, page, x0, count, xs, left);

    canvas.SelectPen(MakePen(style.penColors[kIon0], style.lineThickness));
    if (haveRange) {
        const int y0 = page.OriginY();
        const PeakLayout layout{y0, page.labelHeight, true, SpectrumRect{0, 0, page.width, page.height}};
        DrawPeaks<float>(canvas, rows, style, layout, [&](double m, double intensity) {
            return PeakPlace<float>{static_cast<float>((m - static_cast<double>(x0) + 1) * xs + left),
                                    static_cast<float>(y0 - intensity * ys)};
        });
    }
    canvas.SelectPen(oldPen);
}

} // namespace quorvel
