/*
 * Tests one pass of the adduct series at a time on a TestModel. Each run preprocesses the formula,
 * sets the adduct check fields, then runs the positive or negative series for one charge. For
 * charge 2 and up it also divides that pass's rows by the charge. The expectations cover the
 * adduct label, working formula, list box lines, first row's m/z text and messages. RunSeries
 * wraps this order and checks that the typed formula is restored. Tests that need the whole result
 * table, or several passes on one model, repeat the steps inline.
 */
#include "tests/chem/test_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// What one pass leaves on the model. firstMz stays empty when the pass made no rows.
struct PassResult {
    std::string label;
    std::string workFormula;
    std::string firstMz;
    std::vector<std::string> listBox;
    int rows = 0;
};

// One charge state of the series on a preprocessed formula, divided as the run divides it.
PassResult RunSeries(const std::string& formula, int z, bool positive, const std::function<void(TestModel&)>& select,
                     std::vector<std::string>* messages = nullptr)
{
    TestModel model;
    model.m_strFormula = formula;
    // Preprocessing comes before the selection and the series, which work from the preprocessed
    // terms rather than the typed text.
    model.PreprocessFormula();
    select(model);
    // DivideByCharge starts at m_nPassFirstItem. Setting it to 0 makes the division cover every
    // row of this fresh model.
    model.m_nPassFirstItem = 0;
    if (positive)
        model.RunPositiveSeries(z);
    else
        model.RunNegativeSeries(z);
    // Charges 1, 0 and below are left undivided, as the charge-zero test expects.
    if (z >= 2)
        model.DivideByCharge(z);
    EXPECT_EQ(model.m_strFormula, formula) << "the series restores the formula";
    PassResult r;
    r.label = model.m_strAdductLabel;
    r.workFormula = model.m_szWorkFormula;
    r.rows = model.m_listResults.GetItemCount();
    if (r.rows > 0)
        r.firstMz = model.m_listResults.GetItemText(0, 1);
    r.listBox = model.m_listModel;
    // Without a messages vector, any message fails the test. Callers that expect a formula error
    // pass one in and compare it.
    if (messages != nullptr)
        *messages = model.Messages();
    else
        EXPECT_TRUE(model.Messages().empty());
    return r;
}

// Each selector sets one check field. Combined selections are written as their own lambdas in the
// cases.
const auto kNothing = [](TestModel&) {};
const auto kH = [](TestModel& m) { m.m_bHplusCheck = 1; };
const auto kNa = [](TestModel& m) { m.m_bNaplusCheck = 1; };
const auto kNH4 = [](TestModel& m) { m.m_bNH4plusCheck = 1; };
const auto kK = [](TestModel& m) { m.m_bKplusCheck = 1; };
const auto kOther = [](TestModel& m) { m.m_bOtherCheck = 1; };
const auto kMinusH = [](TestModel& m) { m.m_bHminusCheck = 1; };
const auto kCl = [](TestModel& m) { m.m_bClminusCheck = 1; };

} // namespace

TEST(AdductSeries, BenzeneExamples)
{
    // Divided m/z texts end in a space and undivided ones do not. For example C6H6H2 at 80.0626
    // over charge 2 gives "40.031300 ". With H and Na both selected, the label is the last pass's,
    // Na, but the first row is still the H pass's 79.054775.
    const struct {
        int z;
        bool positive;
        std::function<void(TestModel&)> select;
        const char* label;
        const char* work;
        const char* firstMz;
        std::vector<std::string> listBox;
    } cases[] = {
        {1, true, kH, "C6H6+H", "C6H6H", "79.054775", {"C6H6H"}},
        {1, true, kNothing, "C6H6+", "C6H6", "78.046950", {}},
        {1,
         true,
         [](TestModel& m) { m.m_bHplusCheck = 1, m.m_bNaplusCheck = 1; },
         "C6H6+Na",
         "C6H6Na",
         "79.054775",
         {"C6H6H", "C6H6Na"}},
        {1, false, kMinusH, "C6H6-H", "C6H5", "77.039125", {"C6H5"}},
        {1, false, kNothing, "C6H6-", "C6H6", "78.046950", {}},
        {2, true, kH, "C6H6+(H+)2", "C6H6H2", "40.031300 ", {"C6H6H2"}},
        {2, false, kMinusH, "C6H6-2H", "C6H4", "38.015650 ", {"C6H4"}},
        {3, true, kH, "C6H6+(H+)3", "C6H6H3", "27.023475 ", {"C6H6H3"}},
        {2, true, kNothing, "C6H6(+)2", "C6H6", "39.023475 ", {}},
        {2, false, kNothing, "C6H6(-)2", "C6H6", "39.023475 ", {}},
    };
    // Each case builds a fresh model through RunSeries, so no selection carries from one case to
    // the next.
    for (const auto& c : cases) {
        const PassResult r = RunSeries("C6H6", c.z, c.positive, c.select);
        EXPECT_EQ(r.label, c.label) << c.label;
        EXPECT_EQ(r.workFormula, c.work) << c.label;
        EXPECT_EQ(r.firstMz, c.firstMz) << c.label;
        EXPECT_EQ(r.listBox, c.listBox) << c.label;
    }
}

