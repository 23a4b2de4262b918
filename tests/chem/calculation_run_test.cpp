/*
 * Tests RunCalculation end to end on a TestModel. The cases cover how the charge range is read,
 * the list box and the model text block, sorting by m/z, bad formulas, Keep ions merging and what
 * each row records. They also cover pasted Unicode formulas and strict symbol checking. RunModel
 * registers itself as its own CalculationObserver, so tests can see which formula was read and how
 * often Keep ions merged. MergeKeptIons is also run directly on hand-built tables. It is compared
 * with PlainMerge, a straightforward scan of the same merge, over random sorted lists.
 */
#include "tests/chem/test_model.h"

#include "chem/number_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// A model that records what its observer is told of the plain formula and Keep ions.
class RunModel : public TestModel, quorvel::CalculationObserver {
public:
    // The model observes itself, so the observer lives exactly as long as the model that calls it.
    RunModel() { SetObserver(this); }
    std::vector<std::string> shownFormulas;
    int keepIonsUnchecked = 0;

private:
    void FormulaRead(const std::string& formula) override { shownFormulas.push_back(formula); }
    // Counts each Keep ions merge the run reports.
    void KeptIonsMerged() override { ++keepIonsUnchecked; }
};

void SelectPositive(RunModel& model, const char* formula, const char* from, const char* to)
{
    model.m_strFormula = formula;
    // Radio index 0 is the positive mode these tests expect, with H+ and Na+ as the adducts.
    model.m_nRadioPos = 0;
    model.m_bHplusCheck = 1;
    model.m_bNaplusCheck = 1;
    model.m_strChargeFrom = from;
    model.m_strChargeTo = to;
}

bool SortedByMz(const quorvel::CResultTable& rows)
{
    // Column 1 is parsed with AtoF. Equal neighbours pass, and a table of zero or one row counts
    // as sorted.
    for (int r = 1; r < rows.GetItemCount(); ++r) {
        if (quorvel::AtoF(rows.ItemText(r - 1, 1)) > quorvel::AtoF(rows.ItemText(r, 1)))
            return false;
    }
    return true;
}

} // namespace

TEST(CalculationRun, TwoAdductsTwoChargesAreSortedTogether)
{
    RunModel model;
    SelectPositive(model, "C6H6", "1", "2");
    model.RunCalculation();

    // The title line comes first, then one work formula per pass, by charge and then by adduct.
    EXPECT_EQ(model.m_listModel,
              (std::vector<std::string>{"Quorvel Model for :", "C6H6H", "C6H6Na", "C6H6H2", "C6H6Na2"}));
    EXPECT_EQ(model.shownFormulas, std::vector<std::string>{"C6H6"});
    EXPECT_TRUE(model.Messages().empty());

    const auto& rows = model.m_listResults;
    ASSERT_GT(rows.GetItemCount(), 8);
    EXPECT_TRUE(SortedByMz(rows));
    EXPECT_EQ(rows.GetItemText(0, 0), "C6H6+(H+)2");
    EXPECT_EQ(rows.GetItemText(0, 1), "40.031300 ");
    EXPECT_EQ(rows.GetItemText(0, 2), "100.000000");
    // Charge-2 rows (around 40 and 62) all come before the charge-1 rows (around 79 and 101).
    const std::vector<std::string> order = {"C6H6+(H+)2", "C6H6+(Na+)2", "C6H6+H", "C6H6+Na"};
    // group only moves forward. A row whose label belongs to an earlier group drives the while
    // loop past the end and fails the assertion. For example, a C6H6+H row after a C6H6+Na row
    // pushes group to 4.
    std::size_t group = 0;
    for (int r = 0; r < rows.GetItemCount(); ++r) {
        while (group < order.size() && rows.ItemText(r, 0) != order[group])
            ++group;
        ASSERT_LT(group, order.size()) << "row " << r << " " << rows.ItemText(r, 0);
    }
    // Ending on the last group shows that the table's last row is a charge-1 Na row.
    EXPECT_EQ(group, order.size() - 1);
    EXPECT_EQ(model.m_strFormula, "C6H6");
    EXPECT_EQ(model.m_strTypedFormula, "C6H6");
}

