/*
 * Tests CRunProgress, the progress box shown during an isotope-pattern run, both inside the main
 * window and on its own. Its clock is injected, through m_progressClock or the constructor's
 * callback, so the tests set time by hand. The box shows only after kShowAfterMs of calculation
 * time, and time between Pause and Resume does not count. Cancels and closes come from zero-delay
 * timers or clock callbacks that fire while the run keeps the event loop turning.
 */
#include "app/run_progress.h"
#include "tests/app/test_support.h"

#include <QProgressBar>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

using namespace quorvel;

namespace {

// A run of one long pass and one of three: neither ends before the test cancels it.
void SetUpLongRun(CTestModelDlg& dlg, const char* chargeTo)
{
    // A formula of 100000 carbons makes each pass long enough to be cancelled before it ends.
    Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C100000H200000"));
    Edit(dlg, model_id::kChargeFrom)->setText(QStringLiteral("1"));
    Edit(dlg, model_id::kChargeTo)->setText(QString::fromLatin1(chargeTo));
    Button(dlg, model_id::kPositive)->setChecked(true);
    Button(dlg, model_id::kHplus)->setChecked(true);
}

} // namespace

class RunProgressTest : public QObject {
    Q_OBJECT
private slots:
    void init() { RemoveIni(); }

    void closingDuringARunCancelsItThenCloses_data()
    {
        QTest::addColumn<bool>("boxShown");
        QTest::newRow("progress box up") << true;
        QTest::newRow("before the box shows") << false;
    }

