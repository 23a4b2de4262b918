#pragma once

#include "chem/result_table.h"
#include "output/mass_range.h"
#include "output/spectrum_style.h"

#include <optional>
#include <vector>

namespace quorvel {

// Both spectrum axes start at least this far from the frame's left and bottom
// edges; wider label fonts move them in further (ScreenInsetsFor).
inline constexpr int kSpectrumAxisInset = 22;
// The mass axis ends this far left of the frame's right edge.
inline constexpr int kSpectrumAxisEndInset = 11;

// The narrowest m/z width a zoom shows.
inline constexpr double kMinZoomWidth = 0.01;
// The narrowest zoom of a fine or profile run, where the fine structure lies
// within thousandths of an m/z.
inline constexpr double kFineZoomWidth = 0.001;

// An m/z window the screen spectrum is zoomed to: low at the intensity axis,
// high at the mass axis's end.
struct MassWindow {
    double low = 0.0;
    double high = 0.0;
};

// What the screen spectrum shows beyond the rows: an m/z window of them, and
// the peaks of the rows selected in the list.
struct SpectrumFocus {
    std::optional<MassWindow> zoom; // empty: the whole run
    std::vector<int> markedRows;    // drawn again, wider, in markColor
    ColorRef markColor = 0;
};

// Where the latest screen drawing put its axes, in client pixels: what the
// mouse reads m/z and peaks from.
struct ScreenAxis {
    int originX = 0;     // the intensity axis; m/z start stands here
    int endX = 0;        // the mass axis's right end
    int baseline = 0;    // the mass axis, where every peak starts
    double start = 0.0;  // m/z at originX
    double scaleX = 0.0; // pixels per m/z unit; 0 before a drawing with a usable range
    double scaleY = 0.0; // pixels per percent; 0 before a drawing with rows
};

// The m/z under client x, and the x of an m/z, on this axis. NaN without a
// usable scale.
double MassAtX(double x, const ScreenAxis& axis);
double XOfMass(double mass, const ScreenAxis& axis);

// The m/z a drag may zoom to: what the whole run's axis shows, from one below
// the smallest integer m/z to five above the largest (C6H6+H and +Na: 78 to 106).
MassWindow WholeMassWindow(const CResultTable& rows);

// The zoom a drag between two m/z values asks for, cut to limits and widened
// about its middle to minWidth (inside limits where they allow); empty
// when a value is not finite or the drag lies wholly beyond limits.
std::optional<MassWindow> DragZoom(double from, double to, const MassWindow& limits, double minWidth = kMinZoomWidth);

} // namespace quorvel
