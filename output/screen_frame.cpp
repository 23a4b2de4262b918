/*
 * Draws the mass-axis ticks and their labels under the screen spectrum. Both the whole-run and the
 * zoom functions pass each tick to DrawMassTick. It draws the tick mark whenever ToPixel accepts
 * x, but labels it only where the label clears the previous label, the "m/z" name and the boxes
 * already placed. A TickLabelRun carries the previous label's end through one pass, so ticks are
 * fed in increasing x.
 */
#include "output/screen_frame.h"

#include "chem/number_text.h"
#include "output/text_place.h"
#include "output/tick_step.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quorvel {

namespace {

// Tick labels keep this far apart and from "m/z".
constexpr int kTickLabelSpace = 4;

// Where the previous mass tick label ended, by the rule of the original: its tick's x plus the space.
struct TickLabelRun {
    // This starts at 0, so the first label needs only its own width of room to the left of its
    // tick's x.
    double labelEnd = 0.0;
    double axisNameLeft = 0.0;
};

void DrawMassTick(CGdiCanvas& canvas, const ScreenFrame& frame, double x, const std::string& label, TickLabelRun& run,
                  std::vector<QRect>& placed)
{
    int px = 0;
    // When ToPixel refuses x, neither the mark nor the label is drawn.
    if (!ToPixel(x, px)) {
        return;
    }
    const int baseline = frame.Baseline();
    canvas.MoveTo(px, baseline);
    canvas.LineTo(px, baseline + kScreenTickLength);
    const QSize extent = canvas.GetTextExtent(label);
    // Example: with a previous labelEnd of 104 and a label 30 wide, a tick at x 134 is not
    // labelled (134 is not above 134), while one at 135 is. Half the label plus the space must
    // also stay left of axisNameLeft.
    if (extent.width() + run.labelEnd < x && x + extent.width() / 2.0 + kTickLabelSpace < run.axisNameLeft &&
        PlaceTickLabel(canvas, frame, px, baseline + kScreenMassLabelDrop, label, CGdiCanvas::kCenterTop, placed)) {
        // labelEnd moves only when a label is drawn, so a skipped label leaves its room to the
        // next tick.
        run.labelEnd = x + kTickLabelSpace;
    }
}

} // namespace

bool PlaceTickLabel(CGdiCanvas& canvas, const ScreenFrame& frame, int x, int y, const std::string& text,
                    CGdiCanvas::TextAlign align, std::vector<QRect>& placed)
{
    return PlaceTextIfFree(canvas, frame.Area(), x, y, text, placed, align);
}

void DrawWholeRunTicks(CGdiCanvas& canvas, const ScreenFrame& frame, const ScreenAxis& axis, int count,
                       double axisNameLeft, std::vector<QRect>& placed)
{
    TickLabelRun run{0.0, axisNameLeft};
    // start is truncated toward zero, and labels count up from it in whole units, so tick k is
    // labelled first+k.
    const auto first = static_cast<std::int64_t>(axis.start);
    for (int k = 0; k < count; ++k) {
        // A skipped k draws neither tick nor label. With 150 ticks only even k are drawn, and with
        // 250 only multiples of 10.
        if ((count > 100 && k % 2 != 0) || (count > 200 && k % 10 != 0)) {
            continue;
        }
        DrawMassTick(canvas, frame, axis.originX + k * axis.scaleX, ItoA(first + k), run, placed);
    }
}

void DrawZoomTicks(CGdiCanvas& canvas, const ScreenFrame& frame, const ScreenAxis& axis, const MassWindow& window,
                   double axisNameLeft, std::vector<QRect>& placed)
{
    const TickStep step = TickStepFor(window.high - window.low);
    const double value = step.Value();
    // A tick on the window's edge counts, whatever the rounding of the division.
    const double firstN = std::ceil(window.low / value - 1e-6);
    const double lastN = std::floor(window.high / value + 1e-6);
    // A non-finite bound, or more than 4×kMaxTickSteps ticks, draws none, which keeps the loop
    // bounded.
    if (!std::isfinite(firstN) || !std::isfinite(lastN) || lastN - firstN > 4 * kMaxTickSteps) {
        return;
    }
    TickLabelRun run{0.0, axisNameLeft};
    for (double n = firstN; n <= lastN; ++n) {
        const double x = XOfMass(n * value, axis);
        // Half a pixel of slack keeps edge ticks that rounding places just outside the axis.
        if (x < axis.originX - 0.5 || x > axis.endX + 0.5) {
            continue;
        }
        DrawMassTick(canvas, frame, x, TickLabel(n, step), run, placed);
    }
}

} // namespace quorvel
