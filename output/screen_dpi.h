#pragma once

namespace quorvel {

// Vertical resolution of the primary screen, the one the stored sizes were
// made for; 96 without a screen.
int PrimaryScreenDpiY();

// A pen width in screen pixels as wide on a device of deviceDpi; at least
// one pixel, since a width of 0 or less draws one pixel wide.
int DevicePenWidth(int screenWidth, int deviceDpi, int screenDpi);

} // namespace quorvel