TEST(CalculationRun, ChargeRangeIsReadLikeTheDialog)
{
    // The table covers reversed bounds, which still give charges 1 to 3 led by the charge-3 ion,
    // and empty, non-numeric and "-0" texts, which give a single charge-1 pass. A leading space or
    // trailing letters still read as 2.
    const struct {
        const char* from;
        const char* to;
        std::vector<std::string> listBox;
        const char* firstLabel;
    } cases[] = {
        {"3", "1", {"Quorvel Model for :", "C6H6H", "C6H6H2", "C6H6H3"}, "C6H6+(H+)3"},
        {"", "", {"Quorvel Model for :", "C6H6H"}, "C6H6+H"},
        {"abc", "x", {"Quorvel Model for :", "C6H6H"}, "C6H6+H"},
        {"-0", "0", {"Quorvel Model for :", "C6H6H"}, "C6H6+H"},
        {" 2", "2x", {"Quorvel Model for :", "C6H6H2"}, "C6H6+(H+)2"},
    };
    for (const auto& c : cases) {
        RunModel model;
        model.m_strFormula = "C6H6";
        model.m_nRadioPos = 0;
        model.m_bHplusCheck = 1;
        model.m_strChargeFrom = c.from;
        model.m_strChargeTo = c.to;
        model.RunCalculation();
        EXPECT_EQ(model.m_listModel, c.listBox) << c.from << ":" << c.to;
        EXPECT_EQ(model.m_listResults.GetItemText(0, 0), c.firstLabel) << c.from << ":" << c.to;
    }
    // Charge 0 is not divided.
    RunModel zero;
    zero.m_strFormula = "C6H6";
    zero.m_nRadioPos = 0;
    zero.m_bHplusCheck = 1;
    zero.m_strChargeFrom = zero.m_strChargeTo = "0";
    zero.RunCalculation();
    // 79.054775 is the protonated mass with no division and no trailing space.
    EXPECT_EQ(zero.m_listResults.GetItemText(0, 1), "79.054775");
}

TEST(CalculationRun, ModelTextBlock)
{
    RunModel model;
    model.m_strFormula = "C10H22(OH)3";
    model.m_nRadioPos = 0;
    model.m_bHplusCheck = 1;
    model.RunCalculation();
    // The block's lines are: the title with the typed formula, the preprocessed formula (here
    // reordered as O3H25C10), a blank line, a header, then one line per result row.
    ASSERT_GE(model.m_arrModelLines.size(), 5u);
    EXPECT_EQ(model.m_arrModelLines[0], "Quorvel Model for :C10H22(OH)3");
    EXPECT_EQ(model.m_arrModelLines[1], "Formula :O3H25C10");
    EXPECT_EQ(model.m_arrModelLines[2], "");
    // "Adduct " padded to the first label's length plus 3: "O3H25C10+H" is 10 long.
    EXPECT_EQ(model.m_arrModelLines[3], "Adduct       \t\tMass\t\tIntensity\t\tPattern");
    // The line gives label, m/z, intensity and a bar of 60 asterisks for the 100% row.
    EXPECT_EQ(model.m_arrModelLines[4], "O3H25C10+H\t194.188195\t100.000000\t" + std::string(60, '*'));
    EXPECT_EQ(model.m_arrModelLines.size(), 4u + model.m_listResults.GetItemCount());
}

TEST(CalculationRun, HeaderWithoutRowsOrWithALongFirstLabel)
{
    RunModel model;
    model.m_strFormula = "xyz";
    // With no adduct checked and an unreadable formula there are no rows and one message. With no
    // first label, "Adduct " stays unpadded.
    model.RunCalculation();
    EXPECT_EQ(model.m_listResults.GetItemCount(), 0);
    EXPECT_EQ(model.Messages(), std::vector<std::string>{"Formula Error: Bad Formula"});
    EXPECT_EQ(model.m_arrModelLines, (std::vector<std::string>{"Quorvel Model for :xyz", "Formula :xyz", "",
                                                               "Adduct \t\tMass\t\tIntensity\t\tPattern"}));

    // A label of 3 characters: "Adduct " is already longer than 3 + 3 and stays as it is.
    RunModel shortLabel;
    shortLabel.m_strFormula = "C";
    shortLabel.m_nRadioPos = 0;
    shortLabel.RunCalculation();
    ASSERT_EQ(shortLabel.m_listResults.GetItemText(0, 0), "C+");
    EXPECT_EQ(shortLabel.m_arrModelLines[3], "Adduct \t\tMass\t\tIntensity\t\tPattern");
}

