#include "app/spectrum_bounds.h"

#include <algorithm>

namespace quorvel {

SpectrumStyle ScreenBounded(SpectrumStyle style)
{
    // 0 or less stays: it draws one pixel wide.
    style.lineThickness = std::min(style.lineThickness, kMaxScreenLineThickness);
    style.logFont.lfHeight = std::clamp(style.logFont.lfHeight, -kMaxScreenFontPixels, kMaxScreenFontPixels);
    style.logFont.lfWidth = std::clamp(style.logFont.lfWidth, -kMaxScreenFontPixels, kMaxScreenFontPixels);
    return style;
}

} // namespace quorvel
