#pragma once

#include "chem/result_table.h"
#include "output/mass_range.h"
#include "output/spectrum_style.h"

#include <optional>
#include <vector>

namespace quorvel {

// Both spectrum axes start this far from the frame's left and bottom edges.
inline constexpr int kSpectrumAxisInset = 22;
// The mass axis ends this far left of the frame's right edge.
inline constexpr int kSpectrumAxisEndInset = 11;

// What the screen spectrum shows beyond the rows: an m/z range of them, and
// the peaks of the rows selected in the list.
struct SpectrumFocus {
    std::optional<MassRange> zoom; // integer parts of the first and last m/z shown; empty: the whole run
    std::vector<int> markedRows;   // drawn again, wider, in markColor
    ColorRef markColor = 0;
};

// The range the axis is laid out for: the zoom, or else the rows' whole range.
MassRange VisibleMassRange(const CResultTable& rows, const std::optional<MassRange>& zoom);

// The m/z under client x, and the x of an m/z, as a screen drawing with this
// visible first m/z and these scales lays them out. NaN without a usable scale.
double MassAtX(double x, const SpectrumRect& rc, const SpectrumScales& scales, int visibleFirst);
double XOfMass(double mass, const SpectrumRect& rc, const SpectrumScales& scales, int visibleFirst);

// The zoom a drag between two m/z values asks for, kept inside the whole
// range; empty when the drag covers no whole-number m/z of it.
std::optional<MassRange> DragZoom(double from, double to, const MassRange& whole);

} // namespace quorvel
