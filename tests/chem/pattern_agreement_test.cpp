// PatternDeviation on hand-made matches: M at 195.0877 measured 1000, the
// percentages worked out by hand.
#include "scoring/pattern_agreement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel {
namespace {

spectra::PeakMatch Peak(double mz, double theoretical, double measured)
{
    spectra::PeakMatch peak;
    peak.theoreticalMz = mz;
    peak.theoreticalIntensity = theoretical;
    peak.matched = measured > 0;
    peak.measuredIntensity = measured;
    return peak;
}

struct DeviationCase {
    const char* name;
    std::vector<spectra::PeakMatch> peaks;
    double floor;
    double expected; // percentage points; inf: refuted
};

class PatternDeviationCases : public ::testing::TestWithParam<DeviationCase> {};

TEST_P(PatternDeviationCases, AsWorkedByHand)
{
    const DeviationCase& c = GetParam();
    spectra::IonMatch match;
    match.peaks = c.peaks;
    const double deviation = PatternDeviation(match, 195.0877, c.floor);
    if (std::isinf(c.expected))
        EXPECT_TRUE(std::isinf(deviation));
    else
        EXPECT_NEAR(deviation, c.expected, 1e-9);
}

constexpr double kInf = INFINITY;

INSTANTIATE_TEST_SUITE_P(
    Hand, PatternDeviationCases,
    ::testing::Values(
        // M+1 10.0 % calculated, 112/1000 = 11.2 % measured; M+2 1 % both.
        DeviationCase{"close", {Peak(195.0877, 100, 1000), Peak(196.0907, 10, 112), Peak(197.0920, 1, 10)}, 1, 1.2},
        // M+2 measured 30/1000 = 3 % against 1 %: 2 points, the larger.
        DeviationCase{"m2_larger", {Peak(195.0877, 100, 1000), Peak(196.0907, 10, 105), Peak(197.0920, 1, 30)}, 1, 2.0},
        // M not the highest: M 50, M+1 100 (200 %), M+2 25 (50 %); measured 400, 840, 200 -> 210 %, 50 %.
        DeviationCase{
            "m_not_highest", {Peak(195.0877, 50, 400), Peak(196.0907, 100, 840), Peak(197.0920, 25, 200)}, 1, 10.0},
        // Peaks below M are not M+k: 194.09 ignored.
        DeviationCase{
            "lighter_ignored", {Peak(194.0900, 5, 0), Peak(195.0877, 100, 1000), Peak(196.0907, 10, 100)}, 1, 0.0},
        DeviationCase{"m_missing", {Peak(195.0877, 100, 0), Peak(196.0907, 10, 100)}, 1, kInf},
        // M+2 missing: 1 % of 1000 = 10 reaches a floor of 5 -> refuted.
        DeviationCase{"m2_missing_above_floor",
                      {Peak(195.0877, 100, 1000), Peak(196.0907, 10, 100), Peak(197.0920, 1, 0)},
                      5,
                      kInf},
        // ... but not a floor of 20: it could not have been seen.
        DeviationCase{"m2_missing_below_floor",
                      {Peak(195.0877, 100, 1000), Peak(196.0907, 10, 100), Peak(197.0920, 1, 0)},
                      20,
                      0.0},
        DeviationCase{"nothing", {}, 1, kInf}),
    [](const ::testing::TestParamInfo<DeviationCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvel
