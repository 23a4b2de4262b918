#include "output/model_drawing.h"

#include "chem/number_text.h"
#include "output/mass_range.h"
#include "output/measured_drawing.h"
#include "output/screen_dpi.h"
#include "output/spectrum_peaks.h"
#include "output/text_place.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

int Trunc(double value)
{
    int pixel = 0;
    ToPixel(value, pixel);
    return pixel;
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

void DrawModel(QPainter& painter, QSize page, int dpiY, const ModelDrawing& model, SpectrumScales& scales,
               DrawingLayout* record)
{
    CGdiCanvas canvas(painter);
    DrawModel(canvas, page, dpiY, model, scales, record);
}

namespace {

// Where the parts of a page go, in device pixels, from the sizes of its two
// fonts: the title font's "dddd" and the label font's "dd" and "100".
struct PageLayout {
    int width = 0;
    int height = 0;
    int margin = 0;      // the title font's "dddd" wide
    int titleLine = 0;   // and high
    int tick = 0;        // the label font's "dd" wide
    int labelHeight = 0; // and high
    int labelWidth = 0;  // the widest intensity label, "100"

    // The m/z labels' line, the axes' crossing and the height of intensity 100.
    int Base() const { return height - 2 * titleLine; }
    // Intensity labels end here, a tick's length left of the axis.
    int LabelRight() const { return margin / 2 + labelWidth; }
    int OriginX() const { return std::max(margin + tick, LabelRight() + tick); }
    int OriginY() const { return Base() - labelHeight; }
    int AxisEnd() const { return width - margin - tick; }
    // Peaks start half a tick right of the axis, so none stands on or left of it.
    int PeakLeft() const { return OriginX() + tick / 2; }
    int PlotHeight() const { return Base() - 2 * labelHeight - 3 * titleLine; }
};

// PlaceTextIfFree inside the whole page.
bool PlaceText(CGdiCanvas& canvas, const PageLayout& page, int x, int y, const std::string& text,
               std::vector<QRect>& placed, CGdiCanvas::TextAlign align = CGdiCanvas::kLeftTop, int pad = 0)
{
    return PlaceTextIfFree(canvas, QRect(0, 0, page.width, page.height), x, y, text, placed, align, pad);
}

// Both axes, the intensity ticks every 5 % and their labels every 10 %,
// ending a gap left of the ticks.
void DrawIntensityAxis(CGdiCanvas& canvas, const PageLayout& page, std::vector<QRect>& placed)
{
    const int x0 = page.OriginX();
    const int y0 = page.OriginY();
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x0, 3 * page.titleLine + page.labelHeight);
    canvas.MoveTo(x0, y0);
    canvas.LineTo(page.AxisEnd(), y0);

    const float step = static_cast<float>(page.PlotHeight() / 10);
    const int longTickEnd = page.LabelRight() + page.tick / 4;
    for (int j = 0; j <= 10; ++j) {
        const int y = Trunc(static_cast<float>(y0) - static_cast<float>(j) * step);
        canvas.MoveTo(x0, y);
        canvas.LineTo(longTickEnd, y);
        const std::string label = ItoA(10 * std::int64_t{j});
        PlaceText(canvas, page, page.LabelRight() - canvas.GetTextExtent(label).width(), y - page.labelHeight / 2,
                  label, placed);
    }
    for (int j = 1; j <= 20; ++j) {
        const int y = Trunc(static_cast<float>(y0) - static_cast<float>(j) * step * 0.5f);
        canvas.MoveTo(x0, y);
        canvas.LineTo(x0 - page.tick / 2, y);
    }
}

// The whole-number m/z ticks from x0 + 1 on, thinned out on wide ranges, each
// labelled where its label stays on the page and clears the labels placed
// before ("m/z", the intensity labels, the previous tick's) by 4 pixels.
void DrawMassTicks(CGdiCanvas& canvas, const PageLayout& page, std::int64_t x0, int count, double scaleX, int left,
                   std::vector<QRect>& placed)
{
    const int base = page.Base();
    const int h = page.labelHeight;
    for (int k = 0; k < count; ++k) {
        const std::int64_t v = x0 + k;
        if ((count > 20 && v % 2 != 0) || (count > 100 && v % 10 != 0) || (count > 200 && v % 20 != 0)) {
            continue;
        }
        const float x = static_cast<float>(static_cast<double>(v - x0 + 1) * scaleX + left);
        canvas.MoveTo(Trunc(x), base - h);
        canvas.LineTo(Trunc(x), base - h / 2);
        const std::string label = FormatFixed(static_cast<double>(v), 0);
        PlaceText(canvas, page, Trunc(x), base - canvas.GetTextExtent(label).height() / 2, label, placed,
                  CGdiCanvas::kCenterTop, 4);
    }
}

// "Intensities rescaled" in the title font at the page's top right, while the
// wheel has rescaled any intensity.
void DrawRescaledNote(CGdiCanvas& canvas, const PageLayout& page, DrawingLayout& layout)
{
    const std::string note = "Intensities rescaled with the mouse wheel";
    const int x = std::max(page.width - page.margin - canvas.GetTextExtent(note).width(), 0);
    std::vector<QRect> placed;
    if (PlaceText(canvas, page, x, 0, note, placed)) {
        layout.labels.push_back(placed.front());
    }
}

// The caption right-aligned a margin from the right edge, half a margin
// clear of the title texts and notes, on the first free of the formula's
// line, the title's and the top line.
void DrawCaption(CGdiCanvas& canvas, const PageLayout& page, const std::string& caption, DrawingLayout& layout)
{
    const int x = std::max(page.width - page.margin - canvas.GetTextExtent(caption).width(), 0);
    for (const int line : {2, 1, 0}) {
        std::vector<QRect> placed = layout.titles;
        placed.insert(placed.end(), layout.labels.begin(), layout.labels.end());
        if (PlaceText(canvas, page, x, line * page.titleLine, caption, placed, CGdiCanvas::kLeftTop, page.margin / 2)) {
            layout.caption = placed.back();
            layout.labels.push_back(layout.caption);
            return;
        }
    }
}

// A mirrored page needs this many title lines in its upper part for the plot.
constexpr int kMirrorLeastTitleLines = 10;

// The measured sticks first, then the peaks as DrawPeaks draws them, then the
// ions' scores clear of both.
template <typename Place>
void DrawPeaksWithMeasured(CGdiCanvas& canvas, const PageLayout& page, QSize size, const ModelDrawing& model,
                           const SpectrumStyle& style, bool mirrored, const PeakLayout& peaks, Place place,
                           DrawingLayout& layout)
{
    MeasuredOverlay overlay = *model.measured;
    overlay.mirrored = mirrored;
    const int hangFrom = page.Base() + page.labelHeight + page.tick / 2;
    const int hangTo = size.height() - page.titleLine / 2;
    const double ys = page.PlotHeight() * 0.01;
    const OverlayGeometry geometry{static_cast<double>(page.OriginX()),
                                   static_cast<double>(page.AxisEnd()),
                                   peaks.baseline,
                                   3 * page.titleLine + page.labelHeight,
                                   ys,
                                   hangFrom,
                                   (hangTo - hangFrom) * 0.01,
                                   hangTo,
                                   std::max(style.lineThickness, 1)};
    const MassToX xOf = [&place](double m) { return static_cast<double>(place(m, 0.0).x); };
    DrawMeasuredSticks(canvas, overlay, *model.rows, geometry, xOf);
    DrawPeaks<float>(canvas, *model.rows, style, peaks, place);
    std::vector<QRect> taken = layout.labels;
    taken.insert(taken.end(), layout.peaks.begin(), layout.peaks.end());
    taken.insert(taken.end(), layout.tickLabels.begin(), layout.tickLabels.end());
    for (const ScoreLabel& score :
         DrawIonScores(canvas, overlay, *model.rows, style, geometry, xOf, peaks.labelArea, taken))
        layout.labels.push_back(score.box);
}

} // namespace