TEST(AdductSeries, EachAdductAloneAfterTheMolecularIon)
{
    // First row of the adduct's pass: after the 8 rows of the molecular ion C6H6+.
    const struct {
        int z;
        bool positive;
        std::function<void(TestModel&)> select;
        const char* label;
        const char* work;
        const char* mz;
    } cases[] = {
        {1, true, kNa, "C6H6+Na", "C6H6Na", "101.036720"},
        {1, true, kOther, "C6H6+D", "C6H6D", "80.061052"},
        {1, false, kCl, "C6H6+Cl-", "C6H6Cl1", "113.015803"},
        {2, true, kNH4, "C6H6+(NH4+)2", "C6H6NH4NH4", "57.057849 "},
        {1, true, kNH4, "C6H6+NH4", "C6H6NH4", nullptr},
        {1, true, kK, "C6H6+K", "C6H6K", nullptr},
        {2, true, kNa, "C6H6+(Na+)2", "C6H6Na2", nullptr},
        {2, true, kK, "C6H6+(K+)2", "C6H6K2", nullptr},
        {2, false, kCl, "C6H6+(Cl-)2", "C6H6Cl2", nullptr},
        {2, true, kOther, "C6H6+(D+)2", "C6H6DD", nullptr},
    };
    // Here the molecular-ion pass runs too, so the adduct's rows start at index 8 and the steps
    // are written out to reach them.
    for (const auto& c : cases) {
        TestModel model;
        model.m_strFormula = "C6H6";
        model.PreprocessFormula();
        c.select(model);
        if (c.positive)
            model.RunPositiveSeries(c.z);
        else
            model.RunNegativeSeries(c.z);
        if (c.z >= 2)
            model.DivideByCharge(c.z);
        EXPECT_EQ(model.m_strAdductLabel, c.label);
        EXPECT_EQ(model.m_szWorkFormula, c.work) << c.label;
        EXPECT_EQ(model.m_listModel, std::vector<std::string>{c.work}) << c.label;
        EXPECT_TRUE(model.Messages().empty()) << c.label;
        // The molecular ion comes first: its 8 rows, then the adduct's rows.
        ASSERT_GT(model.m_listResults.GetItemCount(), 8) << c.label;
        // The molecular ion's label is the formula with "+" or "-" at charge 1 and "(+)2" or
        // "(-)2" at charge 2, the only charges in these cases.
        EXPECT_EQ(model.m_listResults.GetItemText(7, 0),
                  std::string("C6H6") + (c.z >= 2 ? (c.positive ? "(+)2" : "(-)2") : (c.positive ? "+" : "-")));
        EXPECT_EQ(model.m_listResults.GetItemText(8, 0), c.label);
        // Cases with a null m/z check the label, work formula and list box only.
        if (c.mz != nullptr) {
            EXPECT_EQ(model.m_listResults.GetItemText(8, 1), c.mz) << c.label;
        }
    }
}

TEST(AdductSeries, PassOrderAndPolarity)
{
    TestModel model;
    model.m_strFormula = "C6H6";
    model.PreprocessFormula();
    model.m_bHplusCheck = model.m_bNH4plusCheck = model.m_bNaplusCheck = model.m_bKplusCheck = 1;
    model.m_bOtherCheck = model.m_bShowDimer = model.m_bShowTrimer = 1;
    model.m_bHminusCheck = model.m_bClminusCheck = 1;
    model.m_strOther = "CH3";
    // With every positive box checked, the passes run in the order H, NH4, Na, K, Other, dimer,
    // trimer, one list box line each. The label left at the end is the trimer's, the last pass.
    model.RunPositiveSeries(1);
    EXPECT_EQ(model.m_listModel,
              (std::vector<std::string>{"C6H6H", "C6H6NH4", "C6H6Na", "C6H6K", "C6H6CH3", "C6H6C6H6", "C6H6C6H6C6H6"}));
    EXPECT_EQ(model.m_strAdductLabel, "(C6H6)3+");

    // The list is cleared so that it holds only the negative passes, which use -H and Cl- and
    // ignore the positive boxes.
    model.m_listModel.clear();
    model.RunNegativeSeries(1);
    EXPECT_EQ(model.m_listModel, (std::vector<std::string>{"C6H5", "C6H6Cl1"}));
    EXPECT_TRUE(model.Messages().empty());
}