TEST(CalculationRun, BadFormulaGivesOneMessagePerPassAndTheRunGoesOn)
{
    RunModel model;
    SelectPositive(model, "c6h6", "1", "2");
    model.RunCalculation();
    // The lowercase formula fails in each of the four passes, H and Na at charges 1 and 2. Each
    // pass still adds its list box line, which gives five lines with the title.
    EXPECT_EQ(model.Messages().size(), 4u);
    EXPECT_EQ(model.m_listResults.GetItemCount(), 0);
    EXPECT_EQ(model.m_arrModelLines.size(), 4u);
    EXPECT_EQ(model.m_listModel.size(), 5u);
}

TEST(CalculationRun, KeepIonsMergesEqualRowsAndRescales)
{
    RunModel single;
    SelectPositive(single, "C6H6", "1", "1");
    single.RunCalculation();
    // A plain run gives the row count that the merged table must match.
    const int singleRows = single.m_listResults.GetItemCount();

    RunModel model;
    SelectPositive(model, "C6H6", "1", "1");
    model.RunCalculation();
    // The second run with Keep ions adds its rows to the kept ones and merges equal masses,
    // joining their labels with "; ".
    model.m_bKeepIons = 1;
    model.RunCalculation();

    EXPECT_EQ(model.keepIonsUnchecked, 1);
    EXPECT_EQ(model.m_bKeepIons, 1) << "the member stays set until the dialog is read again";
    EXPECT_EQ(model.m_listModel,
              (std::vector<std::string>{"Quorvel Model for :", "C6H6H", "C6H6Na", "C6H6H", "C6H6Na"}));
    // Two model text blocks, the second listing the merged rows.
    EXPECT_EQ(model.m_arrModelLines.size(), 2u * (4u + singleRows));

    const auto& rows = model.m_listResults;
    ASSERT_EQ(rows.GetItemCount(), singleRows);
    EXPECT_EQ(rows.GetItemText(0, 0), "C6H6+H; C6H6+H");
    // Merged masses are held as floats: the float nearest to 79.054775.
    EXPECT_EQ(rows.GetItemText(0, 1), "79.054771");
    // 200 rescaled with the float 1/200 prints just under 100.
    EXPECT_EQ(rows.GetItemText(0, 2), "99.999998");
    // The bar is 1 + 60 × sum / largest asterisks, which is 61 when this row holds the largest
    // sum.
    EXPECT_EQ(rows.GetItemText(0, 3), std::string(61, '*'));
    // Masses as the floats nearest to the single run's; every merged bar at least one asterisk.
    const auto Bar = [](std::size_t n) { return std::string(n, '*'); };
    EXPECT_EQ(model.Rows(), (std::vector<std::string>{
                                "C6H6+H; C6H6+H|79.054771|99.999998|" + Bar(61),
                                "C6H6+H; C6H6+H|80.058174|6.827500|" + Bar(5),
                                "C6H6+H; C6H6+H|81.061592|0.195406|" + Bar(1),
                                "C6H6+H; C6H6+H|82.065041|0.003014|" + Bar(1),
                                "C6H6+H; C6H6+H|83.068535|0.000027|" + Bar(1),
                                "C6H6+H; C6H6+H|84.072159|0.000000|" + Bar(1),
                                "C6H6+H; C6H6+H|85.078278|0.000000|" + Bar(1),
                                "C6H6+H; C6H6+H|86.084496|0.000000|" + Bar(1),
                                "C6H6+H; C6H6+H|87.090744|0.000000|" + Bar(1),
                                "C6H6+Na; C6H6+Na|101.036720|99.999998|" + Bar(61),
                                "C6H6+Na; C6H6+Na|102.040115|6.812498|" + Bar(5),
                                "C6H6+Na; C6H6+Na|103.043526|0.194384|" + Bar(1),
                                "C6H6+Na; C6H6+Na|104.046951|0.002985|" + Bar(1),
                                "C6H6+Na; C6H6+Na|105.050438|0.000026|" + Bar(1),
                                "C6H6+Na; C6H6+Na|106.054024|0.000000|" + Bar(1),
                                "C6H6+Na; C6H6+Na|107.060173|0.000000|" + Bar(1),
                                "C6H6+Na; C6H6+Na|108.066406|0.000000|" + Bar(1),
                            }));
}

