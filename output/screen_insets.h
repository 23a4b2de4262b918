#pragma once

namespace quorvel {

// Intensity ticks run this far left from the axis; mass ticks this far down.
inline constexpr int kScreenTickLength = 7;
// Mass tick labels start this far below the mass axis.
inline constexpr int kScreenMassLabelDrop = 5;
// Intensity labels end this far left of their ticks, and start at least this
// far right of the frame's left edge.
inline constexpr int kScreenIntensityLabelGap = 2;

// Where the screen spectrum's axes stand, in pixels from the frame's left and bottom edges.
struct ScreenInsets {
    int left = 0;
    int bottom = 0;
};

// Room for the widest intensity label and the tick labels' height (text cells in
// the label font), at least kSpectrumAxisInset either way: "100" 26 pixels wide,
// 11 high -> {2 + 26 + 2 + 7, 22} = {37, 22}; 30 high -> bottom 5 + 30 = 35.
ScreenInsets ScreenInsetsFor(int widestIntensityLabel, int labelHeight);

} // namespace quorvel
