#pragma once

#include <QLine>
#include <QPolygon>
#include <QRect>

#include <vector>

namespace quorvel {

// Where a spectrum drawing put its parts, in device pixels, so that the
// layout can be checked: every text whole inside area, no two texts on each
// other, no peak line through a text.
struct DrawingLayout {
    QRect area;                    // the page, or the screen frame
    QLine intensityAxis;           // bottom to top
    QLine massAxis;                // left to right
    std::vector<QRect> tickLabels; // intensity and m/z tick labels, "m/z"
    std::vector<QRect> labels;     // peak labels (mass, adduct) and notes
    std::vector<QRect> peaks;      // each peak line's painted band, baseline to top
    std::vector<QPolygon> curves;  // each profile line's points as drawn
    std::vector<QRect> titles;     // the page's title lines and notes above the plot
    QRect caption;                 // the fine or profile caption; empty when none was drawn
};

} // namespace quorvel