TEST(CalculationRun, KeepIonsWindowFollowsTheFromText)
{
    // Charge 3 peaks lie a third apart: closer than the window 3 x 0.19, so neighbours merge.
    RunModel model;
    model.m_strFormula = "C6H6";
    model.m_nRadioPos = 0;
    model.m_bHplusCheck = 1;
    model.m_strChargeFrom = "3";
    model.m_strChargeTo = "3";
    model.m_bKeepIons = 1;
    model.RunCalculation();
    EXPECT_EQ(model.m_listModel, std::vector<std::string>{"C6H6H3"}) << "no title line with Keep ions";
    ASSERT_GE(model.m_listResults.GetItemCount(), 1);
    EXPECT_EQ(model.m_listResults.GetItemText(0, 0), "C6H6+(H+)3; C6H6+(H+)3");
    // The first row moved up toward the second by the second's intensity in percent.
    EXPECT_EQ(model.Rows(), (std::vector<std::string>{
                                "C6H6+(H+)3; C6H6+(H+)3|27.046412|100.000001|" + std::string(61, '*'),
                                "C6H6+(H+)3; C6H6+(H+)3|27.692434|0.187661|*",
                                "C6H6+(H+)3; C6H6+(H+)3|28.361427|0.000026|*",
                            }));

    // From 0: a window of 0, nothing merges.
    RunModel none;
    SelectPositive(none, "C6H6", "0", "0");
    none.m_bKeepIons = 1;
    none.RunCalculation();
    for (int r = 0; r < none.m_listResults.GetItemCount(); ++r)
        EXPECT_EQ(none.m_listResults.ItemText(r, 0).find(';'), std::string::npos);
}

TEST(CalculationRun, MergeOfZeroIntensitiesDrawsOneAsterisk)
{
    RunModel model;
    // 50.0 and 50.1 lie within the 0.19 window and merge. 70.0 stays alone.
    for (const char* mz : {"50.000000", "50.100000", "70.000000"}) {
        const int row = model.m_listResults.InsertItem(model.m_listResults.GetItemCount(), "a");
        model.m_listResults.SetItemText(row, 1, mz);
        model.m_listResults.SetItemText(row, 2, "0.000000");
    }
    // MergeKeptIons takes its window from the From text, so it is set even though no run happens.
    model.m_strChargeFrom = "1";
    model.MergeKeptIons();
    ASSERT_EQ(model.m_listResults.GetItemCount(), 2);
    EXPECT_EQ(model.m_listResults.GetItemText(0, 0), "a; a");
    EXPECT_EQ(model.m_listResults.GetItemText(0, 1), "50.000000");
    EXPECT_EQ(model.m_listResults.GetItemText(0, 2), "0.000000");
    // With every sum 0 the largest stays 0, so the bar is the single asterisk every merged row
    // gets.
    EXPECT_EQ(model.m_listResults.GetItemText(0, 3), "*");
}

TEST(CalculationRun, MergeMovesMassesByIntensityPercent)
{
    RunModel model;
    const struct {
        const char* mz;
        const char* intensity;
    } rows[] = {{"100.000000", "50.000000"}, {"100.100000", "10.000000"}, {"100.150000", "100.000000"}};
    for (const auto& r : rows) {
        const int row = model.m_listResults.InsertItem(model.m_listResults.GetItemCount(), "r");
        model.m_listResults.SetItemText(row, 1, r.mz);
        model.m_listResults.SetItemText(row, 2, r.intensity);
    }
    // At From 1 the window is 0.19. 100.1 is 0.1 from 100 and merges; the moved mass 100.01 is
    // then 0.14 from 100.15 and merges too.
    model.m_strChargeFrom = "1";
    model.MergeKeptIons();
    ASSERT_EQ(model.m_listResults.GetItemCount(), 1);
    // Step by step in float: 100 + 0.1 x 10 % = 100.01; then + 0.14 x 100 % = 100.15; sums 60 and 160.
    // 100.15 as a float prints as 100.150002.
    EXPECT_EQ(model.m_listResults.GetItemText(0, 0), "r; r; r");
    EXPECT_EQ(model.m_listResults.GetItemText(0, 1), "100.150002");
    // The largest sum 160 is rescaled to 100 with the float 1/160, a little over 1/160.
    EXPECT_EQ(model.m_listResults.GetItemText(0, 2), "100.000001");
    EXPECT_EQ(model.m_listResults.GetItemText(0, 3), std::string(61, '*'));
}

