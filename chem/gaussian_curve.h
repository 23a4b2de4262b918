#pragma once

#include <span>
#include <vector>

namespace quorvel {

// One Gaussian of a profile: its centre (m/z), its height at the centre and
// its standard deviation (m/z).
struct GaussianLine {
    double center;
    double height;
    double sigma;
};

// The curve's value and its first two derivatives at one m/z.
struct CurvePoint {
    double value;
    double slope;
    double curvature;
};

// A sum of Gaussians, each cut off `reach` standard deviations from its
// centre (where it is below exp(-reach^2 / 2) of its height).
class GaussianCurve {
public:
    GaussianCurve() = default;
    // Sorts the lines by centre, lines of equal centre kept in order.
    GaussianCurve(std::vector<GaussianLine> lines, double reach);

    const std::vector<GaussianLine>& Lines() const { return m_lines; }
    double Reach() const { return m_reach; }
    bool Empty() const { return m_lines.empty(); }

    // The value and derivatives at mz, from the lines that reach it: one line
    // of height 2 and sigma 0.1 at 500 gives 2, 0, -200 at 500.
    CurvePoint At(double mz) const;

private:
    std::vector<GaussianLine> m_lines;
    double m_reach = 0.0;
    double m_widestSigma = 0.0;
};

// How many standard deviations a line must reach so that what it leaves out
// is below tolerance / 1000 of its height: 5.26 for 1e-3.
double ReachFor(double tolerance);

} // namespace quorvel
