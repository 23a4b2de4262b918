#pragma once

#include "output/gdi_canvas.h"

#include <QRect>

#include <string>
#include <vector>

namespace quorvel {

// A text with its top at y, starting at x or centred there as align says,
// drawn unless its box leaves area or meets a box in placed once grown by
// pad pixels left and right; a drawn box joins placed. "m/z" centred at 990
// on a page 0..999 wide is left out where it would end past 999.
bool PlaceTextIfFree(CGdiCanvas& canvas, const QRect& area, int x, int y, const std::string& text,
                     std::vector<QRect>& placed, CGdiCanvas::TextAlign align = CGdiCanvas::kLeftTop, int pad = 0);

} // namespace quorvel
