// Sticks from profile points and sorted peak lists, each worked out by hand.
#include "spectra/peak_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace quorvel::spectra;

TEST(PeakList, ProfileApexesByParabola)
{
    // The parabola through (x1 + u0, y1 + d0), (x1, y1), (x1 + u2, y1 + d2) has its vertex
    // at x1 - b / 2a, height y1 - b^2 / 4a. Each row worked out with the three points.
    const struct {
        const char* what;
        std::vector<double> mz;
        std::vector<double> intensity;
        std::vector<double> stickMz;
        std::vector<double> stickIntensity;
    } cases[] = {
        // y = 1, 4, 3 at x = -0.1, 0, 0.1 about 100.1: a = -200, b = 10, vertex 0.025, height 4.125
        {"one peak", {100.0, 100.1, 100.2}, {1, 4, 3}, {100.125}, {4.125}},
        // the same points in another order
        {"unsorted", {100.2, 100.0, 100.1}, {3, 1, 4}, {100.125}, {4.125}},
        // a flat top 4, 4 gives one stick: through (0, 1), (1, 4), (2, 4), symmetric about 1.5,
        // a = -1.5, b = 1.5: height 4 + 2.25 / 6 = 4.375
        {"flat top", {0, 1, 2, 3}, {1, 4, 4, 3}, {1.5}, {4.375}},
        // two symmetric peaks parted by zeros: apexes on their middle points
        {"two peaks", {10, 11, 12, 13, 14, 15, 16}, {0, 2, 5, 2, 0, 3, 0}, {12, 15}, {5, 3}},
        // a maximum at an end has no parabola: kept as it is
        {"rising to the end", {5, 6, 7}, {1, 2, 5}, {7}, {5}},
        // all zero: no stick
        {"zeros", {1, 2, 3}, {0, 0, 0}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PeakList sticks = CentroidProfile(c.mz, c.intensity);
        ASSERT_EQ(sticks.mz.size(), c.stickMz.size());
        for (std::size_t i = 0; i < sticks.mz.size(); ++i) {
            EXPECT_NEAR(sticks.mz[i], c.stickMz[i], 1e-9);
            EXPECT_NEAR(sticks.intensity[i], c.stickIntensity[i], 1e-9);
        }
    }
}

TEST(PeakList, CentroidSpectraAreSortedProfilesCentroided)
{
    Spectrum spectrum;
    spectrum.mz = {100.2, 100.0, 100.1};
    spectrum.intensity = {3, 1, 4};
    spectrum.info.mode = SpectrumMode::Centroid;
    PeakList peaks = MeasuredPeaks(spectrum);
    EXPECT_EQ(peaks.mz, (std::vector<double>{100.0, 100.1, 100.2}));
    EXPECT_EQ(peaks.intensity, (std::vector<double>{1, 4, 3}));
    EXPECT_EQ(SmallestIntensity(peaks), 1);

    spectrum.info.mode = SpectrumMode::Profile;
    peaks = MeasuredPeaks(spectrum);
    ASSERT_EQ(peaks.mz.size(), 1u);
    EXPECT_NEAR(peaks.mz[0], 100.125, 1e-9);

    SpectrumSum sum;
    sum.mz = {1, 2, 3};
    sum.intensity = {0, 7, 0};
    sum.mode = SpectrumMode::Unknown;
    EXPECT_EQ(MeasuredPeaks(sum).mz.size(), 3u);
    EXPECT_EQ(SmallestIntensity(MeasuredPeaks(sum)), 7);
    sum.mode = SpectrumMode::Profile;
    EXPECT_EQ(MeasuredPeaks(sum).mz, (std::vector<double>{2}));
}

} // namespace
