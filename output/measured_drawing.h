#pragma once

#include "chem/result_table.h"
#include "output/drawing_layout.h"
#include "output/gdi_canvas.h"
#include "output/measured_overlay.h"
#include "output/spectrum_style.h"

#include <QRect>

#include <cstddef>
#include <functional>
#include <vector>

namespace quorvel {

// The grey of the measured sticks: behind the calculated sticks of any class colour.
inline constexpr ColorRef kMeasuredStickColor = 0xA0A0A0;

// Measured sticks are this much wider than the calculated ones, so that one
// standing behind a calculated stick shows either side of it.
inline constexpr int kMeasuredExtraWidth = 4;
// The word that names the mirrored part, in a grey that reads on white.
inline constexpr ColorRef kMeasuredTextColor = 0x606060;

// A mirrored measured 100 % ends this far above the bottom of the screen's frame.
inline constexpr int kMirrorBottomInset = 4;

// Where the overlay goes on a spectrum drawing, in device pixels.
struct OverlayGeometry {
    double axisLeft = 0;    // sticks left of the mass axis's start ...
    double axisRight = 0;   // ... or right of its end are left out
    int baseline = 0;       // y of the mass axis
    int top = 0;            // no stick rises above this y
    double unitHeight = 0;  // pixels per point of intensity (100 is the base peak)
    int mirrorBaseline = 0; // mirrored: sticks hang from this y ...
    double mirrorUnit = 0;  // ... this many pixels per point ...
    int mirrorBottom = 0;   // ... and end at this y at most
    int penWidth = 1;       // of the calculated sticks
};

// The part of a drawing's frame its axes and calculated sticks keep to when
// the measured spectrum is mirrored below them: the upper three fifths.
// {0, 0, 800, 300} gives {0, 0, 800, 180}.
SpectrumRect MirrorUpperPart(const SpectrumRect& frame);

// The x of an m/z on the drawing; not finite for an m/z it does not show.
using MassToX = std::function<double(double mass)>;

// Each measured stick in grey at StickHeights, behind the calculated sticks
// (draw it first) and kMeasuredExtraWidth wider than they are, or hanging
// below as wide as they are when the overlay is mirrored, with "measured"
// at their foot, right of the axis's start; kept
// between axisLeft and axisRight and between top and baseline (mirrored:
// mirrorBaseline and mirrorBottom). Bands of the sticks drawn go to record.
void DrawMeasuredSticks(CGdiCanvas& canvas, const MeasuredOverlay& overlay, const CResultTable& rows,
                        const OverlayGeometry& geometry, const MassToX& xOf, DrawingLayout* record = nullptr);

// Where an ion's score went, so that a pointer on it can show its tooltip.
struct ScoreLabel {
    QRect box;
    std::size_t ion = 0; // into overlay.ions
};

// Each ion's ScoreText right of its base peak a line below the peak's top
// (else left of it) in its label colour,
// placed as LabelPlaces places labels: clear of the boxes in taken (the
// calculated sticks and the labels drawn before), inside area and above the
// baseline; a score with no free line is left out. Returns the scores drawn.
std::vector<ScoreLabel> DrawIonScores(CGdiCanvas& canvas, const MeasuredOverlay& overlay, const CResultTable& rows,
                                      const SpectrumStyle& style, const OverlayGeometry& geometry, const MassToX& xOf,
                                      const SpectrumRect& area, const std::vector<QRect>& taken);

} // namespace quorvel
