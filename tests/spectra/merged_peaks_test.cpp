// Calculated peaks merged within a tolerance, worked by hand.
#include "spectra/merged_peaks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using quorvel::spectra::MassTolerance;
using quorvel::spectra::MassUnit;
using quorvel::spectra::MergedWithin;
using quorvel::spectra::TheoreticalPeak;

TEST(MergedWithin, NeighboursCloserThanTheToleranceBecomeOnePeak)
{
    const struct {
        const char* name;
        std::vector<TheoreticalPeak> in;
        MassTolerance tolerance;
        std::vector<TheoreticalPeak> out;
    } cases[] = {
        // 0.0002 apart at 100 is 2 ppm: one peak at (100 x 3 + 100.0002 x 1) / 4.
        {"two within", {{100.0002, 1}, {100.0, 3}}, {5, MassUnit::Ppm}, {{100.00005, 4}}},
        // 0.001 apart is 10 ppm: both kept, sorted.
        {"two apart", {{100.001, 1}, {100.0, 3}}, {5, MassUnit::Ppm}, {{100.0, 3}, {100.001, 1}}},
        // A chain: each step 0.004 Da below 0.005 Da, the ends 0.008 apart: one peak at
        // (200 x 1 + 200.004 x 2 + 200.008 x 1) / 4 = 200.004.
        {"a chain", {{200.0, 1}, {200.004, 2}, {200.008, 1}}, {0.005, MassUnit::Dalton}, {{200.004, 4}}},
        {"apart in Da", {{200.0, 1}, {200.006, 1}}, {0.005, MassUnit::Dalton}, {{200.0, 1}, {200.006, 1}}},
        {"none", {}, {5, MassUnit::Ppm}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TheoreticalPeak> merged = MergedWithin(c.in, c.tolerance);
        ASSERT_EQ(merged.size(), c.out.size());
        for (std::size_t k = 0; k < merged.size(); ++k) {
            EXPECT_NEAR(merged[k].mz, c.out[k].mz, 1e-9);
            EXPECT_NEAR(merged[k].intensity, c.out[k].intensity, 1e-12);
        }
    }
}

} // namespace
