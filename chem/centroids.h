#pragma once

#include "chem/gaussian_curve.h"

#include <span>
#include <vector>

namespace quorvel {

// A maximum of a profile: its m/z and the curve's value there.
struct Centroid {
    double mz;
    double intensity;
};

// The maxima of the curve (the sum of its Gaussians, not the samples): each
// sample above its left neighbour and not below its right one starts a
// Newton search for a zero of the curve's slope, kept between those
// neighbours, to 1e-11 in m/z. Maxima below minValue are left out. Lines of
// height 1 and 0.5, sigma 0.1, at 500 and 501 give maxima 500 (1) and 501 (0.5).
std::vector<Centroid> FindCentroids(const GaussianCurve& curve, std::span<const double> positions,
                                    std::span<const double> values, double minValue);

} // namespace quorvel
