/*
 * Finds which result row's peak line lies under a pointer position, using the screen axis that the
 * spectrum was last drawn with.
 */
#include "output/peak_hit.h"

#include <cmath>

namespace quorvel {

int PeakNear(const CResultTable& rows, QPoint point, const ScreenAxis& axis)
{
    const double baseline = axis.baseline;
    // A scaleY of zero, below zero or NaN fails the test, so no row is found. A point more than
    // kPeakHitPixels below the baseline cannot touch any line.
    if (!(axis.scaleY > 0.0) || point.y() > baseline + kPeakHitPixels) {
        return -1;
    }
    int best = -1;
    double bestDistance = kPeakHitPixels + 1.0;
    double bestIntensity = 0.0;
    for (int r = 0; r < rows.GetItemCount(); ++r) {
        const double x = XOfMass(rows.Mz(r), axis);
        if (!std::isfinite(x) || x < axis.originX || x > axis.endX) {
            continue;
        }
        const double intensity = rows.Intensity(r);
        const double top = baseline - intensity * axis.scaleY;
        // The distance is horizontal only, to the line's truncated pixel column. For example, x
        // 120.7 with the pointer at 124 gives 4, which is still a hit.
        const double distance = std::abs(std::trunc(x) - point.x());
        // A point above the peak's top by more than kPeakHitPixels misses that line.
        if (distance > kPeakHitPixels || point.y() < top - kPeakHitPixels) {
            continue;
        }
        if (distance < bestDistance || (distance == bestDistance && intensity > bestIntensity)) {
            best = r;
            bestDistance = distance;
            bestIntensity = intensity;
        }
    }
    return best;
}

} // namespace quorvel
