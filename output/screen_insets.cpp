#include "output/screen_insets.h"

#include "output/mass_axis.h"

#include <algorithm>

namespace quorvel {

ScreenInsets ScreenInsetsFor(int widestIntensityLabel, int labelHeight)
{
    // Font cells are bounded on screen; the clamps only keep the sums inside int.
    const int width = std::clamp(widestIntensityLabel, 0, 1 << 20);
    const int height = std::clamp(labelHeight, 0, 1 << 20);
    return {std::max(kSpectrumAxisInset, 2 * kScreenIntensityLabelGap + width + kScreenTickLength),
            std::max(kSpectrumAxisInset, kScreenMassLabelDrop + height)};
}

} // namespace quorvel
