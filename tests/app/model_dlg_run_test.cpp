/*
 * Drives the model dialog through calculation runs and checks the result rows, their m/z text and
 * sort order, the list model and model lines, and which dialogs a run shows. Inputs are set on the
 * dialog's controls, and Click or Return starts a run. CTestModelDlg records each modal dialog in
 * calls and answers it through answer, with Cancel by default. CCountingDlg counts runs through
 * the ShowPlainFormula hook, so a test can tell whether a click recalculated even when the rows
 * would look the same. Every test starts with the settings file removed, so defaults such as no
 * adducts ticked apply.
 */
#include "app/result_table_model.h"
#include "app/sort_list_ctrl.h"
#include "tests/app/test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace quorvel;

namespace {

// Types a formula, sets positive mode with H+ and Na+ and a charge range.
void SetUpBenzene(CTestModelDlg& dlg, const QString& from, const QString& to)
{
    // Only the controls are set; nothing runs until the caller clicks Calculate.
    Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C6H6"));
    Edit(dlg, model_id::kChargeFrom)->setText(from);
    Edit(dlg, model_id::kChargeTo)->setText(to);
    Button(dlg, model_id::kPositive)->setChecked(true);
    Button(dlg, model_id::kHplus)->setChecked(true);
    Button(dlg, model_id::kNaplus)->setChecked(true);
}

// Counts calculation runs: each one shows its plain formula once, first.
class CCountingDlg : public CTestModelDlg {
public:
    // Starts at 0 for each dialog; Open alone leaves it at 0, because the polarity test expects 1
    // after a single click.
    int runs = 0;

protected:
    // Counts first, then calls the base class, so the dialog still shows the formula.
    void ShowPlainFormula(const std::string& formula) override
    {
        ++runs;
        CTestModelDlg::ShowPlainFormula(formula);
    }
};

QString Cell(const CModelDlg& dlg, int row, int column)
{
    // Column 0 holds the adduct label, column 1 the m/z text and column 2 the intensity, as the
    // tests below read them.
    return QString::fromStdString(dlg.Rows().GetItemText(row, column));
}

// Matches both texts exactly, formatting included, and returns -1 when no row matches.
int RowOf(const CModelDlg& dlg, const QString& label, const QString& mz)
{
    for (int row = 0; row < dlg.Rows().GetItemCount(); ++row)
        if (Cell(dlg, row, 0) == label && Cell(dlg, row, 1) == mz)
            return row;
    return -1;
}

} // namespace

class ModelDlgRunTest : public QObject {
    Q_OBJECT
private slots:
    void init() { RemoveIni(); }

    void calculateFillsRowsAndListBoxSortedByMz()
    {
        CTestModelDlg dlg;
        dlg.Open();
        SetUpBenzene(dlg, "1", "2");
        // The spies are attached before the click, so they see only this run's signals.
        QSignalSpy resets(dlg.ResultsCtrl()->TableModel(), &QAbstractItemModel::modelReset);
        QSignalSpy inserts(dlg.ResultsCtrl()->TableModel(), &QAbstractItemModel::rowsInserted);
        Click(dlg, model_id::kCalculate);

        // Rows come in ascending m/z: (H+)2 at 40.03, (Na+)2 at about 51.02, +H at 79.05 and +Na
        // at 101.04.
        QCOMPARE(AdductRunOrder(dlg.Rows()), QStringList({"C6H6+(H+)2", "C6H6+(Na+)2", "C6H6+H", "C6H6+Na"}));
        // (78.04695 + 2 × 1.007825) / 2 = 80.0626 / 2 = 40.031300 for the doubly protonated ion.
        QCOMPARE(Cell(dlg, 0, 1), QStringLiteral("40.031300 "));
        QVERIFY(RowOf(dlg, "C6H6+H", "79.054775") >= 0);
        QVERIFY(RowOf(dlg, "C6H6+Na", "101.036720") >= 0);
        for (int row = 1; row < dlg.Rows().GetItemCount(); ++row)
            QVERIFY(Cell(dlg, row - 1, 1).toDouble() <= Cell(dlg, row, 1).toDouble());
        // The list model follows the run order, all singly charged adducts and then the doubly
        // charged ones, not the m/z sort of the table.
        QCOMPARE(dlg.Model().m_listModel,
                 std::vector<std::string>({"Quorvel Model for :", "C6H6H", "C6H6Na", "C6H6H2", "C6H6Na2"}));
        QCOMPARE(dlg.Model().m_arrModelLines.at(0), std::string("Quorvel Model for :C6H6"));

        // The view shows the store, and heard of the run once.
        QCOMPARE(resets.count(), 1);
        // With no insert signals, the view learns of the run only through the single reset.
        QCOMPARE(inserts.count(), 0);
        QCOMPARE(dlg.ResultsCtrl()->model()->rowCount(), dlg.Rows().GetItemCount());
        QCOMPARE(dlg.ResultsCtrl()->model()->index(0, 0).data().toString(), QStringLiteral("C6H6+(H+)2"));
        // No message box or other dialog was shown during a good run.
        QVERIFY(dlg.calls.empty());
    }

