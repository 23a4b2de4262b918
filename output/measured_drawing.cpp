/*
 * Draws the measured spectrum overlay on a spectrum canvas. MirrorUpperPart shrinks the frame to
 * make room below. DrawMeasuredSticks draws grey sticks rising from baseline, or hanging from
 * mirrorBaseline when mirrored. DrawIonScores writes each ion's score beside its base peak, away
 * from the boxes passed in taken. Both drawing functions put back the pen, text colour and
 * alignment they change, so the caller's canvas state survives.
 */
#include "output/measured_drawing.h"

#include "output/spectrum_peaks.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

SpectrumRect MirrorUpperPart(const SpectrumRect& frame)
{
    SpectrumRect upper = frame;
    // Multiplying before the integer division keeps the result exact where it can be: a height of
    // 300 gives 180, not 0.
    upper.bottom = frame.top + (frame.bottom - frame.top) * 3 / 5;
    return upper;
}

void DrawMeasuredSticks(CGdiCanvas& canvas, const MeasuredOverlay& overlay, const CResultTable& rows,
                        const OverlayGeometry& geometry, const MassToX& xOf, DrawingLayout* record)
{
    const std::vector<double> heights = StickHeights(overlay, rows);
    // Behind a calculated stick a wider one shows either side of it; hanging apart, as wide.
    const int width = overlay.mirrored ? geometry.penWidth : geometry.penWidth + kMeasuredExtraWidth;
    const CanvasPen before = canvas.SelectPen(MakePen(kMeasuredStickColor, width));
    // Each height pairs with overlay.peaks.mz at the same index, so mz needs at least as many
    // entries as heights.
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const double x = xOf(overlay.peaks.mz[i]);
        int px = 0;
        // Sticks outside the axis, x values ToPixel rejects and non-positive heights are skipped.
        if (!std::isfinite(x) || x < geometry.axisLeft || x > geometry.axisRight || !ToPixel(x, px) || heights[i] <= 0)
            continue;
        int from = geometry.baseline;
        int to = 0;
        if (overlay.mirrored) {
            from = geometry.mirrorBaseline;
            // Hanging sticks grow downward, so the larger y is capped at mirrorBottom with min.
            // Upright sticks grow toward smaller y and are capped at top with max. Baseline 200,
            // height 50 and unitHeight 2 give 100.
            ToPixel(std::min(geometry.mirrorBaseline + heights[i] * geometry.mirrorUnit,
                             static_cast<double>(geometry.mirrorBottom)),
                    to);
        } else {
            ToPixel(std::max(geometry.baseline - heights[i] * geometry.unitHeight, static_cast<double>(geometry.top)),
                    to);
        }
        canvas.MoveTo(px, from);
        canvas.LineTo(px, to);
        // Only sticks actually drawn are recorded, with the pen width they were drawn with.
        if (record != nullptr)
            record->peaks.push_back(PeakBand(px, to, from, width));
    }
    canvas.SelectPen(before);
    if (overlay.mirrored) {
        const std::string word = "measured";
        const QSize extent = canvas.GetTextExtent(word);
        const QColor textColor = canvas.TextColor();
        const CGdiCanvas::TextAlign align = canvas.Align();
        canvas.SetTextColor(ToQColor(kMeasuredTextColor));
        canvas.SetTextAlign(CGdiCanvas::kLeftTop);
        // At the foot of the axis's start, which lies left of every peak.
        canvas.TextOut(static_cast<int>(geometry.axisLeft) + 2, geometry.mirrorBottom - extent.height(), word);
        canvas.SetTextColor(textColor);
        canvas.SetTextAlign(align);
    }
}

std::vector<ScoreLabel> DrawIonScores(CGdiCanvas& canvas, const MeasuredOverlay& overlay, const CResultTable& rows,
                                      const SpectrumStyle& style, const OverlayGeometry& geometry, const MassToX& xOf,
                                      const SpectrumRect& area, const std::vector<QRect>& taken)
{
    std::vector<ScoreLabel> drawn;
    LabelPlaces places(area, geometry.baseline, taken);
    const QColor textColor = canvas.TextColor();
    const CGdiCanvas::TextAlign align = canvas.Align();
    canvas.SetTextAlign(CGdiCanvas::kLeftTop);
    for (std::size_t i = 0; i < overlay.ions.size(); ++i) {
        const OverlayIon& ion = overlay.ions[i];
        const int row = BaseRowOf(rows, ion.label);
        // Ions whose label has no base row, or whose match considered nothing, get no score.
        if (row < 0 || ion.match.summary.considered == 0)
            continue;
        const double x = xOf(rows.Mz(row));
        int px = 0;
        int top = 0;
        // top is the base peak's tip in pixels, clamped at geometry.top like the sticks.
        if (!std::isfinite(x) || x < geometry.axisLeft || x > geometry.axisRight || !ToPixel(x, px) ||
            !ToPixel(std::max(geometry.baseline - rows.Intensity(row) * geometry.unitHeight,
                              static_cast<double>(geometry.top)),
                     top))
            continue;
        const std::string text = ScoreText(ion.match.summary);
        const QSize extent = canvas.GetTextExtent(text);
        // Right of the peak a line below its adduct label, else left of it.
        const int halfPen = geometry.penWidth / 2 + 1;
        // The box starts past half the pen plus the label offset, one text line below the tip. Its
        // width is at least 1, so an empty text still gives a non-empty box.
        QRect box(px + halfPen + static_cast<int>(kAdductLabelOffset), top + extent.height(),
                  std::max(extent.width(), 1), extent.height());
        QRect leftBox = box;
        leftBox.moveRight(px - halfPen - static_cast<int>(kAdductLabelOffset));
        // The assignment leaves box holding the left placement when the right one fails, so the
        // drawn and returned box match.
        if (!places.Place(box) && !places.Place(box = leftBox))
            continue;
        canvas.SetTextColor(ToQColor(style.LabelTextColor(IonClassOf(ion.label))));
        canvas.TextOut(box.left(), box.top(), text);
        // The index stored is into overlay.ions, not a table row.
        drawn.push_back({box, i});
    }
    canvas.SetTextColor(textColor);
    canvas.SetTextAlign(align);
    return drawn;
}

} // namespace quorvel
