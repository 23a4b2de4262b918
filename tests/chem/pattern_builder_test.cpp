/*
 * Checks that CPatternBuilder's fast lookup and its plain backward scan, chosen by the constructor
 * flag, give bit-identical results. Status, start, result count and every peak field must match on
 * hand-picked and 300 random formulas. Separate tests cover merging isotopes within the 0.4 u
 * window, the 5000-peak limit and cancellation. The PatternReuse tests run TestModel with pattern
 * reuse on and off, and require identical rows, model lines, list model and messages, including
 * after a limit change or a cancelled run.
 */
#include "tests/chem/test_model.h"

#include "chem/pattern_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using quorvel::CPatternBuilder;

namespace {

// The 1-based element index is turned into a 0-based index into TestModel::m_elements inside
// Build.
struct Step {
    int element; // 1-based
    int count;
};

// Holds the status with a copy of the builder's state and its BucketSteps count, taken at the same
// moment.
struct Built {
    CPatternBuilder::Status status;
    CPatternBuilder::State state;
    std::int64_t bucketSteps = 0;
};

// Each call builds a fresh model and builder, so the fast and plain runs share nothing. On the
// first status other than Ok the loop stops and returns the state at that point, so both variants
// are compared at the same failure.
Built Build(const std::vector<Step>& steps, float threshold, bool plainScan)
{
    TestModel model;
    // LinkIsotopes is called before m_elements is handed to AddAtoms, as in every test here that
    // reads m_elements.
    model.LinkIsotopes();
    CPatternBuilder builder(plainScan);
    // Reset sets the threshold before any atoms are added; a negative threshold trims nothing, per
    // the case comments.
    builder.Reset(threshold);
    for (const auto& step : steps) {
        const auto status = builder.AddAtoms(model.m_elements[step.element - 1], step.count);
        if (status != CPatternBuilder::Status::Ok)
            return {status, builder.GetState(), builder.BucketSteps()};
    }
    return {CPatternBuilder::Status::Ok, builder.GetState(), builder.BucketSteps()};
}

// Bit for bit: every field of every peak, the start index and the count.
void ExpectIdentical(const Built& fast, const Built& plain, const std::string& what)
{
    // These ASSERTs leave only this helper, not the test, which is why the random test checks
    // HasFatalFailure after each call.
    ASSERT_EQ(fast.status, plain.status) << what;
    ASSERT_EQ(fast.state.start, plain.state.start) << what;
    ASSERT_EQ(fast.state.resultCount, plain.state.resultCount) << what;
    ASSERT_EQ(fast.state.peaks.size(), plain.state.peaks.size()) << what;
    for (std::size_t k = 0; k < fast.state.peaks.size(); ++k) {
        const auto& a = fast.state.peaks[k];
        const auto& b = plain.state.peaks[k];
        // memcmp rather than == makes -0.0 against 0.0 or differing NaN bits count as a mismatch.
        ASSERT_EQ(std::memcmp(&a.mass, &b.mass, sizeof a.mass), 0) << what << " peak " << k;
        ASSERT_EQ(std::memcmp(&a.intensity, &b.intensity, sizeof a.intensity), 0) << what << " peak " << k;
        ASSERT_EQ(std::memcmp(&a.lowerMass, &b.lowerMass, sizeof a.lowerMass), 0) << what << " peak " << k;
        ASSERT_EQ(std::memcmp(&a.upperMass, &b.upperMass, sizeof a.upperMass), 0) << what << " peak " << k;
    }
}

// std::to_string of a float prints six decimals, so {7,300},{1,500} at 1e-9 reads "7x300 1x500
// threshold 0.000000".
std::string Describe(const std::vector<Step>& steps, float threshold)
{
    std::string text;
    for (const auto& s : steps)
        text += std::to_string(s.element) + "x" + std::to_string(s.count) + " ";
    return text + "threshold " + std::to_string(threshold);
}

} // namespace

TEST(PatternBuilder, LookupEqualsTheBackwardScanOnHardCases)
{
    // Indices: H 1, D 2, He 3, C 7, O 9, Cl 18, Sn 51, Xe 55, Os 77, Hg 81, F 10, Mo 43.
    const struct {
        std::vector<Step> steps;
        float threshold;
    } cases[] = {
        {{{77, 3}, {10, 2}}, 1e-9f},            // peaks created out of mass order
        {{{51, 30}}, 1e-9f},                    // ten isotopes with gaps
        {{{81, 12}, {55, 6}}, 0.0f},            // many isotopes, no significant trim
        {{{43, 20}, {77, 5}, {1, 40}}, -1.0f},  // nothing trimmed at all
        {{{3, 400}}, 1e-9f},                    // helium: intensities underflow to 0
        {{{7, 300}, {1, 500}, {9, 80}}, 1e-9f}, // organic
        {{{18, 60}, {2, 20}}, 1.0f},            // a threshold no peak reaches
        {{{1, 800}, {7, 20}}, -1.0f},           // a long untrimmed pattern
    };
    // Without a fast build that took bucket steps, the equality checks would not reach the lookup
    // the comparison is meant to cover.
    bool bucketsUsed = false;
    for (const auto& c : cases) {
        const std::string what = Describe(c.steps, c.threshold);
        const Built fast = Build(c.steps, c.threshold, false);
        ExpectIdentical(fast, Build(c.steps, c.threshold, true), what);
        bucketsUsed = bucketsUsed || fast.bucketSteps > 0;
    }
    EXPECT_TRUE(bucketsUsed) << "the cases must reach the lookup for unordered masses";
    // 5001 peaks do not fit; 5000 do.
    EXPECT_EQ(Build({{1, 5000}}, -1.0f, false).status, CPatternBuilder::Status::TooLarge);
    // With nothing trimmed, 4999 atoms of hydrogen's two isotopes give 4999 + 1 = 5000 peaks, the
    // most that fit; 5000 atoms would give 5001.
    EXPECT_EQ(Build({{1, 4999}}, -1.0f, false).state.resultCount, 5000);
}