    void enterInTheFormulaShowsThePlainFormula()
    {
        CTestModelDlg dlg;
        dlg.Open();
        Button(dlg, model_id::kPositive)->setChecked(true);
        Button(dlg, model_id::kHplus)->setChecked(true);
        Button(dlg, model_id::kNaplus)->setChecked(true);
        QLineEdit* formula = Edit(dlg, model_id::kFormula);
        formula->clear();
        QTest::keyClicks(formula, QStringLiteral("C10H22(OH)3"));
        // Return in the formula box starts a run on its own, without Calculate.
        QTest::keyClick(formula, Qt::Key_Return);

        // The plain formula totals each element: 22 + 3 = 25 H and 3 O, shown in the order O, H,
        // C.
        QCOMPARE(qobject_cast<QLabel*>(dlg.GetDlgItem(model_id::kPlainFormula))->text(), QStringLiteral("O3H25C10"));
        QCOMPARE(AdductRunOrder(dlg.Rows()), QStringList({"O3H25C10+H", "O3H25C10+Na"}));
        // The typed text is kept as entered, both in the box and in the model.
        QCOMPARE(formula->text(), QStringLiteral("C10H22(OH)3"));
        QCOMPARE(dlg.Model().m_strTypedFormula, std::string("C10H22(OH)3"));
    }

    void badFormulaIsReportedWithoutBlocking()
    {
        CTestModelDlg dlg;
        dlg.Open();
        Button(dlg, model_id::kPositive)->setChecked(true);
        Edit(dlg, model_id::kFormula)->setText(QStringLiteral("xyz"));
        Click(dlg, model_id::kCalculate);
        // The error goes through the recorded message box, so the run ends without waiting for a
        // user.
        QCOMPARE(dlg.CallTypes(), QStringList({"QMessageBox"}));
        QCOMPARE(dlg.calls.at(0).caption, QStringLiteral("Formula Error"));
        QCOMPARE(dlg.calls.at(0).text, QStringLiteral("Bad Formula"));
        // Nothing is listed after a bad formula.
        QCOMPARE(dlg.Rows().GetItemCount(), 0);
    }

    void keepIonsAppliesOnceAndUnchecksItself()
    {
        CTestModelDlg dlg;
        dlg.Open();
        SetUpBenzene(dlg, "1", "1");
        Click(dlg, model_id::kCalculate);
        const int single = dlg.Rows().GetItemCount();

        Click(dlg, model_id::kKeepIons);
        // Ticking the box only sets the request; the rows change at the next Calculate.
        QCOMPARE(dlg.Request().keepIons, true);
        Click(dlg, model_id::kCalculate);
        // The box clears itself after the one run that used it.
        QVERIFY(!Button(dlg, model_id::kKeepIons)->isChecked());
        QCOMPARE(dlg.Rows().GetItemCount(), single);
        // Each kept ion merges with the same ion of the new run, so the count stays the same and
        // the labels join with "; ".
        QCOMPARE(AdductRunOrder(dlg.Rows()), QStringList({"C6H6+H; C6H6+H", "C6H6+Na; C6H6+Na"}));
        // The summed 200 is rescaled to 100 in float arithmetic.
        QVERIFY(std::abs(Cell(dlg, 0, 2).toDouble() - 100.0) < 1e-5);
        QVERIFY(Cell(dlg, 0, 1).startsWith("79.0547"));
        // The list model holds both runs' entries after the header.
        QCOMPARE(dlg.Model().m_listModel,
                 std::vector<std::string>({"Quorvel Model for :", "C6H6H", "C6H6Na", "C6H6H", "C6H6Na"}));

        // The next run starts afresh.
        Click(dlg, model_id::kCalculate);
        QCOMPARE(dlg.Rows().GetItemCount(), single);
        QVERIFY(RowOf(dlg, "C6H6+H", "79.054775") >= 0);
        // Header plus H and Na: the previous run's entries are gone.
        QCOMPARE(dlg.Model().m_listModel.size(), std::size_t(3));
    }

