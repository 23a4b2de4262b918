/*
 * Tests SortAndScaleTo100 and ApexMz against hand-worked figures. A table of cases checks that
 * peaks are sorted by m/z in place and scaled so the strongest reads 100. ApexMz is checked on a
 * plain pattern, a tie and an empty list.
 */
#include "spectra/ion_pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using quorvel::spectra::SortAndScaleTo100;
using quorvel::spectra::TheoreticalPeak;

struct PatternCase {
    const char* name;
    std::vector<TheoreticalPeak> given;
    std::vector<TheoreticalPeak> expected; // worked out by hand
};

TEST(IonPattern, SortsByMzAndScalesTheHighestTo100)
{
    // In "out of order" the top is 50, so each intensity doubles and 6.6 becomes 13.2. In the
    // equal-m/z case the two peaks at 80 stay in given order, 4 then 2, becoming 100 and 50, and
    // 81's 1 becomes 25.
    const std::vector<PatternCase> cases = {
        {"out of order", {{80.06, 6.6}, {79.05, 50}}, {{79.05, 100}, {80.06, 13.2}}},
        {"equal m/z keep their order", {{81, 1}, {80, 4}, {80, 2}}, {{80, 100}, {80, 50}, {81, 25}}},
        {"all zero stays zero", {{2, 0}, {1, 0}}, {{1, 0}, {2, 0}}},
        {"no peaks", {}, {}},
    };
    for (const PatternCase& c : cases) {
        // A copy is taken because SortAndScaleTo100 rewrites its argument; the case table stays as
        // written.
        std::vector<TheoreticalPeak> peaks = c.given;
        SortAndScaleTo100(peaks);
        // A size mismatch stops this test here, before the loop could index expected past its end.
        ASSERT_EQ(peaks.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < peaks.size(); ++i) {
            EXPECT_EQ(peaks[i].mz, c.expected[i].mz) << c.name << " peak " << i;
            // m/z is compared exactly, since sorting only moves the values. Scaled intensities are
            // compared within 1e-12.
            EXPECT_NEAR(peaks[i].intensity, c.expected[i].intensity, 1e-12) << c.name << " peak " << i;
        }
    }
}

TEST(IonPattern, ApexIsTheStrongestPeaksMz)
{
    EXPECT_EQ(quorvel::spectra::ApexMz({{464.2504, 100}, {464.7518, 53.7}}), 464.2504);
    // C58 peptides peak at M+1; of two equal peaks the first is taken.
    EXPECT_EQ(quorvel::spectra::ApexMz({{650.0, 90}, {650.5, 100}, {651.0, 100}}), 650.5);
    // An empty list has no apex; NaN is tested with std::isnan because NaN never compares equal to
    // itself.
    EXPECT_TRUE(std::isnan(quorvel::spectra::ApexMz({})));
}

} // namespace
