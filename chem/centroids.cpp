/*
 * Finds the true peaks of a sum-of-Gaussians profile. FindCentroids picks local maxima among the
 * samples and passes each, bracketed by its two neighbours, to RefineMaximum. RefineMaximum then
 * polishes the position on the curve itself, using GaussianCurve::At's value, slope and curvature.
 */
#include "chem/centroids.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel {

namespace {

// Newton's steps on the slope from x, inside [low, high]; a step that leaves
// the bracket or meets a convex stretch halves the bracket instead.
double RefineMaximum(const GaussianCurve& curve, double x, double low, double high)
{
    for (int i = 0; i < 200; ++i) {
        const CurvePoint p = curve.At(x);
        // The sign of the slope tells which side of the maximum x lies on, so the bracket shrinks
        // toward it; a zero slope is the maximum itself.
        if (p.slope > 0.0)
            low = x;
        else if (p.slope < 0.0)
            high = x;
        else
            return x;
        double next = 0.5 * (low + high);
        // A Newton step is taken only where the curve is concave and only if it lands strictly
        // inside the bracket; otherwise the midpoint is used.
        if (p.curvature < 0.0) {
            const double newton = x - p.slope / p.curvature;
            if (newton > low && newton < high)
                next = newton;
        }
        // At m/z 1000 the relative term is about 9e-13, so 1e-11 governs; the relative term takes
        // over only above about 11000.
        const double tolerance = std::max(1e-11, 4.0 * std::numeric_limits<double>::epsilon() * std::abs(x));
        if (std::abs(next - x) <= tolerance || high - low <= tolerance)
            return next;
        x = next;
    }
    return x;
}

} // namespace

std::vector<Centroid> FindCentroids(const GaussianCurve& curve, std::span<const double> positions,
                                    std::span<const double> values, double minValue)
{
    std::vector<Centroid> centroids;
    for (std::size_t i = 1; i + 1 < values.size(); ++i) {
        // A flat top counts once, at its first sample, because the left test is strict and the
        // right is not. Samples under half of minValue are not refined.
        if (!(values[i] > values[i - 1] && values[i] >= values[i + 1]) || values[i] < 0.5 * minValue)
            continue;
        const double mz = RefineMaximum(curve, positions[i], positions[i - 1], positions[i + 1]);
        const double intensity = curve.At(mz).value;
        if (intensity >= minValue)
            centroids.push_back({mz, intensity});
    }
    return centroids;
}

} // namespace quorvel