// Each row knows the pass that made it, and its numbers are what its texts read as.
TEST(CalculationRun, EveryRowKnowsItsIonAndItsNumbers)
{
    using Kind = quorvel::RowIon::Kind;
    const std::map<std::string, quorvel::RowIon> ions = {
        {"C6H6+H", {Kind::kAdduct, quorvel::kHplus, 1, 0}},
        {"C6H6+Na", {Kind::kAdduct, quorvel::kNaplus, 1, 1}},
        {"(C6H6)2+", {Kind::kDimer, -1, 1, 2}},
        {"C6H6+(H+)2", {Kind::kAdduct, quorvel::kHplus, 2, 3}},
        {"C6H6+(Na+)2", {Kind::kAdduct, quorvel::kNaplus, 2, 4}},
        {"(C6H6)2(+)2", {Kind::kDimer, -1, 2, 5}},
    };
    RunModel model;
    SelectPositive(model, "C6H6", "1", "2");
    model.m_bShowDimer = 1;
    model.RunCalculation();
    const quorvel::CResultTable& rows = model.m_listResults;
    ASSERT_GT(rows.GetItemCount(), 12);
    std::set<std::string> seen;
    for (int r = 0; r < rows.GetItemCount(); ++r) {
        const std::string label = rows.ItemText(r, 0);
        SCOPED_TRACE(label);
        ASSERT_EQ(ions.count(label), 1u);
        EXPECT_EQ(rows.Ion(r), ions.at(label));
        EXPECT_EQ(rows.Mz(r), std::strtod(rows.ItemText(r, 1).c_str(), nullptr));
        EXPECT_EQ(rows.Intensity(r), std::strtod(rows.ItemText(r, 2).c_str(), nullptr));
        seen.insert(label);
    }
    EXPECT_EQ(seen.size(), ions.size());

    RunModel negative;
    negative.m_strFormula = "C6H6";
    negative.RunCalculation();
    ASSERT_GT(negative.m_listResults.GetItemCount(), 0);
    EXPECT_EQ(negative.m_listResults.Ion(0), (quorvel::RowIon{Kind::kMolecule, -1, 1, 0}));
}

