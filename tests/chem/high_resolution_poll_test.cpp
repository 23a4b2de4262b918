// A fine or profile run asked as it goes: progress between ions and within
// one, a stop on request, and a limit on the peaks of all ions together.
#include "chem/high_resolution_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

constexpr const char* kInsulin = "C254H377N65O75S6";
constexpr const char* kBsa = "C2934H4615N781O898S39";

CalculationRequest Protonated(const std::string& formula, const std::string& chargeTo)
{
    CalculationRequest request;
    request.formula = formula;
    request.positive = true;
    request.adducts[kHplus] = true;
    request.chargeTo = chargeTo;
    return request;
}

HighResolutionSettings Settings(PatternMode mode)
{
    HighResolutionSettings settings;
    settings.mode = mode;
    return settings;
}

class RunPoll : public testing::TestWithParam<PatternMode> {};

// Insulin with H+ at charges 1 to 4: four ions, each announced before it is made.
TEST_P(RunPoll, HearsOfEachIonAndStopsWhenTold)
{
    const CalculationRequest request = Protonated(kInsulin, "4");
    std::vector<std::size_t> before;
    const HighResolutionPoll listen = [&](const HighResolutionProgress& p) {
        EXPECT_EQ(p.ionsTotal, 4u);
        if (p.peaksListed == 0)
            before.push_back(p.ionsDone);
        return false;
    };
    const HighResolutionResult heard = RunHighResolution(request, Settings(GetParam()), listen);
    EXPECT_EQ(before, (std::vector<std::size_t>{0, 1, 2, 3}));

    // Listening changes nothing of the result.
    const HighResolutionResult plain = RunHighResolution(request, Settings(GetParam()));
    ASSERT_EQ(heard.ions.size(), plain.ions.size());
    for (std::size_t i = 0; i < plain.ions.size(); ++i) {
        ASSERT_EQ(heard.ions[i].fine.peaks.size(), plain.ions[i].fine.peaks.size());
        for (std::size_t k = 0; k < plain.ions[i].fine.peaks.size(); ++k)
            EXPECT_EQ(heard.ions[i].fine.peaks[k].mz, plain.ions[i].fine.peaks[k].mz);
        ASSERT_EQ(heard.ions[i].profile.centroids.size(), plain.ions[i].profile.centroids.size());
        for (std::size_t k = 0; k < plain.ions[i].profile.centroids.size(); ++k)
            EXPECT_EQ(heard.ions[i].profile.centroids[k].mz, plain.ions[i].profile.centroids[k].mz);
    }

    // Told to stop before the third ion: no ion after it is started.
    std::size_t latest = 0;
    const HighResolutionPoll stop = [&](const HighResolutionProgress& p) {
        latest = p.ionsDone;
        return p.ionsDone == 2;
    };
    EXPECT_THROW(RunHighResolution(request, Settings(GetParam()), stop), HighResolutionCancelled);
    EXPECT_EQ(latest, 2u);
}

INSTANTIATE_TEST_SUITE_P(Modes, RunPoll, testing::Values(PatternMode::kFine, PatternMode::kProfile));

// BSA at 0.999 lists 888,643 isotopologues in one ion: the poll is asked
// while they are listed, and a stop ends the search there.
TEST(FineRunPoll, StopsWithinOneIon)
{
    HighResolutionProgress last;
    const HighResolutionPoll stop = [&](const HighResolutionProgress& p) {
        last = p;
        return p.peaksListed >= 20000;
    };
    EXPECT_THROW(RunHighResolution(Protonated(kBsa, "1"), Settings(PatternMode::kFine), stop), HighResolutionCancelled);
    EXPECT_EQ(last.ionsDone, 0u);
    EXPECT_GE(last.peaksListed, 20000u);
    EXPECT_LT(last.peaksListed, 200000u);
}

// The peaks of all ions together: insulin's three ions (one more H each) list
// n0 + n1 + n2, which a limit of that sum allows and one less refuses, naming
// the ion that passed it and the count so far.
TEST(FineRunLimit, CountsThePeaksOfAllIons)
{
    const CalculationRequest request = Protonated(kInsulin, "3");
    HighResolutionSettings settings = Settings(PatternMode::kFine);
    const HighResolutionResult all = RunHighResolution(request, settings);
    ASSERT_EQ(all.ions.size(), 3u);
    const std::size_t n0 = all.ions[0].fine.peaks.size();
    const std::size_t n01 = n0 + all.ions[1].fine.peaks.size();
    const std::size_t sum = n01 + all.ions[2].fine.peaks.size();
    EXPECT_GT(n0, 1000u);

    settings.maxTotalFinePeaks = sum;
    EXPECT_EQ(RunHighResolution(request, settings).ions.size(), 3u);

    const struct {
        std::size_t limit;
        std::size_t ion;
        std::string says;
    } cases[] = {
        {sum - 1, 2, "with the ions before it the run's fine structures have " + std::to_string(sum) + " peaks"},
        {n01 - 1, 1, "with the ions before it the run's fine structures have " + std::to_string(n01) + " peaks"},
        {n0 - 1, 0, "the fine structure has " + std::to_string(n0) + " peaks"},
    };
    for (const auto& c : cases) {
        settings.maxTotalFinePeaks = c.limit;
        try {
            RunHighResolution(request, settings);
            ADD_FAILURE() << "no error at " << c.limit;
        } catch (const FinePeakLimitError& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind(all.ions[c.ion].pass.label + ": " + c.says, 0), 0u) << text;
            EXPECT_NE(text.find("more than the " + std::to_string(c.limit) + " a run may list"), std::string::npos)
                << text;
            EXPECT_NE(text.find("profile"), std::string::npos) << text;
        }
    }
    settings.maxTotalFinePeaks = 0;
    EXPECT_THROW(RunHighResolution(request, settings), std::invalid_argument);
}

} // namespace
} // namespace quorvel
