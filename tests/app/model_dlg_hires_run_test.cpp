// The desktop's fine and profile step: its progress box, Cancel and Escape,
// and the table's limit on fine peaks, against quorvel-cli run as a separate program.
#include "app/run_progress.h"
#include "tests/app/test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace quorvel;

namespace {

struct Peak {
    double mz = 0.0;
    double intensity = 0.0;
};

// quorvel-cli's tsv rows, in m/z order.
std::vector<Peak> CliPeaks(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(QUORVEL_CLI_PATH), args + QStringList{"--format", "tsv"});
    process.waitForFinished(-1);
    std::vector<Peak> peaks;
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> cells = lines[i].split('\t');
        if (cells.size() >= 5)
            peaks.push_back({cells[3].toDouble(), cells[4].toDouble()});
    }
    std::stable_sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.mz < b.mz; });
    return peaks;
}

void SetUp(CTestModelDlg& dlg, const QString& formula, const QString& chargeTo, bool sodium)
{
    dlg.Open();
    dlg.resize(900, 700);
    Edit(dlg, model_id::kFormula)->setText(formula);
    Edit(dlg, model_id::kChargeTo)->setText(chargeTo);
    Button(dlg, model_id::kPositive)->setChecked(true);
    Button(dlg, model_id::kHplus)->setChecked(true);
    Button(dlg, model_id::kNaplus)->setChecked(sodium);
}

// Every poll is due at once: the box shows at the first and each one processes events.
void ShowProgressAtOnce(CModelDlg& dlg)
{
    dlg.m_nProgressDelayMs = 0;
    dlg.m_progressClock = [now = qint64(0)]() mutable { return now += 100; };
}

// The peak rows Copy put on the clipboard: its lines after the headings.
qsizetype CopiedPeakRows(const CModelDlg& dlg)
{
    Click(dlg, model_id::kCopy);
    return QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() - 3;
}

// Stops the run from the progress box's own event processing, as the user
// would, once its text starts with `step`; the text it had then.
class CStopper : public QObject {
public:
    CStopper(CModelDlg& dlg, QString step, bool escape) : m_dlg(dlg), m_step(std::move(step)), m_bEscape(escape)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { Check(); });
        m_timer.start(0);
    }
    QString seen;

private:
    void Check()
    {
        auto* box = m_dlg.findChild<QProgressDialog*>();
        if (box == nullptr || !box->labelText().startsWith(m_step) || !seen.isEmpty())
            return;
        seen = box->labelText();
        if (m_bEscape)
            QTest::keyClick(&m_dlg, Qt::Key_Escape);
        else
            box->cancel();
    }
    CModelDlg& m_dlg;
    QString m_step;
    bool m_bEscape;
    QTimer m_timer;
};

} // namespace

class ModelDlgHighResolutionRunTest : public QObject {
    Q_OBJECT
private slots:
    void init() { RemoveIni(); }

