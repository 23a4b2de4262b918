#pragma once

#include <QPointF>
#include <QPolygon>
#include <QRect>

#include <span>
#include <vector>

namespace quorvel {

// The profile lines a spectrum drew, as places a label must not cover: every
// segment with half its pen and one more pixel left and right, as peak lines
// are kept clear, and no more above and below, as for peak tops: a label may
// sit on the line just above a curve's apex, as it sits above a peak's top.
class CurveObstacles {
public:
    CurveObstacles() = default;
    CurveObstacles(std::span<const QPolygon> curves, int penWidth);

    // Whether box (pixels, right and bottom included) comes within reach of a
    // segment: a line from (10, 20) to (10, 50) drawn 1 wide meets a box
    // whose left is 11, not one whose left is 12, nor one whose bottom is 19.
    bool Hits(const QRect& box) const;

    bool Empty() const { return m_segments.empty(); }

private:
    struct Segment {
        QPointF a;
        QPointF b;
    };

    // Segments are looked up by blocks of this many pixel columns.
    static constexpr int kBlockWidth = 16;

    int BlockOf(double x) const;

    std::vector<Segment> m_segments;
    double m_reach = 0.0; // left and right
    int m_firstBlock = 0;
    std::vector<std::vector<int>> m_blocks; // segment indices touching each block
};

} // namespace quorvel
