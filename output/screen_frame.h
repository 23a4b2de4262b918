#pragma once

#include "output/gdi_canvas.h"
#include "output/mass_axis.h"
#include "output/screen_insets.h"
#include "output/spectrum_style.h"

#include <QRect>

#include <string>
#include <vector>

namespace quorvel {

// The screen spectrum's frame and where its axes stand in it, in client pixels.
struct ScreenFrame {
    SpectrumRect rc;
    ScreenInsets insets;
    int labelHeight = 0; // the label font's cell

    int OriginX() const { return rc.left + insets.left; }
    int Baseline() const { return rc.bottom - insets.bottom; }
    int AxisEnd() const { return rc.right - kSpectrumAxisEndInset; }
    // The pixels inside the frame; right and bottom are its edges.
    QRect Area() const { return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1)); }
};

// A tick label drawn with its top at y, centred at x or starting there as
// align says, unless its box leaves the frame or meets a box in placed; a drawn
// box joins placed.
bool PlaceTickLabel(CGdiCanvas& canvas, const ScreenFrame& frame, int x, int y, const std::string& text,
                    CGdiCanvas::TextAlign align, std::vector<QRect>& placed);

// The mass ticks under the axis and their labels, each labelled where its
// label clears the one before, "m/z" (axisNameLeft) and the boxes in placed.
// Whole run: every whole m/z from start on (every 2nd past 100 of them, every
// 10th past 200), count of them. Zoom: every TickStepFor(window width) m/z
// inside the window.
void DrawWholeRunTicks(CGdiCanvas& canvas, const ScreenFrame& frame, const ScreenAxis& axis, int count,
                       double axisNameLeft, std::vector<QRect>& placed);
void DrawZoomTicks(CGdiCanvas& canvas, const ScreenFrame& frame, const ScreenAxis& axis, const MassWindow& window,
                   double axisNameLeft, std::vector<QRect>& placed);

} // namespace quorvel
