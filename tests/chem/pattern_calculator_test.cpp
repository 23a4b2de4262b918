#include "tests/chem/test_model.h"

#include "chem/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Rows of one pattern as "mz|intensity|bar length", in pattern order.
std::vector<std::string> Pattern(const std::string& workFormula, const std::string& limit = "0.000001",
                                 std::vector<std::string>* messages = nullptr)
{
    TestModel model;
    model.m_szWorkFormula = workFormula;
    model.m_strIntenLimit = limit;
    model.m_strAdductLabel = "label";
    model.CalculatePattern();
    std::vector<std::string> rows;
    for (int r = 0; r < model.m_listResults.GetItemCount(); ++r) {
        EXPECT_EQ(model.m_listResults.GetItemText(r, 0), "label");
        rows.push_back(model.m_listResults.GetItemText(r, 1) + "|" + model.m_listResults.GetItemText(r, 2) + "|" +
                       std::to_string(model.m_listResults.GetItemText(r, 3).size()));
    }
    if (messages != nullptr)
        *messages = model.Messages();
    else
        EXPECT_TRUE(model.Messages().empty()) << workFormula;
    return rows;
}

} // namespace

TEST(PatternCalculator, WorkedExamples)
{
    using Rows = std::vector<std::string>;
    EXPECT_EQ(Pattern("C"), (Rows{"12.000000|100.000000|60", "13.003355|1.120414|1"}));
    // The second peak of CH is a merge of 13C+1H and 12C+2H moved to their weighted mean.
    EXPECT_EQ(Pattern("CH"), (Rows{"13.007825|100.000000|60", "14.011218|1.135416|1", "15.017457|0.000168|0"}));
    EXPECT_EQ(Pattern("Cl2"), (Rows{"69.937705|100.000000|60", "71.934755|64.795441|39", "73.931805|10.496124|6"}));
}

TEST(PatternCalculator, BarIsAsterisksOnly)
{
    TestModel model;
    model.m_szWorkFormula = "Cl2";
    model.CalculatePattern();
    ASSERT_EQ(model.m_listResults.GetItemCount(), 3);
    EXPECT_EQ(model.m_listResults.GetItemText(0, 3), std::string(60, '*'));
    EXPECT_EQ(model.m_listResults.GetItemText(2, 3), "******");
}

TEST(PatternCalculator, TrimStartsAtElevenPeaks)
{
    const auto benzene = Pattern("C6H6");
    ASSERT_EQ(benzene.size(), 8u);
    EXPECT_EQ(benzene.front(), "78.046950|100.000000|60");

    // With no significant threshold nothing but zero peaks (or nothing at all) is trimmed.
    for (const char* limit : {"0", "-1", "-0.5"}) {
        const auto all = Pattern("C6H6", limit);
        ASSERT_EQ(all.size(), 13u) << limit;
        EXPECT_EQ(all.front(), "78.046950|100.000000|60") << limit;
        // The last peak: six carbon-13 and six hydrogen-2 atoms.
        const double heaviest = 6 * 13.00335484 + 6 * 2.014101778;
        EXPECT_EQ(all.back().substr(0, all.back().find('|')), quorvel::FormatFixed(heaviest, 6)) << limit;
    }
}

// Limit "0" trims only the peaks whose intensity is zero. H1000's heavy peaks (k of
// 1000 atoms hydrogen-2, abundance 0.000115) are C(1000,k) (p/q)^k of the first: below
// float's smallest value from k = 24 on (10^-46.5 against 1.4e-45), so they are zero.
TEST(PatternCalculator, LimitZeroTrimsThePeaksThatAreZero)
{
    const double p = 0.000115;
    const double smallest = std::log(static_cast<double>(std::numeric_limits<float>::denorm_min()));
    std::size_t nonzero = 0;
    for (int k = 0; k <= 1000; ++k) {
        const double ratio =
            std::lgamma(1001.0) - std::lgamma(k + 1.0) - std::lgamma(1001.0 - k) + k * std::log(p / (1 - p));
        nonzero += ratio >= smallest ? 1 : 0;
    }
    ASSERT_EQ(nonzero, 24u);
    EXPECT_EQ(Pattern("H1000", "0").size(), nonzero);
}

TEST(PatternCalculator, LimitThatIsNotANumberMeansZero)
{
    EXPECT_EQ(Pattern("C6H6", "abc"), Pattern("C6H6", "0"));
}

TEST(PatternCalculator, LimitWithNoSignificantPeakKeepsThePatternWhole)
{
    // Threshold 1: no peak of a pattern is significant, so nothing is trimmed.
    EXPECT_EQ(Pattern("C6H6", "1000"), Pattern("C6H6", "-1"));
}

TEST(PatternCalculator, PeaksKeepTheirPlaceOfCreation)
{
    const auto rows = Pattern("Os3F2");
    ASSERT_EQ(rows.size(), 22u);
    int heavier = -1;
    int lighter = -1;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (rows[i].rfind("597.860652|", 0) == 0)
            heavier = i;
        if (rows[i].rfind("596.860483|", 0) == 0)
            lighter = i;
    }
    ASSERT_GE(heavier, 0);
    ASSERT_GE(lighter, 0);
    EXPECT_LT(heavier, lighter);
}

TEST(PatternCalculator, ZeroCountsGiveNoRowsAndABadFormula)
{
    for (const char* formula : {"C0", "C0H0"}) {
        std::vector<std::string> messages;
        EXPECT_TRUE(Pattern(formula, "0.000001", &messages).empty()) << formula;
        EXPECT_EQ(messages, std::vector<std::string>({"Formula Error: Bad Formula"})) << formula;
    }
    EXPECT_EQ(Pattern("C0H").size(), 2u);
}

