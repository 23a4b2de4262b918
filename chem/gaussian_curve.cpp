/*
 * Evaluates a sum of Gaussian lines and its first two derivatives at any m/z, leaving out lines
 * too far away. The constructor sorts lines by centre and records the widest sigma, so At can
 * binary-search the first line inside reach times that sigma and stop past the window.
 */
#include "chem/gaussian_curve.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

GaussianCurve::GaussianCurve(std::vector<GaussianLine> lines, double reach) : m_lines(std::move(lines)), m_reach(reach)
{
    std::stable_sort(m_lines.begin(), m_lines.end(),
                     [](const GaussianLine& a, const GaussianLine& b) { return a.center < b.center; });
    for (const GaussianLine& line : m_lines)
        m_widestSigma = std::max(m_widestSigma, line.sigma);
}

CurvePoint GaussianCurve::At(double mz) const
{
    const double span = m_reach * m_widestSigma;
    const auto first = std::lower_bound(m_lines.begin(), m_lines.end(), mz - span,
                                        [](const GaussianLine& line, double x) { return line.center < x; });
    CurvePoint point{0.0, 0.0, 0.0};
    for (auto line = first; line != m_lines.end() && line->center <= mz + span; ++line) {
        const double t = (mz - line->center) / line->sigma;
        // The window uses the widest sigma, so narrower lines inside it may still lie beyond their
        // own reach.
        if (std::abs(t) > m_reach)
            continue;
        const double g = line->height * std::exp(-0.5 * t * t);
        point.value += g;
        point.slope -= g * t / line->sigma;
        point.curvature += g * (t * t - 1.0) / (line->sigma * line->sigma);
    }
    return point;
}

double ReachFor(double tolerance)
{
    // Solves exp(-r^2/2) = tolerance / 1000 for r: 1e-3 gives sqrt(2 ln 1e6), about 5.26.
    return std::sqrt(2.0 * std::log(1000.0 / tolerance));
}

} // namespace quorvel
