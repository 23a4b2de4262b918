#include "output/mass_axis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel {

MassRange VisibleMassRange(const CResultTable& rows, const std::optional<MassRange>& zoom)
{
    return zoom ? *zoom : RowMassRange(rows);
}

double MassAtX(double x, const SpectrumRect& rc, const SpectrumScales& scales, int visibleFirst)
{
    if (!std::isfinite(scales.m_dScaleX) || scales.m_dScaleX <= 0.0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return (static_cast<double>(visibleFirst) - 1) + (x - rc.left - kSpectrumAxisInset) / scales.m_dScaleX;
}

double XOfMass(double mass, const SpectrumRect& rc, const SpectrumScales& scales, int visibleFirst)
{
    if (!std::isfinite(scales.m_dScaleX) || scales.m_dScaleX <= 0.0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return rc.left + kSpectrumAxisInset + (mass - (static_cast<double>(visibleFirst) - 1)) * scales.m_dScaleX;
}

std::optional<MassRange> DragZoom(double from, double to, const MassRange& whole)
{
    if (!std::isfinite(from) || !std::isfinite(to)) {
        return std::nullopt;
    }
    const double low = std::clamp(std::floor(std::min(from, to)), static_cast<double>(whole.first),
                                  static_cast<double>(whole.last) + 1);
    const double high = std::clamp(std::floor(std::max(from, to)), static_cast<double>(whole.first) - 1,
                                   static_cast<double>(whole.last));
    if (low > high) {
        return std::nullopt;
    }
    return MassRange{static_cast<int>(low), static_cast<int>(high)};
}

} // namespace quorvel
