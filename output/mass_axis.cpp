/*
 * Converts between client x and m/z on the axis the latest screen drawing recorded, and works out
 * the m/z window a drag zooms to. MassAtX and XOfMass are inverse linear maps through originX,
 * start and scaleX, and both give NaN until Usable accepts the axis. WholeMassWindow pads the
 * rows' integer mass range, and DragZoom orders, clips and widens a drag.
 */
#include "output/mass_axis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace quorvel {

namespace {

// A zero scaleX, as before any usable drawing, would divide by zero in MassAtX, so it is refused
// here.
bool Usable(const ScreenAxis& axis)
{
    return std::isfinite(axis.scaleX) && axis.scaleX > 0.0 && std::isfinite(axis.start);
}

} // namespace

double MassAtX(double x, const ScreenAxis& axis)
{
    if (!Usable(axis)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // With originX 22, start 78 and scaleX 10, x 122 gives 78 + 100 / 10 = 88.
    return axis.start + (x - axis.originX) / axis.scaleX;
}

double XOfMass(double mass, const ScreenAxis& axis)
{
    if (!Usable(axis)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return axis.originX + (mass - axis.start) * axis.scaleX;
}

MassWindow WholeMassWindow(const CResultTable& rows)
{
    const MassRange whole = RowMassRange(rows);
    return {static_cast<double>(whole.first) - 1, static_cast<double>(whole.last) + 5};
}

std::optional<MassWindow> DragZoom(double from, double to, const MassWindow& limits, double minWidth)
{
    if (!std::isfinite(from) || !std::isfinite(to)) {
        return std::nullopt;
    }
    // Taking min and max first makes the drag's direction irrelevant.
    double low = std::max(std::min(from, to), limits.low);
    double high = std::min(std::max(from, to), limits.high);
    if (low > high) {
        return std::nullopt;
    }
    if (high - low < minWidth) {
        const double middle = std::midpoint(low, high);
        low = middle - minWidth / 2;
        high = middle + minWidth / 2;
        // Moved back inside limits, as far as they are wide enough.
        const double shift = std::max(limits.low - low, 0.0) - std::max(high - limits.high, 0.0);
        // Limits {78, 106}, drag 78 to 78.004, minWidth 0.01: middle 78.002 gives 77.997 to
        // 78.007, shift 0.003, result 78 to 78.01.
        low += shift;
        high += shift;
    }
    return MassWindow{low, high};
}

} // namespace quorvel