// Elements of two isotopes made up for the test: one atom gives a peak per isotope,
// and isotopes closer than the 0.4 u window merge into one peak at their weighted
// mean. 0.3 u apart merge, 0.5 u apart do not, in the fast and the plain lookup.
TEST(PatternBuilder, IsotopesMergeWithinTheWindowOnly)
{
    // Each record pairs a mass with a float abundance. The ElementRecords point into these local
    // arrays, which outlive every builder call in the loop.
    const quorvel::IsotopeRecord near[] = {{10.0, 0.75f}, {10.3, 0.25f}};
    const quorvel::IsotopeRecord far[] = {{10.0, 0.75f}, {10.5, 0.25f}};
    const quorvel::ElementRecord nearElement{"Xa", 2, near};
    const quorvel::ElementRecord farElement{"Xb", 2, far};
    for (const bool plainScan : {false, true}) {
        SCOPED_TRACE(plainScan ? "plain" : "fast");
        CPatternBuilder builder(plainScan);
        // Reset is called before each element so that the second pattern starts empty.
        builder.Reset(1e-9f);
        ASSERT_EQ(builder.AddAtoms(nearElement, 1), CPatternBuilder::Status::Ok);
        auto peaks = builder.ResultPeaks();
        ASSERT_EQ(peaks.size(), 1u);
        // (10.3 - 10.0) / (0.75 + 0.25) x 0.25 + 10.0 = 10.075
        EXPECT_NEAR(peaks[0].mass, 10.075, 1e-12);
        // The merged peak carries the summed intensity, 0.75 + 0.25 = 1.
        EXPECT_FLOAT_EQ(peaks[0].intensity, 1.0f);

        builder.Reset(1e-9f);
        ASSERT_EQ(builder.AddAtoms(farElement, 1), CPatternBuilder::Status::Ok);
        peaks = builder.ResultPeaks();
        ASSERT_EQ(peaks.size(), 2u);
        EXPECT_DOUBLE_EQ(peaks[0].mass, 10.0);
        EXPECT_FLOAT_EQ(peaks[0].intensity, 0.75f);
        EXPECT_DOUBLE_EQ(peaks[1].mass, 10.5);
        EXPECT_FLOAT_EQ(peaks[1].intensity, 0.25f);
    }
}

TEST(PatternBuilder, LookupEqualsTheBackwardScanOnRandomFormulas)
{
    // The fixed seed makes the 300 trials repeatable. Counts of 0 are allowed, so some steps add
    // no atoms.
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> element(1, quorvel::kElementCount);
    std::uniform_int_distribution<int> entries(1, 5);
    std::uniform_int_distribution<int> count(0, 25);
    const float thresholds[] = {1e-9f, 0.0f, -1.0f, 1e-4f, 1e-12f};
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<Step> steps;
        const int n = entries(random);
        for (int i = 0; i < n; ++i)
            steps.push_back({element(random), count(random)});
        const float threshold = thresholds[trial % 5];
        const std::string what = Describe(steps, threshold);
        ExpectIdentical(Build(steps, threshold, false), Build(steps, threshold, true), what);
        // The test stops at the first failing trial, because ExpectIdentical's ASSERTs return only
        // from the helper.
        if (HasFatalFailure())
            return;
    }
}

TEST(PatternBuilder, CancelStopsAfterTheCurrentAtomStep)
{
    TestModel model;
    model.LinkIsotopes();
    CPatternBuilder builder;
    builder.Reset(1e-9f);
    int asked = 0;
    // The callback returns true on its third call. The builder finishes that atom step, so three
    // carbon atoms are added, and then it reports Cancelled.
    const auto status = builder.AddAtoms(model.m_elements[6], 100, [&] { return ++asked == 3; });
    EXPECT_EQ(status, CPatternBuilder::Status::Cancelled);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(builder.GetState().resultCount, 4) << "three carbon atoms: four peaks";
}

