// The finder's candidates ranked by their isotope patterns against a stand-in
// spectrum: the known compound's [M+H]+ from IsoSpec, masses moved by up to
// 1 ppm and intensities by up to 5 % (tests/support/stand_in_spectrum.h).
#include "scoring/candidate_ranking.h"

#include "chem/formula_finder.h"
#include "tests/support/stand_in_spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quorvel {
namespace {

// Kind and Fiehn's elements, each as many as the mass holds, the rules capping them.
constexpr const char* kGoldenElements = "C H N O P S F Cl Br Si";

spectra::PeakList PeaksOf(const std::vector<testing::StandInPeak>& sticks)
{
    spectra::PeakList peaks;
    for (const testing::StandInPeak& stick : sticks) {
        peaks.mz.push_back(stick.mz);
        peaks.intensity.push_back(stick.intensity);
    }
    return peaks;
}

FinderRequest GoldenRequest(double mz)
{
    FinderRequest request;
    request.mz = mz;
    request.adduct = "H+";
    request.tolerance = 3;
    request.elements = kGoldenElements;
    return request;
}

bool Holds(const std::vector<FormulaCandidate>& candidates, const std::string& formula)
{
    return std::any_of(candidates.begin(), candidates.end(),
                       [&](const FormulaCandidate& c) { return c.formula == formula; });
}

// Reserpine has some 1,400 candidates within 3 ppm over these elements; the
// M+1 a 5 % error leaves open holds dozens of them, and C28H37N10O4P lies
// 0.3 ppm from an M moved by 0.8 ppm: at that noise the pattern cannot single
// it out (9th here), and what the score must still do is lift it from its
// place by mass error into the first 2 % of the candidates. At the noise of
// averaged scans (0.3 ppm, 1 %) it ranks first; scored with the classic table,
// whose 13C is 1.108 % against IsoSpec's 1.079 %, it would rank third.
// Diclofenac's Cl2 gives an M+2 of 65 % of M, which a
// score weighted by calculated share hardly sees in a candidate that
// calculates 1 % there (C8H8F2N3O5P), so the pattern filter takes part.
struct KnownCompound {
    const char* name;
    const char* formula; // M
    const char* ion;     // [M+H]+, as IsoSpec reads it
    bool first;          // else within the first 2 %
    std::optional<double> patternFilter;
    testing::Perturbation noise = testing::kSlightPerturbation;
};

// The noise of a good instrument's averaged scans: +-0.3 ppm, +-1 %.
const testing::Perturbation kFineNoise{{0.3, -0.2, 0.3, -0.3}, {0.01, -0.01, -0.01, 0.01}};

class KnownCompoundRanking : public ::testing::TestWithParam<KnownCompound> {};

// The measured M stick is the target; the right formula is among several
// candidates and its pattern ranks it first (reserpine: see above).
TEST_P(KnownCompoundRanking, RightFormulaFirst)
{
    const KnownCompound& compound = GetParam();
    const std::vector<testing::StandInPeak> sticks = testing::StandInSpectrum(compound.ion, compound.noise);
    const FinderRequest request = GoldenRequest(sticks.front().mz);
    const FinderResult found = FindFormulas(request);
    ASSERT_TRUE(Holds(found.candidates, compound.formula));
    ASSERT_GT(found.candidates.size(), 1u);

    PatternRanking ranking;
    ranking.tolerance = MatchToleranceOf(request);
    ranking.maxDeviation = compound.patternFilter;
    const RankedCandidates ranked = RankByPattern(request, found.candidates, PeaksOf(sticks), ranking);
    ASSERT_EQ(ranked.candidates.size() + ranked.dropped, found.candidates.size());
    ASSERT_GT(ranked.candidates.size(), 1u);
    const auto right = std::find_if(ranked.candidates.begin(), ranked.candidates.end(),
                                    [&](const FormulaCandidate& c) { return c.formula == compound.formula; });
    ASSERT_NE(right, ranked.candidates.end());
    const auto rank = static_cast<std::size_t>(right - ranked.candidates.begin());
    const auto byMass = static_cast<std::size_t>(
        std::find_if(found.candidates.begin(), found.candidates.end(),
                     [&](const FormulaCandidate& c) { return c.formula == compound.formula; }) -
        found.candidates.begin());
    EXPECT_GT(right->cosine, 0.99);
    if (compound.first) {
        EXPECT_EQ(rank, 0u) << ranked.candidates.front().formula;
        EXPECT_GT(right->score, ranked.candidates[1].score);
    } else {
        EXPECT_LT(rank * 50, ranked.candidates.size());
        EXPECT_LT(rank * 10, byMass) << "by mass error " << byMass;
    }
    EXPECT_FALSE(ranked.cancelled);
    EXPECT_TRUE(std::is_sorted(ranked.candidates.begin(), ranked.candidates.end(),
                               [](const FormulaCandidate& a, const FormulaCandidate& b) { return a.score > b.score; }));
}

INSTANTIATE_TEST_SUITE_P(
    SevenGoldenRulesElements, KnownCompoundRanking,
    ::testing::Values(KnownCompound{"caffeine", "C8H10N4O2", "C8H11N4O2", true, {}},
                      KnownCompound{"reserpine", "C33H40N2O9", "C33H41N2O9", false, {}},
                      KnownCompound{"reserpine_fine_noise", "C33H40N2O9", "C33H41N2O9", true, {}, kFineNoise},
                      KnownCompound{"carbamazepine", "C15H12N2O", "C15H13N2O1", true, {}},
                      KnownCompound{"diclofenac", "C14H11Cl2NO2", "C14H12Cl2N1O2", true, 10.0}),
    [](const ::testing::TestParamInfo<KnownCompound>& info) { return std::string(info.param.name); });

// C8H18OS2 lies 2.4 ppm from caffeine's [M+H]+, but its two S atoms give an
// M+2 near 9 % of M (2 x 4.2 % 34S, 0.2 % 18O, ...) against caffeine's 0.6 %:
// 3 points drop it and keep caffeine, whose stand-in is off by 5 % of 10 %.
TEST(PatternFilter, DropsCandidatesWhoseHeavierPeaksDisagree)
{
    const std::vector<testing::StandInPeak> sticks = testing::StandInSpectrum("C8H11N4O2");
    FinderRequest request = GoldenRequest(sticks.front().mz);
    request.tolerance = 5; // C8H18OS2 lies 3.2 ppm from the moved M
    const FinderResult found = FindFormulas(request);
    ASSERT_TRUE(Holds(found.candidates, "C8H18OS2"));

    PatternRanking ranking;
    ranking.tolerance = MatchToleranceOf(request);
    ranking.maxDeviation = 3.0;
    const RankedCandidates ranked = RankByPattern(request, found.candidates, PeaksOf(sticks), ranking);
    EXPECT_TRUE(Holds(ranked.candidates, "C8H10N4O2"));
    EXPECT_FALSE(Holds(ranked.candidates, "C8H18OS2"));
    EXPECT_EQ(ranked.candidates.size() + ranked.dropped, found.candidates.size());
    EXPECT_GT(ranked.dropped, 0u);
}

// Without its M+1 stick (10 % of M, far above the floor) the spectrum
// refutes caffeine itself.
TEST(PatternFilter, MissingHeavierPeakAboveFloorDrops)
{
    std::vector<testing::StandInPeak> sticks = testing::StandInSpectrum("C8H11N4O2");
    sticks.erase(sticks.begin() + 1);
    FinderRequest request = GoldenRequest(sticks.front().mz);
    FormulaCandidate caffeine;
    caffeine.formula = "C8H10N4O2";
    caffeine.mz = sticks.front().mz;
    PatternRanking ranking;
    ranking.tolerance = MatchToleranceOf(request);
    ranking.maxDeviation = 50.0;
    const RankedCandidates ranked = RankByPattern(request, {caffeine}, PeaksOf(sticks), ranking);
    EXPECT_TRUE(ranked.candidates.empty());
    EXPECT_EQ(ranked.dropped, 1u);
}

TEST(PatternRanking, CancelledBeforeTheFirstLeavesTheRestOut)
{
    const std::vector<testing::StandInPeak> sticks = testing::StandInSpectrum("C8H11N4O2");
    const FinderRequest request = GoldenRequest(sticks.front().mz);
    const FinderResult found = FindFormulas(request);
    PatternRanking ranking;
    const RankedCandidates ranked =
        RankByPattern(request, found.candidates, PeaksOf(sticks), ranking, [] { return true; });
    EXPECT_TRUE(ranked.cancelled);
    EXPECT_TRUE(ranked.candidates.empty());
}

TEST(MatchTolerance, FinderUnitsBecomeMatchUnits)
{
    FinderRequest request;
    request.tolerance = 0.5;
    request.toleranceUnit = ToleranceUnit::kMilliDalton;
    const spectra::MassTolerance da = MatchToleranceOf(request);
    EXPECT_EQ(da.unit, spectra::MassUnit::Dalton);
    EXPECT_DOUBLE_EQ(da.value, 0.0005);
    request.tolerance = 3;
    request.toleranceUnit = ToleranceUnit::kPpm;
    EXPECT_EQ(MatchToleranceOf(request).unit, spectra::MassUnit::Ppm);
    EXPECT_DOUBLE_EQ(MatchToleranceOf(request).value, 3);
}

} // namespace
} // namespace quorvel
