#include "output/label_contrast.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

double Linear(int channel)
{
    const double c = channel / 255.0;
    // This undoes the sRGB transfer curve: channel 0 gives 0 and channel 255 gives 1.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Ratio(double a, double b)
{
    // Adding 0.05 to both keeps black finite: white on black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Each channel moved the share t (0 to 1) of its way to target (0 or 255).
ColorRef Mixed(ColorRef color, int target, double t)
{
    ColorRef mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int channel = static_cast<int>((color >> shift) & 0xFF);
        // For example, channel 200 moved a quarter of the way to 0 gives 150.
        const int moved = static_cast<int>(std::lround(channel + (target - channel) * t));
        mixed |= static_cast<ColorRef>(std::clamp(moved, 0, 255)) << shift;
    }
    return mixed;
}

} // namespace

double RelativeLuminance(ColorRef color)
{
    return 0.2126 * Linear(static_cast<int>(color & 0xFF)) + 0.7152 * Linear(static_cast<int>((color >> 8) & 0xFF)) +
           0.0722 * Linear(static_cast<int>((color >> 16) & 0xFF));
}

ColorRef ReadableShade(ColorRef color, ColorRef background)
{
    color &= 0xFFFFFF;
    const double ground = RelativeLuminance(background);
    if (Ratio(RelativeLuminance(color), ground) >= kLeastLabelContrast) {
        return color;
    }
    // Black reaches 3:1 on any background lighter than luminance 0.1, white on any darker one.
    const int target = ground > 0.1 ? 0 : 255;
    constexpr int kSteps = 64;
    // Steps 1 to 63 move the colour by 1/64 to 63/64 of the way, so the first shade that passes is
    // the one closest to the original colour.
    for (int step = 1; step < kSteps; ++step) {
        const ColorRef shade = Mixed(color, target, static_cast<double>(step) / kSteps);
        if (Ratio(RelativeLuminance(shade), ground) >= kLeastLabelContrast) {
            return shade;
        }
    }
    // If no step passed, the result is pure black or pure white.
    return Mixed(color, target, 1.0);
}

} // namespace quorvel
