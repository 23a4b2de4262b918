/*
 * Indexes the segments of the drawn profile polylines by blocks of 16 pixel columns, so that Hits
 * only tests a label box against segments whose x range, widened by the reach, falls in the box's
 * columns. Each candidate then goes through an exact Liang-Barsky test against the box, which is
 * grown by the reach on the left and right only. The constructor fills both the segments and the
 * blocks. Hits only reads them, and a default-constructed or segment-free object never hits
 * anything.
 */
#include "output/curve_obstacles.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel {
namespace {

// Liang-Barsky: whether segment a-b has a point in the closed rectangle
// [left, right] x [top, bottom].
bool SegmentMeetsRect(const QPointF& a, const QPointF& b, double left, double top, double right, double bottom)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - left, right - a.x(), a.y() - top, bottom - a.y()};
    // enter and leave bound the parameter u along a to b (0 at a, 1 at b) for which the point lies
    // within all four edges. An edge with p < 0 can only raise enter, and one with p > 0 can only
    // lower leave.
    double enter = 0.0;
    double leave = 1.0;
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this pair of edges is wholly outside when its fixed coordinate
        // lies beyond the edge (q < 0); otherwise this edge puts no limit on it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double u = q[i] / p[i];
        if (p[i] < 0.0)
            enter = std::max(enter, u);
        else
            leave = std::min(leave, u);
        if (enter > leave)
            return false;
    }
    return true;
}

} // namespace

// The reach is one pixel more than half the pen. Pen 1 gives 1, pen 3 gives 2 and pen 4 gives 3,
// so a line at x 10 drawn 1 wide covers a box whose left is 11 (11 - 1 = 10).
CurveObstacles::CurveObstacles(std::span<const QPolygon> curves, int penWidth) : m_reach(1 + std::max(penWidth, 1) / 2)
{
    int low = std::numeric_limits<int>::max();
    int high = std::numeric_limits<int>::min();
    for (const QPolygon& curve : curves) {
        for (qsizetype k = 1; k < curve.size(); ++k) {
            m_segments.push_back({QPointF(curve[k - 1]), QPointF(curve[k])});
            low = std::min({low, curve[k - 1].x(), curve[k].x()});
            high = std::max({high, curve[k - 1].x(), curve[k].x()});
        }
    }
    // With no segments, m_blocks stays empty, and Hits takes that as nothing to hit.
    if (m_segments.empty())
        return;
    // Blocks run from the leftmost x minus the reach to the rightmost x plus the reach.
    // m_firstBlock shifts block numbers so that the vector index starts at 0, even when x is
    // negative.
    m_firstBlock = BlockOf(low - m_reach);
    const int blockCount = BlockOf(high + m_reach) - m_firstBlock + 1;
    m_blocks.resize(static_cast<std::size_t>(blockCount));
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const Segment& s = m_segments[i];
        // Each segment is listed in every block that its widened x range touches, so a box only
        // has to look in its own blocks.
        const int from = BlockOf(std::min(s.a.x(), s.b.x()) - m_reach) - m_firstBlock;
        const int to = BlockOf(std::max(s.a.x(), s.b.x()) + m_reach) - m_firstBlock;
        for (int block = from; block <= to; ++block)
            m_blocks[static_cast<std::size_t>(block)].push_back(static_cast<int>(i));
    }
}

int CurveObstacles::BlockOf(double x) const
{
    // floor, not truncation, keeps negative x in negative blocks: x -1 gives block -1, not 0.
    return static_cast<int>(std::floor(x / kBlockWidth));
}

bool CurveObstacles::Hits(const QRect& box) const
{
    if (m_blocks.empty())
        return false;
    // QRect's right() and bottom() are the last pixels inside the box, which matches the closed
    // rectangle that SegmentMeetsRect tests.
    const double left = box.left() - m_reach;
    const double right = box.right() + m_reach;
    const double top = box.top();
    const double bottom = box.bottom();
    const int last = static_cast<int>(m_blocks.size()) - 1;
    // The block range is clamped to the blocks that exist. A box wholly left or right of every
    // curve gets from > to and tests nothing.
    const int from = std::max(BlockOf(left) - m_firstBlock, 0);
    const int to = std::min(BlockOf(right) - m_firstBlock, last);
    for (int block = from; block <= to; ++block) {
        for (const int i : m_blocks[static_cast<std::size_t>(block)]) {
            if (SegmentMeetsRect(m_segments[static_cast<std::size_t>(i)].a, m_segments[static_cast<std::size_t>(i)].b,
                                 left, top, right, bottom))
                return true;
        }
    }
    return false;
}

} // namespace quorvel