namespace {

// A run with the pattern of shared leading entries reused, and the same run with
// every pass calculated from nothing, must leave identical stores.
void ExpectSameRun(const std::function<void(TestModel&)>& setUp, const std::vector<std::string>& formulas)
{
    // Both models get the same settings and formula sequence; only m_bReusePatterns differs.
    TestModel reused;
    TestModel scratch;
    scratch.m_bReusePatterns = false;
    for (TestModel* model : {&reused, &scratch}) {
        setUp(*model);
        for (std::size_t i = 0; i < formulas.size(); ++i) {
            model->m_strFormula = formulas[i];
            // m_bKeepIons is 0 for the first formula of a sequence and 1 for the rest, the same in
            // both models.
            model->m_bKeepIons = i > 0 ? 1 : 0;
            model->RunCalculation();
        }
    }
    std::string what;
    for (const auto& f : formulas)
        what += f + " ";
    EXPECT_EQ(reused.Rows(), scratch.Rows()) << what;
    EXPECT_EQ(reused.m_arrModelLines, scratch.m_arrModelLines) << what;
    EXPECT_EQ(reused.m_listModel, scratch.m_listModel) << what;
    EXPECT_EQ(reused.Messages(), scratch.Messages()) << what;
}

} // namespace

TEST(PatternReuse, RunsAreIdenticalToPassesFromScratch)
{
    // The sequences include a formula repeated, lower-case input, and pairs that differ by a
    // trailing entry, such as Os3F2 then Os3F2H, where leading entries could be shared.
    const std::vector<std::vector<std::string>> formulas = {
        {"C6H6"},
        {"C10H22(OH)3", "C10H22(OH)3"},
        {"C257H383N65O77S6"},
        {"-PVG-", "Boc-Gly", "CuSO4.5H2O"},
        {"Os3F2", "Os3F2H"},
        {"CH", "CCl4", "c6h6"},
        {"C20H25N3O", "C20H25N3"},
    };
    // The comma operator chains the assignments in each lambda. With 5 settings and 7 sequences,
    // ExpectSameRun makes 35 comparisons.
    const std::vector<std::function<void(TestModel&)>> settings = {
        [](TestModel& m) { m.m_nRadioPos = 0, m.m_bHplusCheck = 1, m.m_bNaplusCheck = 1, m.m_strChargeTo = "3"; },
        [](TestModel& m) {
            m.m_nRadioPos = 0, m.m_bNH4plusCheck = m.m_bKplusCheck = m.m_bOtherCheck = 1;
            m.m_bShowDimer = m.m_bShowTrimer = 1, m.m_strOther = "CH3", m.m_strChargeFrom = "2";
        },
        [](TestModel& m) { m.m_bHminusCheck = m.m_bClminusCheck = 1, m.m_strChargeFrom = "0", m.m_strChargeTo = "4"; },
        [](TestModel& m) { m.m_nRadioPos = 0, m.m_bHplusCheck = 1, m.m_strIntenLimit = "-1"; },
        [](TestModel& m) { m.m_strIntenLimit = "0"; },
    };
    for (const auto& setUp : settings) {
        for (const auto& run : formulas)
            ExpectSameRun(setUp, run);
    }
}

TEST(PatternReuse, ChangedLimitBetweenRunsIsHonoured)
{
    TestModel model;
    model.m_strFormula = "C6H6";
    model.RunCalculation();
    model.m_strIntenLimit = "-1";
    model.RunCalculation();
    // After the limit changes to -1 on the same model, the second run must give 13 rows.
    EXPECT_EQ(model.m_listResults.GetItemCount(), 13);
}

TEST(PatternReuse, CancelledRunKeepsFinishedPassesAndBuildsItsTexts)
{
    struct CancelAfterOnePass : quorvel::CalculationObserver {
        // The observer cancels as soon as one pass has finished.
        bool Cancelled(const quorvel::RunProgress& progress) override { return progress.passesDone >= 1; }
    } cancel;
    TestModel model;
    model.SetObserver(&cancel);
    model.m_strFormula = "C6H6";
    model.m_nRadioPos = 0;
    model.m_bHplusCheck = model.m_bNaplusCheck = 1;
    model.m_strChargeTo = "3";
    model.RunCalculation();
    EXPECT_TRUE(model.m_bCancelled);
    EXPECT_EQ(model.m_nPassesTotal, 6);
    // Only the first pass (C6H6+H) gave rows; the texts are built as usual.
    for (int r = 0; r < model.m_listResults.GetItemCount(); ++r)
        EXPECT_EQ(model.m_listResults.GetItemText(r, 0), "C6H6+H");
    // This run with H+ alone gives the row count that the single finished pass should have
    // produced.
    TestModel protonated;
    protonated.m_strFormula = "C6H6";
    protonated.m_nRadioPos = 0;
    protonated.m_bHplusCheck = 1;
    protonated.RunCalculation();
    EXPECT_EQ(model.m_listResults.GetItemCount(), protonated.m_listResults.GetItemCount());
    // The model lines number four more than the rows.
    EXPECT_EQ(model.m_arrModelLines.size(), 4u + model.m_listResults.GetItemCount());

    // The next run starts afresh.
    model.m_strChargeTo = "1";
    model.m_bNaplusCheck = 0;
    model.RunCalculation();
    // m_bCancelled is cleared when the next run starts.
    EXPECT_FALSE(model.m_bCancelled);
}