TEST(AdductSeries, DimerAndTrimerLabels)
{
    const struct {
        int z;
        bool trimer;
        const char* label;
        const char* work;
    } cases[] = {
        {1, false, "(C6H6)2+", "C6H6C6H6"},       {0, false, "(C6H6)2+", "C6H6C6H6"},
        {2, false, "(C6H6)2(+)2", "C6H6C6H6"},    {1, true, "(C6H6)3+", "C6H6C6H6C6H6"},
        {3, true, "(C6H6)3(+)3", "C6H6C6H6C6H6"},
    };
    for (const auto& c : cases) {
        const PassResult r = RunSeries("C6H6", c.z, true, [&](TestModel& m) {
            m.m_bHplusCheck = 1;
            (c.trimer ? m.m_bShowTrimer : m.m_bShowDimer) = 1;
        });
        EXPECT_EQ(r.label, c.label);
        EXPECT_EQ(r.workFormula, c.work) << c.label;
        // The dimer or trimer pass runs after the H+ pass, so its work formula is the last list
        // box line.
        EXPECT_EQ(r.listBox.back(), c.work) << c.label;
    }
    // The dimer of benzene: first peak at twice the mass, divided by the charge.
    TestModel model;
    model.m_strFormula = "C6H6";
    model.PreprocessFormula();
    // The dimer's first peak at charge 1 is 2 × 78.046950 = 156.093900.
    model.AddDimerSeries(1);
    EXPECT_EQ(model.m_listResults.GetItemText(0, 1), "156.093900");
}

TEST(AdductSeries, ChargeZeroAndBelow)
{
    // Like charge 1 in the H+, Na+, Other and molecular-ion passes.
    EXPECT_EQ(RunSeries("C6H6", 0, true, kH).label, "C6H6+H");
    EXPECT_EQ(RunSeries("C6H6", -2, true, kNa).workFormula, "C6H6Na");
    EXPECT_EQ(RunSeries("C6H6", 0, true, kOther).label, "C6H6+D");
    EXPECT_EQ(RunSeries("C6H6", 0, true, kNothing).label, "C6H6+");
    EXPECT_EQ(RunSeries("C6H6", 0, false, kNothing).label, "C6H6-");

    // NH4+ adds no NH4 and is labelled with the number.
    const PassResult nh4 = RunSeries("C6H6", 0, true, kNH4);
    EXPECT_EQ(nh4.label, "C6H6+(NH4+)0");
    EXPECT_EQ(nh4.workFormula, "C6H6");
    // A negative charge is printed as it is in the NH4+ label.
    EXPECT_EQ(RunSeries("C6H6", -1, true, kNH4).label, "C6H6+(NH4+)-1");

    // -H makes no pass, and with -H selected there is no molecular-ion pass either.
    const PassResult minusH = RunSeries("C6H6", 0, false, kMinusH);
    EXPECT_EQ(minusH.rows, 0);
    EXPECT_TRUE(minusH.listBox.empty());

    // Cl- at charge 0 appends Cl0 (no chlorine atom); at -1 the tokenizer refuses the sign.
    const PassResult cl0 =
        RunSeries("C6H6", 0, false, [](TestModel& m) { m.m_bHminusCheck = 1, m.m_bClminusCheck = 1; });
    EXPECT_EQ(cl0.label, "C6H6+Cl-");
    EXPECT_EQ(cl0.workFormula, "C6H6Cl0");
    // Cl0 adds no mass, so the first m/z equals plain benzene's 78.046950.
    EXPECT_EQ(cl0.firstMz, "78.046950");

    std::vector<std::string> messages;
    const PassResult clMinus = RunSeries(
        "C6H6", -1, false, [](TestModel& m) { m.m_bHminusCheck = 1, m.m_bClminusCheck = 1; }, &messages);
    // The chlorine count -1 is appended as text, and the tokenizer's refusal leaves no rows and
    // exactly one message.
    EXPECT_EQ(clMinus.workFormula, "C6H6Cl-1");
    EXPECT_EQ(clMinus.rows, 0);
    EXPECT_EQ(messages, std::vector<std::string>{"Formula Error: Bad Formula"});
}

