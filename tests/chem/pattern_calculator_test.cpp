#include "tests/chem/test_model.h"

#include "chem/number_text.h"

#include <gtest/gtest.h>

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
        *messages = model.messages;
    else
        EXPECT_TRUE(model.messages.empty()) << workFormula;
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

TEST(PatternCalculator, ZeroCountsGiveNoRowsAndNoMessage)
{
    EXPECT_TRUE(Pattern("C0").empty());
    EXPECT_TRUE(Pattern("C0H0").empty());
    EXPECT_EQ(Pattern("C0H").size(), 2u);
}

TEST(PatternCalculator, OnlyTheFirstEightyCharactersCount)
{
    // 79 characters of padding and a C at position 80: counted. One more space pushes it out.
    const std::string spaces(78, ' ');
    EXPECT_EQ(Pattern("H" + spaces + "C").size(), Pattern("HC").size());
    EXPECT_EQ(Pattern("H" + spaces + "C"), Pattern("HC"));
    EXPECT_EQ(Pattern("H" + spaces + " C"), Pattern("H"));
    // Spaces inside the 80 characters close up.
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
