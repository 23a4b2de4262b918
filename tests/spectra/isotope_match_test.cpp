// Matching calculated peaks with measured ones, and the ion's score. The hand
// figures are worked out in the comments; the scores are the README formulas
// evaluated again by tests/spectra/match_reference.py.
#include "spectra/ion_overlap.h"
#include "spectra/isotope_match.h"
#include "spectra/mass_tolerance.h"
#include "spectra/match_score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using namespace quorvel::spectra;

TEST(MassTolerance, ReadsPpmDaltonAndMilliDalton)
{
    const struct {
        const char* text;
        std::optional<MassTolerance> expected;
    } cases[] = {
        {"5ppm", MassTolerance{5, MassUnit::Ppm}},
        {"2.5 ppm", MassTolerance{2.5, MassUnit::Ppm}},
        {"0.01Da", MassTolerance{0.01, MassUnit::Dalton}},
        {"10mDa", MassTolerance{0.01, MassUnit::Dalton}},
        {"", std::nullopt},
        {"ppm", std::nullopt},
        {"5", std::nullopt},
        {"-5ppm", std::nullopt},
        {"0ppm", std::nullopt},
        {"5ppb", std::nullopt},
        {"1e-3Da", std::nullopt},
        {"5ppm ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<MassTolerance> read = ParseMassTolerance(c.text);
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (read) {
            EXPECT_DOUBLE_EQ(read->value, c.expected->value);
            EXPECT_EQ(read->unit, c.expected->unit);
        }
    }
    // 5 ppm at m/z 500 is 0.0025; 0.0025 at 500 is 5 ppm.
    EXPECT_DOUBLE_EQ((MassTolerance{5, MassUnit::Ppm}).WindowAt(500), 0.0025);
    EXPECT_DOUBLE_EQ((MassTolerance{5, MassUnit::Ppm}).InUnit(0.0025, 500), 5);
    EXPECT_DOUBLE_EQ((MassTolerance{0.01, MassUnit::Dalton}).WindowAt(500), 0.01);
}

TEST(IsotopeMatch, NearestPeakWithinTheWindow)
{
    const PeakList measured{{99.9, 100.0, 100.0004, 101.0, 101.5}, {1, 1, 1, 1, 1}};
    const struct {
        double mz;
        double window;
        std::optional<std::size_t> expected;
    } cases[] = {
        {100.0003, 0.0005, 2},            // 0.0001 from 100.0004, 0.0003 from 100.0
        {100.0001, 0.0005, 1},            // nearer 100.0
        {101.25, 0.3, 3},                 // 0.25 from 101.0 and from 101.5, exactly: the lower wins
        {100.0010, 0.0005, std::nullopt}, // 0.0006 from the nearest
        {100.5, 0.6, 2},                  // 100.0004 is 0.4996 away, 100.0 and 101.0 0.5
        {102.1, 0.5, std::nullopt},       // beyond the last
        {99.0, 0.5, std::nullopt},        // before the first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mz);
        EXPECT_EQ(NearestPeak(measured, c.mz, c.window), c.expected);
    }
}

// Calculated (100, 100), (101, 50), (102, 0.5); measured 99.9: 10, 100.0003: 2000,
// 101.0002: 900, 101.0008: 5000 (6.9 ppm from 101, outside 5 ppm).
//   errors: 0.0003 / 100 = 3 ppm; 0.0002 / 101 = 1.980198 ppm
//   scale s = (100 x 2000 + 50 x 900) / (2000^2 + 900^2) = 245000 / 4810000 = 0.0509356
//   scaled 2000 s = 101.871102, 900 s = 45.841996; errors +1.871102, -4.158004
//   cosine over the peaks >= 1: 245000 / (sqrt(12500) sqrt(4810000)) = 0.999168
//   102 is below the cut: listed, missing, not in the summary.
TEST(IsotopeMatch, HandWorkedIon)
{
    const PeakList measured{{99.9, 100.0003, 101.0002, 101.0008}, {10, 2000, 900, 5000}};
    const IonMatch match = MatchIon({{100.0, 100}, {101.0, 50}, {102.0, 0.5}}, measured);
    ASSERT_EQ(match.peaks.size(), 3u);
    const PeakMatch& first = match.peaks[0];
    const PeakMatch& second = match.peaks[1];
    EXPECT_TRUE(first.matched && second.matched);
    EXPECT_FALSE(match.peaks[2].matched);
    EXPECT_FALSE(match.peaks[2].considered);
    EXPECT_EQ(first.measuredIndex, 1u);
    EXPECT_EQ(second.measuredIndex, 2u);
    EXPECT_EQ(second.measuredMz, 101.0002);
    EXPECT_EQ(second.measuredIntensity, 900);
    EXPECT_NEAR(first.errorPpm, 3.0, 1e-6);
    EXPECT_NEAR(second.errorPpm, 1.980198, 1e-6);
    EXPECT_NEAR(first.scaledIntensity, 101.871102, 1e-6);
    EXPECT_NEAR(second.scaledIntensity, 45.841996, 1e-6);
    EXPECT_NEAR(first.intensityError, 1.871102, 1e-6);
    EXPECT_NEAR(second.intensityError, -4.158004, 1e-6);

    const IonSummary& summary = match.summary;
    EXPECT_EQ(summary.considered, 2u);
    EXPECT_EQ(summary.matched, 2u);
    EXPECT_NEAR(summary.scale, 0.0509356, 1e-7);
    EXPECT_NEAR(summary.meanAbsErrorPpm, 2.490099, 1e-6);
    EXPECT_NEAR(summary.maxAbsErrorPpm, 3.0, 1e-6);
    EXPECT_NEAR(summary.cosine, 0.999168, 1e-6);
    EXPECT_NEAR(summary.floorScaled, 10 * 0.0509356, 1e-6);
    // match_reference.py: 19.38780211904583
    EXPECT_NEAR(summary.score, 19.387802, 1e-5);
}

TEST(IsotopeMatch, ToleranceDecidesWhatIsFound)
{
    const PeakList measured{{100.0003, 101.0002, 101.0008}, {2000, 900, 5000}};
    const std::vector<TheoreticalPeak> ion = {{100.0, 100}, {101.0, 50}};
    const struct {
        MassTolerance tolerance;
        std::vector<bool> matched;
        std::vector<std::size_t> index;
    } cases[] = {
        {{5, MassUnit::Ppm}, {true, true}, {0, 1}},
        {{2.5, MassUnit::Ppm}, {false, true}, {0, 1}}, // 3 ppm is outside
        {{1, MassUnit::Ppm}, {false, false}, {0, 0}},
        {{0.001, MassUnit::Dalton}, {true, true}, {0, 1}}, // 101.0002 nearer than 101.0008
        {{0.0001, MassUnit::Dalton}, {false, false}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tolerance.value);
        MatchOptions options;
        options.tolerance = c.tolerance;
        const IonMatch match = MatchIon(ion, measured, options);
        for (std::size_t i = 0; i < ion.size(); ++i) {
            EXPECT_EQ(match.peaks[i].matched, c.matched[i]);
            if (c.matched[i]) {
                EXPECT_EQ(match.peaks[i].measuredIndex, c.index[i]);
            }
        }
    }
    // Nothing found: no cosine, no score.
    MatchOptions narrow;
    narrow.tolerance = {1, MassUnit::Ppm};
    const IonSummary none = MatchIon(ion, measured, narrow).summary;
    EXPECT_EQ(none.matched, 0u);
    EXPECT_EQ(none.cosine, 0);
    EXPECT_EQ(none.score, 0);
}

// Calculated (200, 100), (201, 60); only 200 is measured, and a peak of 10 elsewhere
// sets the detection floor.
//   strong, 1000 at 200: s = 0.1, floor 1 on the ion's scale; M+1 would be 60 +- 6.32,
//   9 sigma above the floor: its chance is below 1e-6, so 1e-6 counts:
//   score = 100 x (1 x 1)^(100/160) x (1e-6)^(60/160) = 100 x 10^-2.25 = 0.562341
//   weak, 20 at 200: s = 5, floor 50; M+1 missing has the chance Phi((50 - 60) / 6.3246)
//   = Phi(-1.5811) = 0.056923, score = 100 x 0.056923^0.375 = 34.1376 (match_reference.py)
//   cosine both: 100 / sqrt(100^2 + 60^2) = 0.857493
TEST(IsotopeMatch, MissingPeakCostsByHowSureItShouldBeSeen)
{
    const std::vector<TheoreticalPeak> ion = {{200.0, 100}, {201.0, 60}};
    const IonSummary strong = MatchIon(ion, PeakList{{150.0, 200.0}, {10, 1000}}).summary;
    const IonSummary weak = MatchIon(ion, PeakList{{150.0, 200.0}, {10, 20}}).summary;
    EXPECT_NEAR(strong.score, 0.562341, 1e-6);
    EXPECT_NEAR(weak.score, 34.137628, 1e-5);
    EXPECT_NEAR(strong.cosine, 0.857493, 1e-6);
    EXPECT_NEAR(weak.cosine, 0.857493, 1e-6);
    EXPECT_NEAR(MissingProbability(60, 50, ScoreModel{}), 0.056923, 1e-6);
    // A floor given instead of the smallest measured peak.
    MatchOptions options;
    options.detectionFloor = 10;
    EXPECT_NEAR(MatchIon(ion, PeakList{{200.0}, {20}}, options).summary.score, 34.137628, 1e-5);
}

// The three kinds of fit a plain cosine ranks wrongly, at the figures measured on an
// Orbitrap: a good fit (YLYEIAR 2+, 1.4 ppm at most, M+1..M+3 0.537/0.163/0.028 against
// 0.529/0.162/0.036), a chance hit on the monoisotopic m/z alone, and a weak ion whose
// M+1 is 0.725 against 0.886. Every ion at charge 2; measured peaks at the errors given.
struct Fit {
    const char* what;
    double mz;
    std::vector<double> theory;
    std::vector<double> errorPpm;
    std::vector<double> measured; // 0: not measured
};

IonMatch MatchFit(const Fit& fit)
{
    std::vector<TheoreticalPeak> ion;
    PeakList measured{{fit.mz - 50}, {1000}}; // sets the floor
    for (std::size_t k = 0; k < fit.theory.size(); ++k) {
        const double mz = fit.mz + static_cast<double>(k) * 1.003355 / 2;
        ion.push_back({mz, fit.theory[k]});
        if (fit.measured[k] > 0) {
            measured.mz.push_back(mz * (1 + fit.errorPpm[k] * 1e-6));
            measured.intensity.push_back(fit.measured[k]);
        }
    }
    return MatchIon(ion, measured);
}

TEST(IsotopeMatch, ScoreRanksWhatTheCosineDoesNot)
{
    const Fit good{"good", 464.2504, {100, 52.9, 16.2, 3.6}, {1.4, -1.0, 0.6, -1.2}, {1e6, 5.37e5, 1.63e5, 2.8e4}};
    const Fit chance{"chance", 700.35, {100, 70, 25, 6}, {0.8, 0, 0, 0}, {5e4, 0, 0, 0}};
    const Fit weak{"weak", 900.45, {100, 88.6, 47, 18}, {0.9, -1.2, 1.5, -0.7}, {5e3, 3625, 2300, 875}};
    const IonSummary g = MatchFit(good).summary;
    const IonSummary c = MatchFit(chance).summary;
    const IonSummary w = MatchFit(weak).summary;
    // Cosines by hand: chance 100 / sqrt(100^2 + 70^2 + 25^2 + 6^2) = 0.801643;
    // weak 18900.5 / (142.7689 x 132.9605) = 0.995674.
    EXPECT_NEAR(c.cosine, 0.801643, 1e-6);
    EXPECT_NEAR(w.cosine, 0.995674, 1e-6);
    EXPECT_GT(w.cosine, 0.99);
    // match_reference.py: 59.72, 0.1136, 26.95.
    EXPECT_NEAR(g.score, 59.720347, 1e-5);
    EXPECT_NEAR(c.score, 0.113562, 1e-5);
    EXPECT_NEAR(w.score, 26.945436, 1e-5);
    EXPECT_GT(g.score, 20 * c.score);
    EXPECT_GT(g.score, w.score + 25);
    EXPECT_NEAR(g.maxAbsErrorPpm, 1.4, 1e-6);
    EXPECT_NEAR(g.meanAbsErrorPpm, (1.4 + 1.0 + 0.6 + 1.2) / 4, 1e-6);
}

// Ion 0 at charge 2: 500.0, 500.5, 501.0; ion 1 at charge 1: 501.0, 502.0; ion 2 elsewhere.
// Measured 500.0, 500.5, 501.0, 502.0, 600.0: ions 0 and 1 share measured peak 2 only.
TEST(IsotopeMatch, OverlapsNameTheSharedMeasuredPeaks)
{
    const PeakList measured{{500.0, 500.5, 501.0, 502.0, 600.0}, {10, 8, 5, 3, 7}};
    const std::vector<IonMatch> ions = {
        MatchIon({{500.0, 100}, {500.5, 80}, {501.0, 50}}, measured),
        MatchIon({{501.0, 100}, {502.0, 60}}, measured),
        MatchIon({{600.0, 100}, {601.0, 30}}, measured),
    };
    const std::vector<IonOverlap> overlaps = FindOverlaps(ions);
    ASSERT_EQ(overlaps.size(), 1u);
    EXPECT_EQ(overlaps[0].first, 0u);
    EXPECT_EQ(overlaps[0].second, 1u);
    EXPECT_EQ(overlaps[0].measuredPeaks, (std::vector<std::size_t>{2}));
    EXPECT_TRUE(FindOverlaps({ions[0], ions[2]}).empty());
}

} // namespace
