/*
 * Checks that rescaling intensities with the mouse wheel marks the intensity column title, changes
 * the painted spectrum, and can be undone with the context menu's Reset Scaling item, also through
 * a sort and after a new calculation. The helpers copy the table cells, find a series' 100 % row,
 * cut the spectrum out of a grab, send one wheel notch at a row's peak, and drive the popup menu
 * from a zero-delay timer. Each test starts with no settings file, calculates benzene, waits for
 * the window to be active and then wheels over the sodium row. The save, print and export tests
 * check that 90.909091 and the rescaled mark reach each output.
 */
#include "app/sort_list_ctrl.h"
#include "tests/app/test_support.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>

using namespace quorvel;

namespace {

// Every cell of every row, in list order.
std::vector<CResultTable::Row> Cells(const CResultTable& rows)
{
    std::vector<CResultTable::Row> cells;
    // Only columns 0 to 3 are copied, so two results compare equal exactly when these four texts
    // match row for row in the same order.
    for (int row = 0; row < rows.GetItemCount(); ++row)
        cells.push_back({rows.ItemText(row, 0), rows.ItemText(row, 1), rows.ItemText(row, 2), rows.ItemText(row, 3)});
    return cells;
}

// Returns the first row whose label matches and whose intensity text begins with "100.", that is,
// the series' base peak; returns -1 when there is none, so callers check the result before using
// it.
int BaseRow(const CModelDlg& dlg, const std::string& label)
{
    for (int row = 0; row < dlg.Rows().GetItemCount(); ++row)
        if (dlg.Rows().ItemText(row, 0) == label && dlg.Rows().ItemText(row, 2).find("100.") == 0)
            return row;
    return -1;
}

QString IntensityTitle(const CModelDlg& dlg)
{
    // The title comes from the view's model rather than the table, because that header is where
    // the "(rescaled)" mark appears.
    return dlg.ResultsCtrl()->model()->headerData(CResultTable::kIntensityColumn, Qt::Horizontal).toString();
}

// The spectrum as painted: peaks, labels and the note; the table above it may change width.
QImage Painted(CModelDlg& dlg)
{
    // The right and bottom edges of m_rcSpectrum are treated as exclusive, hence the -1 for
    // QRect's inclusive corner.
    const QRect spectrum(QPoint(dlg.m_rcSpectrum.left, dlg.m_rcSpectrum.top),
                         QPoint(dlg.m_rcSpectrum.right - 1, dlg.m_rcSpectrum.bottom - 1));
    // Converting to RGB32 lets two grabs compare pixel by pixel whatever format grab() returns.
    return dlg.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(spectrum);
}

// One wheel notch over the spectrum, just left of a row's peak on the whole run's axis.
void WheelLeftOf(CModelDlg& dlg, int row, int delta)
{
    dlg.grab(); // a drawing leaves the scales the wheel works with
    // The smallest whole part of any m/z in the table; the whole run's axis starts one below it,
    // at first - 1.
    int first = std::atoi(dlg.Rows().ItemText(0, 1).c_str());
    for (int r = 1; r < dlg.Rows().GetItemCount(); ++r)
        first = std::min(first, std::atoi(dlg.Rows().ItemText(r, 1).c_str()));
    const double mass = std::atof(dlg.Rows().ItemText(row, 1).c_str());
    // x = originX + (mass - (first - 1)) * scaleX. For example, with a smallest m/z of 79.05,
    // first is 79 and the axis starts at 78, so a peak at 101.0 lies 23 units of m_dScaleX right
    // of the origin.
    const int x = static_cast<int>(dlg.SpectrumAxis().originX + (mass - (first - 1)) * dlg.spectrumScales.m_dScaleX);
    // Three pixels left of the peak and 40 above the spectrum's bottom, so the point falls inside
    // the spectrum next to that row's peak.
    const QPointF at(x - 3, dlg.m_rcSpectrum.bottom - 40);
    // A delta of 120 is one notch; positive is up, negative is down, and the later checks show up
    // then down leaves 90.909091.
    QWheelEvent wheel(at, dlg.mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(&dlg, &wheel);
}

// Opens the context menu over the spectrum as a right click does and chooses
// the item, when it is enabled; returns whether it was. Escape closes the menu.
bool ChooseFromContextMenu(CModelDlg& dlg, const QString& text)
{
    bool enabled = false;
    // The timer is queued before the context menu event is sent, so it fires from the event loop
    // that runs while the popup is open and can find it as the active popup.
    QTimer::singleShot(0, &dlg, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        for (QAction* action : menu->actions()) {
            // Only an enabled item with exactly this text is chosen; a disabled or absent one
            // falls through to Escape, so the function returns false.
            if (action->text() == text && action->isEnabled()) {
                enabled = true;
                // Making the item active and pressing Return triggers it the way the keyboard
                // does.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    // Forty pixels in from the spectrum's top left corner, inside the area that owns the context
    // menu.
    const QPoint at(dlg.m_rcSpectrum.left + 40, dlg.m_rcSpectrum.top + 40);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, dlg.mapToGlobal(at));
    QApplication::sendEvent(&dlg, &event);
    return enabled;
}

} // namespace

class ModelDlgScalingTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test, so each starts with no saved settings file.
    void init() { RemoveIni(); }

    void resetScalingBringsBackTheCalculatedCellsLabelsAndBars()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        const std::vector<CResultTable::Row> calculated = Cells(dlg.Rows());
        const QImage asCalculated = Painted(dlg);
        QCOMPARE(IntensityTitle(dlg), QStringLiteral("Intensity"));
        QVERIFY(!ChooseFromContextMenu(dlg, QStringLiteral("Reset Scaling"))); // nothing to reset yet

        // Up then down over the sodium ion: 100 -> 90.909091, which the wheel
        // cannot bring back (90.909091 * 1.1 passes 100).
        const int na = BaseRow(dlg, "C6H6+Na");
        QVERIFY(na >= 0);
        WheelLeftOf(dlg, na, 120);
        WheelLeftOf(dlg, na, -120);
        QCOMPARE(QString::fromStdString(dlg.Rows().ItemText(na, 2)), QStringLiteral("      90.909091"));
        QCOMPARE(IntensityTitle(dlg), QStringLiteral("Intensity (rescaled)"));
        // The mark shows whole in the header.
        const QHeaderView* header = dlg.ResultsCtrl()->horizontalHeader();
        QVERIFY(header->sectionSize(CResultTable::kIntensityColumn) >=
                header->fontMetrics().horizontalAdvance(QStringLiteral("Intensity (rescaled)")));
        QVERIFY(Painted(dlg) != asCalculated);

        // The item is enabled now because a rescale has happened.
        QVERIFY(ChooseFromContextMenu(dlg, QStringLiteral("Reset Scaling")));
        QVERIFY(Cells(dlg.Rows()) == calculated);
        // The stored number, not only its text, is back to exactly 100.
        QCOMPARE(dlg.Rows().Intensity(na), 100.0);
        QCOMPARE(IntensityTitle(dlg), QStringLiteral("Intensity"));
        QCOMPARE(Painted(dlg), asCalculated);
    }

    void resetScalingFollowsTheRowsThroughASort()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        const std::vector<CResultTable::Row> calculated = Cells(dlg.Rows());
        WheelLeftOf(dlg, BaseRow(dlg, "C6H6+Na"), 120);
        // Sorted by intensity and back by m/z, each row keeps its own calculated value.
        dlg.ResultsCtrl()->OnHeaderClicked(CResultTable::kIntensityColumn);
        QVERIFY(ChooseFromContextMenu(dlg, QStringLiteral("Reset Scaling")));
        // Sorting back by m/z restores the list order that the calculated copy was taken in, so
        // the cells can be compared row for row.
        dlg.ResultsCtrl()->OnHeaderClicked(CResultTable::kMzColumn);
        QVERIFY(Cells(dlg.Rows()) == calculated);
    }

