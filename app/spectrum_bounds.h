#pragma once

#include "output/spectrum_style.h"

namespace quorvel {

// Widest peak pen drawn on screen: thicker lines would merge neighbouring
// peaks into one block in an area some hundreds of pixels wide.
inline constexpr int kMaxScreenLineThickness = 20;
// Largest label font cell drawn on screen, in pixels either way (lfHeight, lfWidth):
// a few label lines still fit in the spectrum area's height.
inline constexpr int kMaxScreenFontPixels = 72;

// The style as drawn on screen: line width and font size within the bounds above.
// The settings file keeps what it holds.
SpectrumStyle ScreenBounded(SpectrumStyle style);

} // namespace quorvel