    void adductClicksRecalculateOnlyInTheirPolarity_data()
    {
        QTest::addColumn<bool>("positive");
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("runs");
        // H+ and K+ belong to positive mode and -H and Cl- to negative mode, so only boxes of the
        // current polarity are expected to run.
        QTest::newRow("negative mode, H+") << false << model_id::kHplus << false;
        QTest::newRow("negative mode, K+") << false << model_id::kKplus << false;
        QTest::newRow("negative mode, -H") << false << model_id::kHminus << true;
        QTest::newRow("negative mode, Cl-") << false << model_id::kClminus << true;
        QTest::newRow("positive mode, Na+") << true << model_id::kNaplus << true;
        QTest::newRow("positive mode, NH4+") << true << model_id::kNH4plus << true;
        QTest::newRow("positive mode, -H") << true << model_id::kHminus << false;
    }

    void adductClicksRecalculateOnlyInTheirPolarity()
    {
        QFETCH(bool, positive);
        QFETCH(int, box);
        QFETCH(bool, runs);
        CCountingDlg dlg;
        dlg.Open();
        Click(dlg, positive ? model_id::kPositive : model_id::kNegative); // a polarity click runs and reads the mode
        // RadioPosition is 0 for positive and 1 for negative.
        QCOMPARE(dlg.RadioPosition(), positive ? 0 : 1);
        QCOMPARE(dlg.runs, 1);
        // A box of the other polarity is greyed out: a click neither ticks it nor runs.
        QCOMPARE(Button(dlg, box)->isEnabled(), runs);
        Click(dlg, box);
        // Counted, not seen in the list: a run with the same inputs would lose the user's sort unseen.
        QCOMPARE(dlg.runs, runs ? 2 : 1);
        QCOMPARE(Button(dlg, box)->isChecked(), runs);
        if (runs) {
            // Maps each box that runs to the row label its adduct adds to C6H6.
            const char* label = box == model_id::kNaplus    ? "C6H6+Na"
                                : box == model_id::kNH4plus ? "C6H6+NH4"
                                : box == model_id::kHminus  ? "C6H6-H"
                                                            : "C6H6+Cl-";
            QVERIFY2(AdductRunOrder(dlg.Rows()).contains(label), label);
        }
    }

    void otherOpensThePreferencesFirst()
    {
        CTestModelDlg dlg;
        int rowsWhenAsked = -1;
        // Records the row count when the preferences open, showing whether a run happened before
        // them, then sets the field named ctl1001 to CH3, which appears below as the Other adduct.
        dlg.answer = [&](QDialog& d) {
            rowsWhenAsked = dlg.Rows().GetItemCount();
            qobject_cast<QLineEdit*>(d.findChild<QWidget*>("ctl1001"))->setText("CH3");
            return int(QDialog::Accepted);
        };
        dlg.Open();
        Click(dlg, model_id::kPositive);
        const int before = dlg.Rows().GetItemCount();
        Click(dlg, model_id::kOther);
        QCOMPARE(dlg.CallTypes(), QStringList({"CPreferencesDlg"}));
        // Equal counts mean the preferences were asked before any recalculation.
        QCOMPARE(rowsWhenAsked, before);
        QCOMPARE(dlg.Request().adducts[quorvel::kOther], true);
        QVERIFY(AdductRunOrder(dlg.Rows()).contains("C6H6+CH3"));

        // Unticking asks nothing and drops the Other rows.
        Click(dlg, model_id::kOther);
        // Still the single preferences call from the tick.
        QCOMPARE(dlg.calls.size(), std::size_t(1));
        QVERIFY(!AdductRunOrder(dlg.Rows()).contains("C6H6+CH3"));
    }

    void otherIsTickedEvenWhenThePreferencesAreCancelled()
    {
        CTestModelDlg dlg; // answers Cancel
        dlg.Open();
        Click(dlg, model_id::kPositive);
        Click(dlg, model_id::kOther);
        QCOMPARE(dlg.CallTypes(), QStringList({"CPreferencesDlg"}));
        QCOMPARE(dlg.Request().adducts[quorvel::kOther], true);
        // With no settings file and a cancelled dialog, Other still runs and yields the row
        // C6H6+D.
        QVERIFY(AdductRunOrder(dlg.Rows()).contains("C6H6+D"));
    }