    void aNewCalculationEndsTheMark()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        const std::vector<CResultTable::Row> calculated = Cells(dlg.Rows());
        WheelLeftOf(dlg, BaseRow(dlg, "C6H6+Na"), 120);
        // Calculating again with the same inputs gives the same cells, but with no rescaled mark.
        Click(dlg, model_id::kCalculate);
        QVERIFY(Cells(dlg.Rows()) == calculated);
        QCOMPARE(IntensityTitle(dlg), QStringLiteral("Intensity"));
        QVERIFY(!ChooseFromContextMenu(dlg, QStringLiteral("Reset Scaling")));
    }

    void saveAsWritesTheRescaledValuesAndSaysSo()
    {
        QTemporaryDir dir;
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        const QString path = dir.filePath(QStringLiteral("report.txt"));
        // The answer callback decides each dialog the window opens: a file dialog is pointed at
        // the temporary path and accepted, and any other box is answered with Ok.
        dlg.answer = [path](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                files->selectFile(path);
                return int(QDialog::Accepted);
            }
            return int(QMessageBox::Ok);
        };
        const QByteArray note = "Intensities rescaled with the mouse wheel";
        // Each call saves again and rereads the file; an unreadable file gives empty bytes, which
        // then fail the contains checks.
        auto saved = [&] {
            Click(dlg, model_id::kSaveAs);
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QVERIFY(!saved().contains(note));
        WheelLeftOf(dlg, BaseRow(dlg, "C6H6+Na"), 120);
        const QByteArray rescaled = saved();
        QVERIFY2(rescaled.contains("90.909091"), rescaled.constData());
        QVERIFY2(rescaled.contains(note), rescaled.constData());
    }

    void printTableMarksTheRescaledColumn()
    {
        QTemporaryDir dir;
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        WheelLeftOf(dlg, BaseRow(dlg, "C6H6+Na"), 120);
        const QString path = dir.filePath(QStringLiteral("table.pdf"));
        dlg.answer = [path](QDialog& dialog) {
            // Any dialog other than the print dialog is rejected.
            auto* print = qobject_cast<QPrintDialog*>(&dialog);
            if (!print)
                return int(QDialog::Rejected);
            // Printing to a PDF in the temporary directory lets the table's text be read back.
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(path);
            return int(QDialog::Accepted);
        };
        Click(dlg, model_id::kPrintTable);
        // The lookup happens after printing, so the print path runs even when pdftotext is not on
        // the path and the rest is skipped.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is needed");
        QProcess process;
        // "-layout" keeps the columns on their lines, and "-" sends the text to standard output.
        process.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
        process.waitForFinished(-1);
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("Intensity (rescaled)")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("90.909091")), qPrintable(text));
    }

    void exportTableWritesTheRescaledValuesUnderAMarkedTitle()
    {
        QTemporaryDir dir;
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        const int na = BaseRow(dlg, "C6H6+Na");
        WheelLeftOf(dlg, na, 120);
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        dlg.answer = [path](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                files->selectFile(path);
                return int(QDialog::Accepted);
            }
            return int(QMessageBox::Ok);
        };
        QVERIFY(ChooseFromContextMenu(dlg, QStringLiteral("Export Table\u2026")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray csv = file.readAll();
        // The first line is the CSV header, ended with CRLF, with the intensity title carrying the
        // mark.
        QVERIFY2(csv.startsWith("Adduct,Mass/charge,Intensity (rescaled),Isotope Pattern\r\n"), csv.constData());
        // Commas on both sides show the value fills a field of its own.
        QVERIFY2(csv.contains(",90.909091,"), csv.constData());
    }
};

// Supplies main for this test class; the moc include is needed because Q_OBJECT is declared in
// this source file.
QUORVEL_APP_TEST_MAIN(ModelDlgScalingTest)
#include "model_dlg_scaling_test.moc"