TEST(AdductSeries, OtherOfSeveralElementsIsAppendedWhole)
{
    // Other is appended once per unit of charge: CH3 twice at charge 2.
    const PassResult r = RunSeries("C6H6", 2, true, [](TestModel& m) {
        m.m_bHplusCheck = 1;
        m.m_bOtherCheck = 1;
        m.m_strOther = "CH3";
    });
    EXPECT_EQ(r.label, "C6H6+(CH3+)2");
    EXPECT_EQ(r.workFormula, "C6H6CH3CH3");

    std::vector<std::string> messages;
    const PassResult bad = RunSeries(
        "C6H6", 1, true,
        [](TestModel& m) {
            m.m_bHplusCheck = 1;
            m.m_bOtherCheck = 1;
            // Parentheses in Other are appended as text, giving "C6H6(CH3)2", which the tokenizer
            // refuses.
            m.m_strOther = "(CH3)2";
        },
        &messages);
    EXPECT_EQ(bad.workFormula, "C6H6(CH3)2");
    EXPECT_EQ(messages, std::vector<std::string>{"Formula Error: Bad Formula"});
    // The failed Other pass adds no rows of its own, so the total equals an H+ run alone.
    EXPECT_EQ(bad.rows, RunSeries("C6H6", 1, true, kH).rows) << "the H+ pass still gives its rows";
}

TEST(AdductSeries, DeprotonationStartsFromThePreprocessedFormulaEachTime)
{
    TestModel model;
    model.m_strFormula = "C6H6";
    model.PreprocessFormula();
    model.m_bHminusCheck = 1;
    // Three negative passes on one model. Each removes z hydrogens from the preprocessed formula,
    // not from the previous pass's result, so C6H5, C6H4, C6H3 follow.
    for (int z = 1; z <= 3; ++z)
        model.RunNegativeSeries(z);
    EXPECT_EQ(model.m_listModel, (std::vector<std::string>{"C6H5", "C6H4", "C6H3"}));
    EXPECT_EQ(model.m_strAdductLabel, "C6H6-3H");
    EXPECT_EQ(model.m_strFormula, "C6H6");
    // The term at index 1 still counts 6, so the passes did not change the preprocessed terms.
    EXPECT_EQ(model.m_arrTerms[1].count, 6);
}

TEST(AdductSeries, DeprotonationWithoutEnoughHydrogen)
{
    // No hydrogen at all: no pass and no list box line.
    const PassResult none = RunSeries("CCl4", 1, false, kMinusH);
    EXPECT_EQ(none.rows, 0);
    EXPECT_TRUE(none.listBox.empty());

    // Fewer hydrogens than the charge: the count goes below zero and the tokenizer refuses it.
    std::vector<std::string> messages;
    // CH at charge 2 gives the count 1 − 2 = -1. The list box line is still added even though the
    // pass then fails.
    const PassResult below = RunSeries("CH", 2, false, kMinusH, &messages);
    EXPECT_EQ(below.workFormula, "CH-1");
    EXPECT_EQ(below.listBox, std::vector<std::string>{"CH-1"});
    EXPECT_EQ(below.label, "CH-2H");
    EXPECT_EQ(below.rows, 0);
    EXPECT_EQ(messages, std::vector<std::string>{"Formula Error: Bad Formula"});
}

TEST(AdductSeries, DivideByChargeTouchesOnlyTheCurrentChargeState)
{
    TestModel model;
    for (const char* mz : {"100.000000", "81.070425", "10.5"}) {
        // Rows are inserted by hand, so only DivideByCharge acts on them.
        const int row = model.m_listResults.InsertItem(model.m_listResults.GetItemCount(), "x");
        model.m_listResults.SetItemText(row, 1, mz);
        model.m_listResults.SetItemText(row, 2, "50.000000");
    }
    // Row 0 comes before the pass's first item and must stay as it was.
    model.m_nPassFirstItem = 1;
    model.DivideByCharge(3);
    EXPECT_EQ(model.m_listResults.GetItemText(0, 1), "100.000000");
    // 81.070425 / 3 = 27.023475, written with the trailing space of divided values. Column 2, the
    // intensity, is not touched.
    EXPECT_EQ(model.m_listResults.GetItemText(1, 1), "27.023475 ");
    EXPECT_EQ(model.m_listResults.GetItemText(2, 1), "3.500000 ");
    EXPECT_EQ(model.m_listResults.GetItemText(2, 2), "50.000000");
}
