#include "output/peak_hit.h"

#include "chem/number_text.h"
#include "output/mass_axis.h"

#include <cmath>

namespace quorvel {

int PeakNear(const CResultTable& rows, QPoint point, const SpectrumRect& rc, const SpectrumScales& scales,
             int visibleFirst)
{
    const double baseline = rc.bottom - kSpectrumAxisInset;
    const double axisStart = rc.left + kSpectrumAxisInset;
    const double axisEnd = rc.right - kSpectrumAxisEndInset;
    if (point.y() > baseline + kPeakHitPixels) {
        return -1;
    }
    int best = -1;
    double bestDistance = kPeakHitPixels + 1.0;
    double bestIntensity = 0.0;
    for (int r = 0; r < rows.GetItemCount(); ++r) {
        const double x = XOfMass(rows.Mz(r), rc, scales, visibleFirst);
        if (!std::isfinite(x) || x < axisStart || x > axisEnd) {
            continue;
        }
        const double intensity = rows.Intensity(r);
        const double top = baseline - intensity * scales.m_dScaleY;
        const double distance = std::abs(std::trunc(x) - point.x());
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
