// Maxima of sums of Gaussians, worked out by Newton steps on the exact
// derivative in Python (x = 2 tanh(2x) for two equal lines 4 sigma apart).
#include "chem/centroids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using quorvel::Centroid;
using quorvel::GaussianLine;

struct CentroidCase {
    const char* name;
    std::vector<GaussianLine> lines;
    std::vector<Centroid> maxima;
};

// Lines around 1000 (to test m/z to 1e-9 where doubles carry 1e-13), sigma 1.
const CentroidCase kCases[] = {
    {"OneLine", {{1000.0, 2.0, 1.0}}, {{1000.0, 2.0}}},
    {"TwoEqualLinesPullEachOther",
     {{998.0, 1.0, 1.0}, {1002.0, 1.0, 1.0}},
     {{1000.0 - 1.9986513460302164, 1.000336367469925}, {1000.0 + 1.9986513460302164, 1.000336367469925}}},
    {"UnequalLines",
     {{1000.0, 1.0, 1.0}, {1003.0, 0.5, 1.0}},
     {{1000.017457268707723, 1.0056998912404929}, {1002.916827526880501, 0.512481695713612}}},
    {"AShoulderIsNoMaximum", {{1000.0, 1.0, 1.0}, {1001.2, 0.3, 1.0}}, {{1000.18506074683742, 1.162263102807987}}},
};

TEST(FindCentroids, FindsEachMaximumOfTheCurve)
{
    for (const CentroidCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const quorvel::GaussianCurve curve(c.lines, 7.0);
        // Samples every 0.07 sigma, starting off the lines' grid.
        std::vector<double> positions, values;
        for (double x = 990.0123; x < 1013.0; x += 0.07) {
            double v = 0.0;
            for (const GaussianLine& line : c.lines)
                v += line.height * std::exp(-0.5 * (x - line.center) * (x - line.center));
            positions.push_back(x);
            values.push_back(v);
        }
        const std::vector<Centroid> found = quorvel::FindCentroids(curve, positions, values, 1e-6);
        ASSERT_EQ(found.size(), c.maxima.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i].mz, c.maxima[i].mz, 1e-9);
            EXPECT_NEAR(found[i].intensity, c.maxima[i].intensity, 1e-12);
        }
    }
}

TEST(FindCentroids, LeavesOutMaximaBelowTheFloor)
{
    const std::vector<GaussianLine> lines = {{1000.0, 1.0, 1.0}, {1010.0, 0.001, 1.0}};
    const quorvel::GaussianCurve curve(lines, 7.0);
    std::vector<double> positions, values;
    for (double x = 995.0; x < 1015.0; x += 0.1) {
        positions.push_back(x);
        values.push_back(curve.At(x).value);
    }
    EXPECT_EQ(quorvel::FindCentroids(curve, positions, values, 0.0005).size(), 2u);
    EXPECT_EQ(quorvel::FindCentroids(curve, positions, values, 0.002).size(), 1u);
}

TEST(GaussianCurve, ValueAndDerivativesOfOneLine)
{
    const quorvel::GaussianCurve curve({{500.0, 2.0, 0.1}}, 5.0);
    const quorvel::CurvePoint top = curve.At(500.0);
    EXPECT_DOUBLE_EQ(top.value, 2.0);
    EXPECT_DOUBLE_EQ(top.slope, 0.0);
    EXPECT_DOUBLE_EQ(top.curvature, -200.0);
    // One sigma right: 2 e^-1/2, slope -2 e^-1/2 / 0.1, curvature 0.
    const quorvel::CurvePoint side = curve.At(500.1);
    EXPECT_NEAR(side.value, 1.2130613194252668, 1e-12);
    EXPECT_NEAR(side.slope, -12.130613194252668, 1e-9);
    EXPECT_NEAR(side.curvature, 0.0, 1e-8);
    // Beyond the reach the line is cut off.
    EXPECT_EQ(curve.At(500.51).value, 0.0);
}

} // namespace
