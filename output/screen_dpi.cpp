/*
 * Gives the primary screen's vertical resolution, and scales screen pen widths to another device's
 * resolution.
 */
#include "output/screen_dpi.h"

#include "output/font_description.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

constexpr int kFallbackDpi = 96;

} // namespace

int PrimaryScreenDpiY()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 0;
    return dpi > 0 ? dpi : kFallbackDpi;
}

int DevicePenWidth(int screenWidth, int deviceDpi, int screenDpi)
{
    const int width = std::max(screenWidth, 1);
    // Without a usable resolution, the width stays in screen pixels.
    if (deviceDpi <= 0 || screenDpi <= 0) {
        return width;
    }
    // For example, a 2-pixel pen for a 600 dpi device from a 96 dpi screen is 2×600/96, which is
    // 12.5 before MulDiv makes it whole.
    return std::max(MulDiv(width, deviceDpi, screenDpi), 1);
}

} // namespace quorvel