// The window is the From charge times 0.19 u: rows 0.18 u apart merge at From 1 and
// rows 0.20 u apart do not; at From 2 the edge lies between 0.37 and 0.39 u. A second
// row of intensity 0 leaves the mass and the sum as they were.
TEST(CalculationRun, KeepIonsWindowIsTheFromChargeTimesNineteenHundredths)
{
    // A merged row's bar is 1 + 60 x sum / largest asterisks; the rows left alone keep theirs (none here).
    const std::string merged = "a; b|100.000000|100.000000|" + std::string(61, '*');
    // With a zero-intensity second row, merging keeps mass 100 and sum 100. Rows that are not
    // merged keep an empty bar column.
    const struct {
        const char* from;
        const char* second;
        std::vector<std::string> rows;
    } cases[] = {
        {"1", "100.180000", {merged}},
        {"1", "100.200000", {"a|100.000000|100.000000|", "b|100.200000|0.000000|"}},
        {"2", "100.370000", {merged}},
        {"2", "100.390000", {"a|100.000000|100.000000|", "b|100.390000|0.000000|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.second);
        RunModel model;
        // Each braced array is one row: label, m/z text and intensity text.
        for (const auto& [label, mz, intensity] :
             {std::array<const char*, 3>{"a", "100.000000", "100.000000"}, {"b", c.second, "0.000000"}}) {
            const int row = model.m_listResults.InsertItem(model.m_listResults.GetItemCount(), label);
            model.m_listResults.SetItemText(row, 1, mz);
            model.m_listResults.SetItemText(row, 2, intensity);
        }
        model.m_strChargeFrom = c.from;
        model.MergeKeptIons();
        EXPECT_EQ(model.Rows(), c.rows);
    }
}

namespace {

// The merge as plainly written: every later row examined, merged rows deleted at once.
void PlainMerge(quorvel::CResultTable& rows, int from)
{
    using quorvel::AtoF;
    using quorvel::FormatFixed;
    // The window is worked out in double and then stored as a float. From 0 gives a window of 0,
    // which the strict test below can never pass.
    const float window = static_cast<float>(from * 0.19);
    float largest = 0;
    for (int i = 0; i < rows.GetItemCount(); ++i) {
        float mi = static_cast<float>(AtoF(rows.ItemText(i, 1)));
        int j = i + 1;
        while (j < rows.GetItemCount()) {
            const float mj = static_cast<float>(AtoF(rows.ItemText(j, 1)));
            // The test is a strict open interval around the current row's mass, compared in
            // double. A row exactly one window away does not merge.
            if (!(static_cast<double>(mi) - window < mj && mj < static_cast<double>(mi) + window)) {
                ++j;
                continue;
            }
            const float ii = static_cast<float>(AtoF(rows.ItemText(i, 2)));
            const double ij = AtoF(rows.ItemText(j, 2));
            // The kept mass moves toward the other row by that row's intensity in percent when it
            // lies below it. When it lies above, it moves by its own intensity. Example: 100 and
            // 100.1 with intensity 10 give 100 + 0.1 × 10 × 0.01 = 100.01.
            if (mi < mj)
                mi = static_cast<float>(mi + (static_cast<double>(mj) - mi) * ij * 0.01f);
            if (mi > mj)
                mi = static_cast<float>(mi - (static_cast<double>(mi) - mj) * ii * 0.01f);
            const float sum = static_cast<float>(ij + ii);
            // largest tracks only sums made by merges, so unmerged rows never raise it.
            if (largest < sum)
                largest = sum;
            // Bar length: 60 × sum / largest, rounded. The 1 added below gives every merged row at
            // least one asterisk.
            const int n = largest > 0 ? static_cast<int>(sum * 60.0 / largest + 0.5) : 0;
            rows.SetItemText(i, 1, FormatFixed(mi, 6));
            rows.SetItemText(i, 2, FormatFixed(sum, 6));
            rows.SetItemText(i, 0, rows.ItemText(i, 0) + "; " + rows.ItemText(j, 0));
            rows.SetItemText(i, 3, std::string(1 + static_cast<std::size_t>(n > 0 ? n : 0), '*'));
            // j is not advanced after the delete, because the next row slides into index j.
            rows.DeleteItem(j);
        }
    }
    // Rescaling happens only when a merged sum passed 100, and it covers every row, merged or not,
    // using the float 1/largest. Bars are not rescaled.
    if (largest > 100 && rows.GetItemCount() > 0) {
        const float f = 1 / largest;
        for (int i = 0; i < rows.GetItemCount(); ++i)
            rows.SetItemText(i, 2, FormatFixed(AtoF(rows.ItemText(i, 2)) * 100.0 * f, 6));
    }
}

} // namespace

TEST(CalculationRun, MergeEqualsThePlainScanOnSortedLists)
{
    // The fixed seed makes the 200 trials the same on every run.
    std::mt19937 random(99);
    // Positive gaps keep the list sorted ascending. Gaps up to 0.5 straddle the windows 0, 0.19,
    // 0.38 and 0.57 that trial % 4 selects.
    std::uniform_real_distribution<double> gap(0.0, 0.5);
    std::uniform_real_distribution<double> intensity(0.0, 250.0);
    for (int trial = 0; trial < 200; ++trial) {
        RunModel model;
        model.m_strChargeFrom = std::to_string(trial % 4);
        double mz = 50;
        for (int r = 0; r < 60; ++r) {
            mz += gap(random);
            const int row = model.m_listResults.InsertItem(r, "r" + std::to_string(r));
            model.m_listResults.SetItemText(row, 1, quorvel::FormatFixed(mz, 6));
            model.m_listResults.SetItemText(row, 2, quorvel::FormatFixed(intensity(random), 6));
        }
        // The table is copied before either merge, so both start from the same rows.
        quorvel::CResultTable plain = model.m_listResults;
        PlainMerge(plain, trial % 4);
        model.MergeKeptIons();
        ASSERT_EQ(model.m_listResults.GetItemCount(), plain.GetItemCount()) << trial;
        for (int r = 0; r < plain.GetItemCount(); ++r) {
            // All four columns must match as text, so float rounding and formatting have to agree
            // as well.
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(model.m_listResults.ItemText(r, c), plain.ItemText(r, c)) << trial << " row " << r;
        }
    }
}

TEST(CalculationRun, PastedFormulaGivesTheRowsOfItsAsciiForm)
{
    const struct {
        const char* pasted;
        const char* ascii;
    } cases[] = {
        {"C\u2086H\u2086", "C6H6"},
        {"CuSO4\u00B75H2O", "CuSO4.5H2O"},
        {"CuSO4\u22C55H2O", "CuSO4.5H2O"},
        {"\uFF23\uFF16\uFF28\uFF16", "C6H6"},
        {"C10H22\uFF08OH\uFF09\u2083", "C10H22(OH)3"},
        {"H\u2212PVG\u2013OH", "H-PVG-OH"},
        {"Pro\u00A0Gly\u2009Glu", "Pro Gly Glu"},
    };
    // Subscripts, middle and dot operators, fullwidth letters and brackets, minus and en dashes,
    // and no-break and thin spaces must give the same rows and text block as the ASCII form.
    // m_strTypedFormula must hold that ASCII form.
    for (const auto& c : cases) {
        RunModel pasted;
        SelectPositive(pasted, c.pasted, "1", "2");
        pasted.RunCalculation();
        RunModel ascii;
        SelectPositive(ascii, c.ascii, "1", "2");
        ascii.RunCalculation();
        EXPECT_FALSE(ascii.Rows().empty()) << c.ascii;
        EXPECT_EQ(pasted.Rows(), ascii.Rows()) << c.ascii;
        EXPECT_EQ(pasted.m_strTypedFormula, c.ascii);
        EXPECT_EQ(pasted.m_arrModelLines, ascii.m_arrModelLines) << c.ascii;
        EXPECT_TRUE(pasted.Messages().empty()) << c.ascii;
    }
}

TEST(CalculationRun, StrictMakesIgnoredInputAFormulaError)
{
    const struct {
        const char* formula;
        std::vector<std::string> messages; // empty: the run is as without strict
    } cases[] = {
        {"C6H6Xx", {"Formula Error: Unknown symbol Xx"}},
        {"C6H6XxQq", {"Formula Error: Unknown symbol Xx", "Formula Error: Unknown symbol Qq"}},
        {"-PXG-", {"Formula Error: Unknown symbol X"}},
        {"C6H6?", {"Formula Error: Unknown symbol ?"}},
        {"C6H6", {}},
        {"Pro, Gly, Glu", {}},
        {"C\u2086H\u2086", {}},
    };
    // Each formula runs twice. The lenient run must always give rows and no messages. The strict
    // run either matches it or gives no rows and one message per unknown symbol, in formula order.
    for (const auto& c : cases) {
        RunModel strict;
        SelectPositive(strict, c.formula, "1", "1");
        strict.m_bStrictSymbols = true;
        strict.RunCalculation();
        RunModel lenient;
        SelectPositive(lenient, c.formula, "1", "1");
        lenient.RunCalculation();
        EXPECT_FALSE(lenient.Rows().empty()) << c.formula;
        EXPECT_TRUE(lenient.Messages().empty()) << c.formula;
        if (c.messages.empty()) {
            EXPECT_EQ(strict.Rows(), lenient.Rows()) << c.formula;
            EXPECT_TRUE(strict.Messages().empty()) << c.formula;
        } else {
            EXPECT_TRUE(strict.Rows().empty()) << c.formula;
            EXPECT_EQ(strict.Messages(), c.messages) << c.formula;
        }
    }
}

TEST(CalculationRun, StrictFailureKeepsEarlierRowsOfAKeepIonsRun)
{
    // A first strict run leaves rows for the Keep ions run to keep.
    RunModel model;
    SelectPositive(model, "C6H6", "1", "1");
    model.m_bStrictSymbols = true;
    model.RunCalculation();
    const auto before = model.Rows();
    model.m_strFormula = "C6D6Xx";
    model.m_bKeepIons = 1;
    model.RunCalculation();
    // The failing run adds and merges nothing, so the earlier rows remain exactly as they were.
    EXPECT_EQ(model.Rows(), before);
    EXPECT_EQ(model.Messages(), std::vector<std::string>{"Formula Error: Unknown symbol Xx"});
}