TEST(PatternCalculator, TheWholeWorkingFormulaCounts)
{
    // A C after 79 or 80 characters of padding counts like one next to the H.
    for (const std::size_t padding : {std::size_t{78}, std::size_t{79}, std::size_t{500}}) {
        SCOPED_TRACE(padding);
        EXPECT_EQ(Pattern("H" + std::string(padding, ' ') + "C"), Pattern("HC"));
    }
    // Spaces anywhere close up.
    EXPECT_EQ(Pattern("C 6 H 6"), Pattern("C6H6"));
}

TEST(PatternCalculator, BadFormulaGivesItsMessageAndNoRows)
{
    std::vector<std::string> messages;
    EXPECT_TRUE(Pattern("C6H6Xx", "0.000001", &messages).empty());
    EXPECT_EQ(messages, std::vector<std::string>{"Formula Error: Bad Formula"});
    EXPECT_TRUE(Pattern("", "0.000001", &messages).empty());
    EXPECT_EQ(messages, std::vector<std::string>{"Formula Error: Bad Formula"});
}

TEST(PatternCalculator, RowsAreAppendedAfterExistingRows)
{
    TestModel model;
    model.m_listResults.InsertItem(0, "old");
    model.m_szWorkFormula = "C";
    model.m_strAdductLabel = "C+";
    model.CalculatePattern();
    ASSERT_EQ(model.m_listResults.GetItemCount(), 3);
    EXPECT_EQ(model.m_listResults.GetItemText(0, 0), "old");
    EXPECT_EQ(model.m_listResults.GetItemText(1, 1), "12.000000");
}

TEST(PatternCalculator, AddPeakRowsScalesBarsToTheGivenMaximum)
{
    TestModel model;
    model.m_strAdductLabel = "x";
    const quorvel::PeakRecord peaks[] = {{1.0, 50.0f, 1.0, 1.0}, {2.0, 0.4f, 2.0, 2.0}, {3.0, 1.25f, 3.0, 3.0}};
    model.AddPeakRows(3, 50.0f, peaks);
    EXPECT_EQ(model.Rows(), (std::vector<std::string>{"x|1.000000|50.000000|" + std::string(60, '*'),
                                                      "x|2.000000|0.400000|", "x|3.000000|1.250000|**"}));
}

TEST(PatternCalculator, PatternBeyondFiveThousandPeaksStopsThePass)
{
    std::vector<std::string> messages;
    // Untrimmed hydrogen: n atoms give n + 1 peaks.
    EXPECT_TRUE(Pattern("H5000", "-1", &messages).empty());
    EXPECT_EQ(messages, std::vector<std::string>{"MEM Error: Pattern too large"});
    EXPECT_EQ(Pattern("H4999", "-1", &messages).size(), 5000u);
    EXPECT_TRUE(messages.empty());
}

namespace {

// Rows of one pattern as "mz|intensity|bar length", in order of m/z.
std::vector<std::string> PatternByMz(const std::string& workFormula)
{
    std::vector<std::string> rows = Pattern(workFormula);
    std::sort(rows.begin(), rows.end()); // equal digit counts: text order is m/z order
    return rows;
}

} // namespace

TEST(PatternCalculator, StrongestPeakLaterInThePatternIsTheHundred)
{
    using Rows = std::vector<std::string>;
    // 79Br and 81Br are almost equally common: the mixed pair is the strongest.
    EXPECT_EQ(PatternByMz("Br2"),
              (Rows{"157.836675|51.091789|31", "159.834629|100.000000|60", "161.832582|48.931541|29"}));
    EXPECT_EQ(
        PatternByMz("SnCl2"),
        (Rows{"181.842526|1.933485|1", "183.840045|2.582081|2", "184.841051|0.704916|0", "185.839375|29.865108|18",
              "186.840585|15.783646|9", "187.838521|67.198700|40", "188.839796|27.285635|16",
              "189.838600|100.000000|60", "190.837649|12.805717|8", "191.837335|57.103397|34", "192.835114|1.813785|1",
              "193.839329|25.010393|15", "195.839484|8.749554|5", "197.837080|1.255697|1"}));
    EXPECT_EQ(PatternByMz("Os3F2"),
              (Rows{"591.855626|0.000001|0",    "592.857536|0.000001|0",   "593.857030|0.000098|0",
                    "594.858939|0.000195|0",    "595.858613|0.004237|0",   "596.860483|0.011491|0",
                    "597.860652|0.085523|0",    "598.862468|0.237180|0",   "599.862991|0.956923|1",
                    "600.864639|2.296638|1",    "601.865473|6.326192|4",   "602.867012|11.807591|7",
                    "603.867955|24.548061|15",  "604.869591|34.806496|21", "605.870436|56.943066|34",
                    "606.872142|63.475948|38",  "607.873012|94.684799|57", "608.874922|73.842834|44",
                    "609.875362|100.000000|60", "610.877909|53.137024|32", "611.878209|87.131516|52",
                    "613.881243|45.105961|27"}));
    // A peptide of 5.7 kDa: the fourth peak is the strongest.
    const Rows peptide = PatternByMz("C254H377N65O75S6");
    ASSERT_EQ(peptide.size(), 23u);
    EXPECT_EQ(Rows(peptide.begin(), peptide.begin() + 6),
              (Rows{"5729.600868|14.618627|9", "5730.603755|47.018574|28", "5731.606121|81.509872|49",
                    "5732.608168|100.000000|60", "5733.609998|96.697144|58", "5734.611675|78.040405|47"}));
    EXPECT_EQ(peptide.back(), "5751.630801|0.000004|0");
}
