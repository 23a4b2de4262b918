#pragma once

#include "output/font_description.h"

namespace quorvel {

// Least contrast ratio (WCAG 2) of label text against the drawing's background.
inline constexpr double kLeastLabelContrast = 3.0;

// WCAG 2 relative luminance of a colour, 0 (black) to 1 (white).
double RelativeLuminance(ColorRef color);

// The shade of color that reads on background: the colour itself when it
// already has kLeastLabelContrast against it, otherwise the colour darkened
// (on a light background) or lightened (on a dark one) in its own hue until
// it has; e.g. lime 0x00FF00 on light grey 0xF0F0F0 becomes a dark green.
ColorRef ReadableShade(ColorRef color, ColorRef background);

} // namespace quorvel