    void chargeRangeRunsEveryStateEvenReversed()
    {
        CTestModelDlg dlg;
        dlg.Open();
        // From 3 to 1 is reversed; the run still covers charges 1, 2 and 3.
        SetUpBenzene(dlg, "3", "1");
        Button(dlg, model_id::kNaplus)->setChecked(false);
        Click(dlg, model_id::kCalculate);
        QCOMPARE(dlg.Model().m_listModel,
                 std::vector<std::string>({"Quorvel Model for :", "C6H6H", "C6H6H2", "C6H6H3"}));
        // (78.04695 + 3 × 1.007825) / 3 = 81.070425 / 3 = 27.023475, the lowest m/z and so row 0.
        QCOMPARE(Cell(dlg, 0, 1), QStringLiteral("27.023475 "));
    }

    void cancelInTheProgressBoxEndsTheRunWithItsTexts()
    {
        CTestModelDlg dlg;
        dlg.Open();
        // A zero delay makes the progress box appear at once instead of after a wait.
        dlg.m_nProgressDelayMs = 0;
        // A formula this large makes each pass slow enough to be cancelled during the first one.
        Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C100000H200000"));
        Edit(dlg, model_id::kChargeFrom)->setText(QStringLiteral("1"));
        Edit(dlg, model_id::kChargeTo)->setText(QStringLiteral("3"));
        Button(dlg, model_id::kPositive)->setChecked(true);
        Button(dlg, model_id::kHplus)->setChecked(true);
        QString label;
        // Answered from the progress box's own event processing, as a user's click would be.
        QTimer::singleShot(0, &dlg, [&] {
            // Runs inside the event loop that the progress box processes during the run started by
            // Click below.
            auto* box = dlg.findChild<QProgressDialog*>();
            QVERIFY(box != nullptr);
            label = box->labelText();
            box->cancel();
        });
        // Returns only after the run has ended through the cancel.
        Click(dlg, model_id::kCalculate);
        QVERIFY(dlg.Model().m_bCancelled);
        // Three passes, one per charge state from 1 to 3, none finished when the cancel came.
        QVERIFY2(label.startsWith(QStringLiteral("Calculating isotope patterns: 0 of 3 passes done, pass 1: ")),
                 qPrintable(label));
        QCOMPARE(dlg.Rows().GetItemCount(), 0);
        // The model text lines written before the passes are kept, although no rows are listed.
        QCOMPARE(dlg.Model().m_arrModelLines.size(), std::size_t(4));
        QCOMPARE(dlg.Model().m_arrModelLines[1], std::string("Formula :C100000H200000"));
        // The progress box is destroyed when the run ends.
        QVERIFY(dlg.findChild<QProgressDialog*>() == nullptr);

        // The next run is not cancelled.
        Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C6H6"));
        Click(dlg, model_id::kCalculate);
        // The cancelled flag is cleared when a new run starts.
        QVERIFY(!dlg.Model().m_bCancelled);
        QVERIFY(dlg.Rows().GetItemCount() > 0);
    }

    void dimerAndTrimerClicksToggleOnlyTheirOwnIon()
    {
        CCountingDlg dlg;
        dlg.Open();
        Click(dlg, model_id::kPositive);
        // No adduct is ticked by default, so only the radical cation is listed.
        QCOMPARE(AdductRunOrder(dlg.Rows()), QStringList({"C6H6+"}));
        const struct {
            int box;
            bool dimer;
            bool trimer;
            QStringList order;
        } steps[] = {
            {model_id::kShowTrimer, false, true, {"C6H6+", "(C6H6)3+"}},
            {model_id::kShowDimer, true, true, {"C6H6+", "(C6H6)2+", "(C6H6)3+"}},
            {model_id::kShowTrimer, true, false, {"C6H6+", "(C6H6)2+"}},
            {model_id::kShowDimer, false, false, {"C6H6+"}},
        };
        int runs = dlg.runs;
        for (const auto& step : steps) {
            Click(dlg, step.box);
            // Each click is exactly one run.
            QCOMPARE(dlg.runs, ++runs);
            QCOMPARE(dlg.Request().dimer, step.dimer);
            QCOMPARE(dlg.Request().trimer, step.trimer);
            QCOMPARE(Button(dlg, model_id::kShowDimer)->isChecked(), step.dimer);
            QCOMPARE(Button(dlg, model_id::kShowTrimer)->isChecked(), step.trimer);
            QCOMPARE(AdductRunOrder(dlg.Rows()), step.order);
        }
    }
};

QUORVEL_APP_TEST_MAIN(ModelDlgRunTest)
#include "model_dlg_run_test.moc"
