#pragma once

#include "chem/gaussian_curve.h"

#include <cstddef>
#include <span>
#include <stdexcept>
#include <vector>

namespace quorvel {

// A run of evenly spaced m/z: start, start + step, ... (count of them); its
// first point is point `offset` of the grid.
struct GridSegment {
    double start;
    double step;
    std::size_t count;
    std::size_t offset;
};

// The m/z a profile is sampled at: where some line reaches, each run as
// finely spaced as its narrowest line asks. Between runs every line is cut off.
struct ProfileGrid {
    std::vector<GridSegment> segments;
    std::size_t size = 0;
};

// The most points a grid may have: 16 bytes each, 640 MB for the curve and its
// m/z (a grid that large means lines spread far apart at a very high resolution).
inline constexpr std::size_t kMaxGridPoints = 40000000;

// A grid that would need more points than allowed.
class GridSizeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The grid over every curve's lines, samplesPerFwhm points per full width at
// half maximum of each line: one line at 500, sigma 0.1, reach 5 and 10 points
// per FWHM gives one run from 499.5 in steps of 0.023548, 43 points. Throws
// GridSizeError beyond kMaxGridPoints.
ProfileGrid BuildProfileGrid(std::span<const GaussianCurve* const> curves, double samplesPerFwhm);

// The m/z of every point, in order.
std::vector<double> GridPositions(const ProfileGrid& grid);

// Adds scale times each line of the curve to values (one per grid point), at
// the points it reaches.
void AddCurve(const GaussianCurve& curve, double scale, const ProfileGrid& grid, std::vector<double>& values);

// Weights of a line's Hermite terms: |He3(t)|, |He4(t)| and |He6(t)| times
// exp(-t^2/2), t = (mz - centre) / sigma, are the shapes of the leading terms
// by which a sum of close Gaussians differs from one Gaussian of its variance.
struct HermiteWeights {
    double third;
    double fourth;
    double sixth;
};

// Adds, for line i of the curve, height * (w.third |He3| + w.fourth |He4| +
// w.sixth |He6|) * exp(-t^2/2) at the points it reaches, w = weights[i].
void AddHermiteEnvelope(const GaussianCurve& curve, std::span<const HermiteWeights> weights, const ProfileGrid& grid,
                        std::vector<double>& values);

} // namespace quorvel
