/*
 * Draws a text only where its measured box lies inside the area and clears every box placed so
 * far, then records that box so later texts keep off it.
 */
#include "output/text_place.h"

#include <algorithm>

namespace quorvel {

bool PlaceTextIfFree(CGdiCanvas& canvas, const QRect& area, int x, int y, const std::string& text,
                     std::vector<QRect>& placed, CGdiCanvas::TextAlign align, int pad)
{
    const QSize extent = canvas.GetTextExtent(text);
    const int left = align == CGdiCanvas::kCenterTop ? x - extent.width() / 2 : x;
    // A width of at least 1 gives an empty text a box that can still meet others; the padding
    // widens only the overlap test, not the stored box.
    const QRect box(left, y, std::max(extent.width(), 1), extent.height());
    const QRect grown = box.adjusted(-pad, 0, pad, 0);
    if (!area.contains(box) ||
        std::any_of(placed.begin(), placed.end(), [&grown](const QRect& other) { return other.intersects(grown); })) {
        return false;
    }
    const CGdiCanvas::TextAlign before = canvas.Align();
    canvas.SetTextAlign(align);
    canvas.TextOut(x, y, text);
    // The canvas's alignment is put back, so callers see it unchanged.
    canvas.SetTextAlign(before);
    placed.push_back(box);
    return true;
}

} // namespace quorvel
