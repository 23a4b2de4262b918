#include "output/profile_trace.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

struct Point {
    double x;
    double y;
};

// A y this close above a whole pixel is drawn on that pixel: the page
// computes peak tops in float, and a curve's apex a rounding error higher
// would stand a pixel above its own centroid's top, in the mass label's line.
constexpr double kPixelSlack = 1e-3;

// The tallest of the label's rows as it stands now, over 100; 1 without rows.
double RowScale(const CResultTable& rows, const std::string& label)
{
    double tallest = -1.0;
    for (int r = 0; r < rows.GetItemCount(); ++r) {
        if (rows.ItemText(r, 0) == label)
            tallest = std::max(tallest, rows.Intensity(r));
    }
    return tallest < 0.0 ? 1.0 : tallest / 100.0;
}

// The point of segment a-b at x.
Point At(const Point& a, const Point& b, double x)
{
    const double t = b.x == a.x ? 0.0 : (x - a.x) / (b.x - a.x);
    return {x, a.y + (b.y - a.y) * t};
}

// The curve in pixels, cut to [left, right] where it crosses them; points
// whose x is not finite are left out.
std::vector<Point> CutToFrame(const std::vector<Point>& curve, double left, double right)
{
    std::vector<Point> cut;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        const Point& p = curve[i];
        const bool inside = p.x >= left && p.x <= right;
        if (i > 0) {
            const Point& q = curve[i - 1];
            for (const double edge : {left, right}) {
                if ((q.x < edge && p.x > edge) || (q.x > edge && p.x < edge))
                    cut.push_back(At(q, p, edge));
            }
        }
        if (inside)
            cut.push_back(p);
    }
    return cut;
}

// Points that share a pixel column reduced to its first, lowest, highest and
// last, in their order along the curve.
std::vector<QPoint> ColumnPoints(const std::vector<Point>& curve)
{
    std::vector<QPoint> out;
    std::size_t i = 0;
    while (i < curve.size()) {
        int column = 0;
        ToPixel(curve[i].x, column);
        std::size_t end = i;
        std::size_t low = i;
        std::size_t high = i;
        for (; end < curve.size(); ++end) {
            int x = 0;
            ToPixel(curve[end].x, x);
            if (x != column)
                break;
            // Screen y grows downwards: the highest point has the least y.
            if (curve[end].y > curve[low].y)
                low = end;
            if (curve[end].y < curve[high].y)
                high = end;
        }
        std::vector<std::size_t> keep{i, std::min(low, high), std::max(low, high), end - 1};
        keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
        for (const std::size_t k : keep) {
            int y = 0;
            ToPixel(curve[k].y + kPixelSlack, y);
            out.emplace_back(column, y);
        }
        i = end;
    }
    return out;
}

} // namespace

std::vector<QPolygon> DrawProfileTraces(CGdiCanvas& canvas, std::span<const ProfileTrace> traces,
                                        const CResultTable& rows, const SpectrumStyle& style, const TraceFrame& frame,
                                        const std::function<double(double mz)>& xOfMass)
{
    std::vector<QPolygon> drawn;
    if (traces.empty())
        return drawn;
    const CanvasPen before = canvas.Pen();
    for (const ProfileTrace& trace : traces) {
        const double scale = RowScale(rows, trace.label) * frame.scaleY;
        std::vector<Point> curve;
        curve.reserve(trace.points.size());
        for (const ProfilePoint& point : trace.points) {
            const double x = xOfMass(point.mz);
            if (!std::isfinite(x))
                continue;
            const double y = frame.baseline - std::max(point.intensity, 0.0) * scale;
            curve.push_back({x, std::clamp(y, frame.top, frame.baseline)});
        }
        const std::vector<QPoint> line = ColumnPoints(CutToFrame(curve, frame.left, frame.right));
        if (line.size() < 2)
            continue;
        canvas.SelectPen(MakePen(style.penColors[IonClassOf(trace.label)], style.lineThickness));
        canvas.MoveTo(line.front().x(), line.front().y());
        for (std::size_t k = 1; k < line.size(); ++k)
            canvas.LineTo(line[k].x(), line[k].y());
        drawn.emplace_back(line.begin(), line.end());
    }
    canvas.SelectPen(before);
    return drawn;
}

} // namespace quorvel