    void closingDuringARunCancelsItThenCloses()
    {
        QFETCH(bool, boxShown);
        CTestModelDlg dlg;
        dlg.Open();
        // The clock is frozen at 0. With a delay of 0 the box shows at once. With a delay of 1 the
        // time never moves, so the box never shows.
        dlg.m_progressClock = [] { return qint64(0); };
        dlg.m_nProgressDelayMs = boxShown ? 0 : 1;
        SetUpLongRun(dlg, "3");
        bool closedAtOnce = true;
        // This fires inside the run. The close must cancel the run, and the window must still be
        // visible just after the close.
        QTimer::singleShot(0, &dlg, [&] {
            dlg.close();
            closedAtOnce = !dlg.isVisible();
        });
        Click(dlg, model_id::kCalculate);
        QVERIFY(!closedAtOnce); // the run ended first
        QVERIFY(dlg.Model().m_bCancelled);
        // A cancelled run adds no rows.
        QCOMPARE(dlg.Rows().GetItemCount(), 0);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!IniExists()); // closed as Cancel: no settings saved
    }

    void escapeCancelsTheRunAndNeverClosesTheProgram_data()
    {
        QTest::addColumn<bool>("toProgressBox");
        QTest::newRow("in the progress box") << true;
        QTest::newRow("in the main window") << false;
    }

    void escapeCancelsTheRunAndNeverClosesTheProgram()
    {
        QFETCH(bool, toProgressBox);
        CTestModelDlg dlg;
        dlg.Open();
        dlg.m_progressClock = [] { return qint64(0); };
        dlg.m_nProgressDelayMs = 0;
        SetUpLongRun(dlg, "3");
        QTimer::singleShot(0, &dlg, [&] {
            // The box exists at this point because the delay is 0.
            QWidget* target = toProgressBox ? static_cast<QWidget*>(dlg.findChild<QProgressDialog*>()) : &dlg;
            QVERIFY(target != nullptr);
            QTest::keyClick(target, Qt::Key_Escape);
        });
        Click(dlg, model_id::kCalculate);
        QVERIFY(dlg.Model().m_bCancelled);
        // Escape cancels only the run, and the main window stays open.
        QVERIFY(dlg.isVisible());
        // After the run there is nothing to cancel: the window and its rows stay.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(dlg.isVisible());
    }

    void theBarMovesDuringALongFirstPass()
    {
        CTestModelDlg dlg;
        dlg.Open();
        qint64 now = 0;
        int barInFirstPass = 0;
        // Each look at the clock is a tenth of a second later; the box shows after the first half second.
        dlg.m_progressClock = [&] {
            now += 100;
            // Keeps the largest bar value seen while no pass has finished.
            if (const CRunProgress* progress = dlg.RunProgress(); progress && dlg.Model().m_nPassesDone == 0)
                barInFirstPass = std::max(barInFirstPass, progress->BarValue());
            // Once the bar has moved, the box is cancelled so the run ends quickly.
            if (barInFirstPass > 0)
                if (auto* box = dlg.findChild<QProgressDialog*>())
                    box->cancel();
            return now;
        };
        SetUpLongRun(dlg, "1");
        Click(dlg, model_id::kCalculate);
        QVERIFY(barInFirstPass > 0);
        QVERIFY(dlg.Model().m_bCancelled);
    }

    // 100 ms pass before the pause, 60000 ms pass during it, then kShowAfterMs minus 100 ms more.
    // Only exactly kShowAfterMs is counted, so the box first shows on the third poll.
    void timeInAMessageBoxDoesNotCount()
    {
        QWidget parent;
        qint64 now = 0;
        CRunProgress progress(&parent, CRunProgress::kShowAfterMs, [&] { return now; });
        now += 100;
        QVERIFY(!progress.Poll(0.1, 0, 1));
        progress.Pause();
        now += 60000; // the user reads a message for a minute
        progress.Resume();
        QVERIFY(!progress.Poll(0.2, 0, 1));
        QVERIFY(!progress.Shown());
        now += CRunProgress::kShowAfterMs - 100; // half a second of calculation in all
        QVERIFY(!progress.Poll(0.3, 0, 1));
        QVERIFY(progress.Shown());
        // The bar value is the run fraction times kBarSteps, truncated to an int.
        QCOMPARE(progress.BarValue(), int(0.3 * CRunProgress::kBarSteps));
    }

    // C300000H600000 at charges 1 to 60 with H+ and Na+: 120 passes, the first
    // of them long. 37% into it the run is 0.37 / 120 = 0.3% done.
    void theBoxShowsTheShareOfTheCurrentPass_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("passesDone");
        QTest::addColumn<double>("passFraction");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("bar");
        QTest::newRow("into the first pass")
            << 0.37 / 120 << 0 << 0.37 << "Calculating isotope patterns: 0 of 120 passes done, pass 1: 37%"
            << "0.3%";
        // 1 of 120 passes is 0.83%, shown with one decimal as 0.8%.
        QTest::newRow("start of the second")
            << 1.0 / 120 << 1 << 0.0 << "Calculating isotope patterns: 1 of 120 passes done, pass 2: 0%"
            << "0.8%";
        // Once all passes are done, the label drops the part about the current pass.
        QTest::newRow("all done") << 1.0 << 120 << 0.0 << "Calculating isotope patterns: 120 of 120 passes done"
                                  << "100.0%";
    }

    void theBoxShowsTheShareOfTheCurrentPass()
    {
        QFETCH(double, fraction);
        QFETCH(int, passesDone);
        QFETCH(double, passFraction);
        QFETCH(QString, label);
        QFETCH(QString, bar);
        QWidget parent;
        // The clock starts at a nonzero time, so the box must count from its construction time
        // rather than from zero.
        qint64 now = CRunProgress::kShowAfterMs;
        CRunProgress progress(&parent, CRunProgress::kShowAfterMs, [&] { return now; });
        now += CRunProgress::kShowAfterMs;
        progress.Poll(fraction, passesDone, 120, passFraction);
        auto* box = parent.findChild<QProgressDialog*>();
        QVERIFY(box != nullptr);
        QCOMPARE(box->labelText(), label);
        auto* shown = box->findChild<QProgressBar*>();
        QVERIFY(shown != nullptr);
        QCOMPARE(shown->text(), bar);
    }

    void theBoxWaitsForHalfASecondOfCalculation()
    {
        QWidget parent;
        qint64 now = 0;
        CRunProgress progress(&parent, CRunProgress::kShowAfterMs, [&] { return now; });
        // At 1 ms short of kShowAfterMs the box stays hidden, and at exactly kShowAfterMs it
        // shows, so the limit is inclusive.
        now += CRunProgress::kShowAfterMs - 1;
        progress.Poll(0.5, 0, 1);
        QVERIFY(!progress.Shown());
        now += 1;
        progress.Poll(0.5, 0, 1);
        QVERIFY(progress.Shown());
    }
};

QUORVEL_APP_TEST_MAIN(RunProgressTest)
#include "run_progress_test.moc"