void DrawModel(CGdiCanvas& canvas, QSize size, int dpiY, const ModelDrawing& model, SpectrumScales& scales,
               DrawingLayout* record)
{
    DrawingLayout layout;
    PageLayout page{size.width(), size.height()};
    layout.area = QRect(0, 0, page.width, page.height);
    // Pens are as wide on the page as on the screen.
    SpectrumStyle style = model.style;
    style.lineThickness = DevicePenWidth(model.style.lineThickness, dpiY, PrimaryScreenDpiY());
    // Pages and pictures are white.
    style.background = 0xFFFFFF;

    canvas.SelectFont(DefaultDeviceFont(dpiY));
    canvas.SetTextColor(Qt::black);
    canvas.SetTextAlign(CGdiCanvas::kLeftTop);
    const QSize dddd = canvas.GetTextExtent("dddd");
    page.margin = dddd.width();
    page.titleLine = dddd.height();
    // Mirrored, the drawing keeps to the upper part while it leaves room for its plot.
    const bool mirrored =
        model.measured != nullptr && model.measured->mirrored &&
        MirrorUpperPart({0, 0, page.width, page.height}).bottom >= kMirrorLeastTitleLines * page.titleLine;
    if (mirrored)
        page.height = MirrorUpperPart({0, 0, page.width, page.height}).bottom;
    if (model.rows == nullptr || model.rows->GetItemCount() == 0) {
        if (record != nullptr) {
            *record = layout;
        }
        return;
    }
    const CResultTable& rows = *model.rows;
    const MassRange span = RowMassRange(rows, true);
    const long long range = static_cast<long long>(span.last) - span.first + 6;
    const int count = static_cast<int>(
        std::clamp<long long>(range, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    const std::int64_t x0 = static_cast<std::int64_t>(span.first) - 1;

    const std::string title = "Quorvel Isotope Model for : " + model.typedFormula;
    const std::string formulaLine = "Formula : " + model.formula;
    canvas.TextOut(2 * page.margin, page.titleLine, title);
    canvas.TextOut(3 * page.margin, 2 * page.titleLine, formulaLine);
    layout.titles = {QRect(QPoint(2 * page.margin, page.titleLine), canvas.GetTextExtent(title)),
                     QRect(QPoint(3 * page.margin, 2 * page.titleLine), canvas.GetTextExtent(formulaLine))};
    if (model.rescaled) {
        DrawRescaledNote(canvas, page, layout);
    }
    if (!model.caption.empty())
        DrawCaption(canvas, page, model.caption, layout);

    canvas.SelectFont(CreatePrintFont(style.logFont, dpiY));
    canvas.SetTextColor(ToQColor(style.fontColor));
    const CanvasPen axisPen = MakePen(style.penColors[kIon4], style.lineThickness);
    const CanvasPen oldPen = canvas.SelectPen(axisPen);

    const QSize dd = canvas.GetTextExtent("dd");
    page.tick = dd.width();
    page.labelHeight = dd.height();
    page.labelWidth = canvas.GetTextExtent("100").width();
    DrawIntensityAxis(canvas, page, layout.tickLabels);
    layout.intensityAxis = QLine(page.OriginX(), page.OriginY(), page.OriginX(), 3 * page.titleLine + page.labelHeight);
    layout.massAxis = QLine(page.OriginX(), page.OriginY(), page.AxisEnd(), page.OriginY());

    // A range past int (masses near its limits) has nothing to scale: the
    // axes stand, but no peak has a place.
    const bool haveRange = count > 0;
    const int left = page.PeakLeft();
    const double xs = haveRange ? static_cast<double>(page.AxisEnd() - left) / count : 0.0;
    const double ys = page.PlotHeight() * 0.01;
    scales.m_dScaleX = xs;
    scales.m_dScaleY = ys;

    // "m/z" centred a margin from the right edge, moved in to stay whole.
    const int mzHalf = canvas.GetTextExtent("m/z").width() / 2;
    PlaceText(canvas, page, std::min(page.width - page.margin, page.width - 1 - mzHalf), page.Base(), "m/z",
              layout.tickLabels, CGdiCanvas::kCenterTop);
    DrawMassTicks(canvas, page, x0, count, xs, left, layout.tickLabels);

    canvas.SetTextAlign(CGdiCanvas::kCenterTop);
    canvas.SelectPen(MakePen(style.penColors[kIon0], style.lineThickness));
    if (haveRange) {
        const int y0 = page.OriginY();
        const SpectrumRect labelArea{page.OriginX() + 1, 3 * page.titleLine, page.AxisEnd(), y0};
        const TraceFrame frame{static_cast<double>(page.OriginX()), static_cast<double>(page.AxisEnd()),
                               static_cast<double>(3 * page.titleLine), static_cast<double>(y0), ys};
        layout.curves = DrawProfileTraces(canvas, model.traces, rows, style, frame, [&](double m) {
            return static_cast<double>(static_cast<float>((m - static_cast<double>(x0) + 1) * xs + left));
        });
        const PeakLayout peaks{y0, page.labelHeight, true, labelArea, &layout, layout.curves};
        const auto place = [&](double m, double intensity) {
            return PeakPlace<float>{static_cast<float>((m - static_cast<double>(x0) + 1) * xs + left),
                                    static_cast<float>(y0 - intensity * ys)};
        };
        if (model.measured == nullptr) {
            DrawPeaks<float>(canvas, rows, style, peaks, place);
        } else {
            DrawPeaksWithMeasured(canvas, page, size, model, style, mirrored, peaks, place, layout);
        }
    }
    canvas.SelectPen(oldPen);
    if (record != nullptr) {
        *record = std::move(layout);
    }
}

} // namespace quorvel