    // Cancel or Escape during the fine or profile step: no rows, no curves,
    // the spectrum says so; the unit part had finished. The next run lists again.
    void cancelledStepLeavesNoRowsAndSaysSo_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("note");
        QTest::newRow("fine, Cancel") << "fine" << false << "Calculating fine structures: 0 of 2 ions done"
                                      << "Fine structure cancelled";
        QTest::newRow("fine, Escape") << "fine" << true << "Calculating fine structures: 0 of 2 ions done"
                                      << "Fine structure cancelled";
        QTest::newRow("profile, Cancel") << "profile" << false << "Calculating profiles: 0 of 2 ions done"
                                         << "Profile cancelled";
    }

    void cancelledStepLeavesNoRowsAndSaysSo()
    {
        QFETCH(QString, mode);
        QFETCH(bool, escape);
        QFETCH(QString, label);
        QFETCH(QString, note);
        WriteIni("[QUORVEL]\nResolutionMode=" + mode.toStdString() + "\n");
        CTestModelDlg dlg;
        SetUp(dlg, QStringLiteral("C6H12O6"), QStringLiteral("1"), true);
        ShowProgressAtOnce(dlg);
        {
            CStopper stopper(dlg, label.section(QLatin1Char(':'), 0, 0), escape);
            Click(dlg, model_id::kCalculate);
            QCOMPARE(stopper.seen, label);
        }
        QVERIFY(!dlg.Model().m_bCancelled);
        QCOMPARE(dlg.Rows().GetItemCount(), 0);
        QVERIFY(dlg.ProfileTraces().empty());
        QVERIFY2(dlg.HighResolutionNoteText().startsWith(note), qPrintable(dlg.HighResolutionNoteText()));
        QVERIFY(dlg.calls.empty());
        QVERIFY(dlg.findChild<QProgressDialog*>() == nullptr);
        QCOMPARE(CopiedPeakRows(dlg), qsizetype(0));

        Click(dlg, model_id::kCalculate);
        QVERIFY(dlg.Rows().GetItemCount() > 4);
        QVERIFY(dlg.HighResolutionNoteText().isEmpty());
    }

    // Cancelled while the unit part ran: its rows are not the mode's, so none are shown.
    void cancelInTheUnitPartShowsNoUnitRows()
    {
        WriteIni("[QUORVEL]\nResolutionMode=fine\n");
        CTestModelDlg dlg;
        SetUp(dlg, QStringLiteral("C100000H200000"), QStringLiteral("3"), false);
        ShowProgressAtOnce(dlg);
        {
            CStopper stopper(dlg, QStringLiteral("Calculating isotope patterns"), false);
            Click(dlg, model_id::kCalculate);
            QVERIFY(!stopper.seen.isEmpty());
        }
        QVERIFY(dlg.Model().m_bCancelled);
        QCOMPARE(dlg.Rows().GetItemCount(), 0);
        QVERIFY2(dlg.HighResolutionNoteText().startsWith(QStringLiteral("Fine structure cancelled")),
                 qPrintable(dlg.HighResolutionNoteText()));
    }

    // C1500H2360N400O460S10 at 0.999 has about 57,000 fine peaks an ion: one
    // ion fits the table's 100,000 and is listed as quorvel-cli lists it; two
    // do not, and the run says how many it would need and what to do instead.
    void fineRowsUpToTheTablesLimit()
    {
        const QString formula = QStringLiteral("C1500H2360N400O460S10");
        WriteIni("[QUORVEL]\nResolutionMode=fine\n");
        CTestModelDlg dlg;
        dlg.answer = [](QDialog&) { return int(QMessageBox::Ok); };
        SetUp(dlg, formula, QStringLiteral("1"), false);
        Click(dlg, model_id::kCalculate);
        const std::vector<Peak> one = CliPeaks({"--positive", "--adducts", "H+", "--mode", "fine", formula});
        QVERIFY(one.size() > 50000 && one.size() < 100000);
        QVERIFY(dlg.calls.empty());
        QVERIFY(dlg.HighResolutionNoteText().isEmpty());
        QCOMPARE(std::size_t(dlg.Rows().GetItemCount()), one.size());
        for (int r = 0; r < dlg.Rows().GetItemCount(); ++r) {
            const Peak& expected = one[static_cast<std::size_t>(r)];
            // The table's 6 decimals of the command line's 9.
            QVERIFY2(std::abs(dlg.Rows().Mz(r) - expected.mz) <= 5.01e-7, qPrintable(QString::number(r)));
            QVERIFY2(std::abs(dlg.Rows().Intensity(r) - expected.intensity) <= 5.0000001e-7,
                     qPrintable(QString::number(r)));
        }
        QCOMPARE(std::size_t(CopiedPeakRows(dlg)), one.size());

        Edit(dlg, model_id::kChargeTo)->setText(QStringLiteral("2"));
        Click(dlg, model_id::kCalculate);
        const std::size_t two =
            CliPeaks({"--positive", "--adducts", "H+", "--charge", "1:2", "--mode", "fine", formula}).size();
        QVERIFY(two > 100000);
        QCOMPARE(dlg.CallTypes(), QStringList{QStringLiteral("QMessageBox")});
        QCOMPARE(dlg.calls[0].caption, QStringLiteral("High Resolution Error"));
        const QString text = dlg.calls[0].text;
        QVERIFY2(text.startsWith(formula + QStringLiteral("+(H+)2: with the ions before it the run's fine structures "
                                                          "have %1 peaks")
                                               .arg(two)),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("at most 100000 fine peaks")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("profile mode")), qPrintable(text));
        QCOMPARE(dlg.Rows().GetItemCount(), 0);
        QVERIFY2(dlg.HighResolutionNoteText().contains(QStringLiteral("more than 100000 peaks")),
                 qPrintable(dlg.HighResolutionNoteText()));
        QCOMPARE(CopiedPeakRows(dlg), qsizetype(0));
    }
};

QUORVEL_APP_TEST_MAIN(ModelDlgHighResolutionRunTest)

#include "model_dlg_hires_run_test.moc"
