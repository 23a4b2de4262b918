/*
 * Tests of the model dialog's measured-spectrum features: opening a peak file by Ctrl+O, by drag
 * and drop or from the clipboard, picking one spectrum from an mzML run in the chooser, reporting
 * reader faults, the stored mirrored choice, and the scores drawn on the spectrum and shown as
 * tooltips. Each test builds a CTestModelDlg and runs CalculateBenzene on it before driving it
 * with keys, actions or events. Dialogs the window asks for are answered by its `answer` callback
 * instead of a user, and the ones asked for are kept in `calls`, which the tests then check by
 * type, caption and text.
 */
#include "app/sort_list_ctrl.h"
#include "app/spectrum_chooser_dlg.h"
#include "app/spectrum_listing.h"
#include "tests/app/test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QUrl>

using namespace quorvel;

namespace {

// Debian's python-pymzml-doc: an LTQ Orbitrap XL run, 1,684 spectra, 564 of them MS1 (pymzml's counts).
const QString kBsa1 = QStringLiteral("/usr/share/doc/python3-pymzml/tests/data/BSA1.mzML.gz");

// [M+H]+ C6H7 = 6 x 12 + 7 x 1.00782503 = 79.05478 and its 13C peak 80.05813;
// [M+Na]+ 78.04695 + 22.98977 = 101.03672: m/z as the table gives them, electrons not taken off.
const QByteArray kBenzenePeaks = "m/z\tintensity\n79.05478\t1000\n80.05813\t66\n101.03672\t500\n";

// Returns the first child QAction whose text matches exactly, or nullptr when none does, so a menu
// entry can be triggered without opening the menu.
QAction* ActionNamed(const CModelDlg& dlg, const QString& text)
{
    // findChildren searches recursively, so actions held by menus that are children of the dialog
    // are found too.
    for (QAction* action : dlg.findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

QString WriteFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    // The path is built even if the write below fails, so a failed write shows up only later, when
    // the dialog tries to read the file.
    const QString path = folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Answers the open dialog with this path and any message box with OK.
void AnswerWith(CTestModelDlg& dlg, const QString& path)
{
    // The lambda copies the path because it outlives this call; tests that call OpenMeasuredFile
    // directly pass an empty path, since only message boxes are answered then.
    dlg.answer = [path](QDialog& dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            files->selectFile(path);
            return int(QDialog::Accepted);
        }
        // Anything that is not a file dialog, such as the error box, gets Ok.
        return int(QMessageBox::Ok);
    };
}

const QString kOpen = QStringLiteral("Open Measured Spectrum\u2026");
const QString kPaste = QStringLiteral("Paste Measured Spectrum");
const QString kMirror = QStringLiteral("Measured Spectrum Mirrored");

} // namespace

class ModelDlgMeasuredTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before every test slot, so each dialog starts after RemoveIni, and a stored
    // choice from one test can't reach the next.
    void init() { RemoveIni(); }

    // Ctrl+O asks for a file; its peaks are matched with the rows at once and
    // again after each run.
    void ctrlOOpensAFileAndMatchesTheRows()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(dlg.MeasuredSpectrum(), nullptr);
        QTemporaryDir folder;
        AnswerWith(dlg, WriteFile(folder, QStringLiteral("benzene.txt"), kBenzenePeaks));
        // The key goes to the formula edit, so the shortcut must work while focus is in an
        // ordinary field.
        QTest::keyClick(Edit(dlg, model_id::kFormula), Qt::Key_O, Qt::ControlModifier);
        // Only the file dialog is asked for, so no error box came from reading benzene.txt.
        QCOMPARE(dlg.CallTypes(), QStringList{QStringLiteral("QFileDialog")});
        QVERIFY(dlg.MeasuredSpectrum() != nullptr);
        // The header line "m/z\tintensity" is skipped, and the peaks are kept in file order.
        QCOMPARE(dlg.MeasuredSpectrum()->mz, (std::vector<double>{79.05478, 80.05813, 101.03672}));
        const MeasuredOverlay* overlay = dlg.MeasuredOverlayNow();
        QVERIFY(overlay != nullptr);
        // Two ions come from the run with H+ and Na+; the H+ ion matches two peaks, 79.05478 and
        // its 13C peak 80.05813, while 101.03672 belongs to Na+.
        QCOMPARE(overlay->ions.size(), std::size_t{2});
        QCOMPARE(overlay->ions[0].label, std::string("C6H6+H"));
        QCOMPARE(overlay->ions[0].match.summary.matched, std::size_t{2});
        // A new run with H+ alone: one ion matched.
        Button(dlg, model_id::kNaplus)->setChecked(false);
        Click(dlg, model_id::kCalculate);
        QCOMPARE(dlg.MeasuredOverlayNow()->ions.size(), std::size_t{1});
    }

    // The chooser lists every spectrum of the file with the counts pymzml
    // gives, sorts by number, and the one picked is read.
    void chooserListsEverySpectrumOfTheFile()
    {
        // BSA1 comes from a system package, so the test is skipped rather than failed where it is
        // missing.
        if (!QFile::exists(kBsa1))
            QSKIP("python-pymzml-doc is not installed");
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        int rows = 0;
        int ms1 = 0;
        bool totalsDescend = true;
        // The callback runs while the chooser is modal, so the table is read and sorted before the
        // dialog returns.
        dlg.answer = [&](QDialog& dialog) {
            auto* chooser = qobject_cast<CSpectrumChooserDlg*>(&dialog);
            // Any dialog other than the chooser is refused.
            if (chooser == nullptr)
                return int(QDialog::Rejected);
            QTableWidget* table = chooser->Table();
            rows = table->rowCount();
            for (int row = 0; row < rows; ++row)
                ms1 += table->item(row, CSpectrumChooserDlg::kLevelColumn)->text() == QStringLiteral("1") ? 1 : 0;
            table->sortByColumn(CSpectrumChooserDlg::kTotalColumn, Qt::DescendingOrder);
            for (int row = 1; row < rows; ++row) {
                const auto total = [&](int r) {
                    // Order is checked on the number kept under Qt::UserRole, not on the shown
                    // text.
                    return table->item(r, CSpectrumChooserDlg::kTotalColumn)->data(Qt::UserRole).toDouble();
                };
                totalsDescend = totalsDescend && total(row - 1) >= total(row);
            }
            // Index 470 is a position in the list; its native id below is "spectrum=1481", so the
            // two numberings differ.
            chooser->SelectIndex(470);
            return int(QDialog::Accepted);
        };
        QVERIFY(dlg.OpenMeasuredFile(kBsa1));
        QCOMPARE(rows, 1684);
        QCOMPARE(ms1, 564);
        QVERIFY(totalsDescend);
        QCOMPARE(dlg.MeasuredSpectrum()->info.index, std::size_t{470});
        QCOMPARE(dlg.MeasuredSpectrum()->info.nativeId, std::string("spectrum=1481"));
    }

    // The listing asks whether to go on as it reads, and stops when told.
    void listingStopsWhenAsked()
    {
        if (!QFile::exists(kBsa1))
            QSKIP("python-pymzml-doc is not installed");
        // Here the listing is run with no dialog at all.
        const spectra::CSpectrumFile file(kBsa1.toStdString());
        std::vector<std::size_t> asked;
        // The callback gets the count listed so far, and returning true lets the reading go on.
        const auto all = ListSpectra(file, [&](std::size_t listed) {
            asked.push_back(listed);
            return true;
        });
        QVERIFY(all.has_value());
        QCOMPARE(all->size(), std::size_t{1684});
        // More than ten calls over 1,684 spectra means progress is asked about during the read,
        // not just once at its end.
        QVERIFY(asked.size() > 10);
        // Returning false once 100 are listed makes ListSpectra give no value at all rather than a
        // partial list.
        const auto stopped = ListSpectra(file, [](std::size_t listed) { return listed < 100; });
        QVERIFY(!stopped.has_value());
    }

    // A fault is shown with the file and the place, and the spectrum held before stays.
    void aReaderFaultNamesFileAndPlaceAndKeepsThePrevious_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("place");
        QTest::newRow("text line") << "bad.txt" << QByteArray("100.5\t20\n101.5\t-3\n") << "line 2";
        // The mzML ends inside its first spectrum; the message only needs to contain "line".
        QTest::newRow("mzML cut short") << "cut.mzML"
                                        << QByteArray(
                                               "<?xml version=\"1.0\"?>\n<mzML>\n<run>\n<spectrumList count=\"1\">\n"
                                               "<spectrum index=\"0\" id=\"scan=1\" defaultArrayLength=\"2\">\n")
                                        << "line";
        // Empty bytes mean nothing is written (see below), so the path names an absent file.
        QTest::newRow("missing file") << "absent.mzML" << QByteArray() << "No such file";
    }
    void aReaderFaultNamesFileAndPlaceAndKeepsThePrevious()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, place);
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        QTemporaryDir folder;
        AnswerWith(dlg, QString());
        // A good file is read first, so that there is a previous spectrum to keep.
        QVERIFY(dlg.OpenMeasuredFile(WriteFile(folder, QStringLiteral("good.txt"), kBenzenePeaks)));
        const QString path = bytes.isEmpty() ? folder.filePath(name) : WriteFile(folder, name, bytes);
        QVERIFY(!dlg.OpenMeasuredFile(path));
        // OpenMeasuredFile asks for no file dialog, so the one call is the error box.
        QCOMPARE(dlg.calls.size(), std::size_t{1});
        QCOMPARE(dlg.calls[0].type, QStringLiteral("QMessageBox"));
        QCOMPARE(dlg.calls[0].caption, QStringLiteral("Spectrum Error"));
        QVERIFY2(dlg.calls[0].text.contains(name), qPrintable(dlg.calls[0].text));
        QVERIFY2(dlg.calls[0].text.contains(place), qPrintable(dlg.calls[0].text));
        // Still the three peaks of good.txt: a failed read leaves the held spectrum alone.
        QCOMPARE(dlg.MeasuredSpectrum()->mz.size(), std::size_t{3});
    }

    void aDroppedFileIsOpened()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        QTemporaryDir folder;
        const QString path = WriteFile(folder, QStringLiteral("dropped.txt"), kBenzenePeaks);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint centre = dlg.rect().center();
        // The drag must be accepted on entering, or the drop would not be delivered.
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &drop);
        QVERIFY(dlg.MeasuredSpectrum() != nullptr);
        QCOMPARE(dlg.MeasuredSpectrum()->mz.size(), std::size_t{3});
    }

    // Two columns from the clipboard; a bad line names the clipboard and its line.
    void pasteReadsTheClipboard()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        AnswerWith(dlg, QString());
        // Comma decimal marks and a semicolon between columns are read as numbers.
        QGuiApplication::clipboard()->setText(QStringLiteral("79,05478;1000\n80,05813;66\n"));
        ActionNamed(dlg, kPaste)->trigger();
        QVERIFY(dlg.MeasuredSpectrum() != nullptr);
        QCOMPARE(dlg.MeasuredSpectrum()->mz, (std::vector<double>{79.05478, 80.05813}));
        QCOMPARE(dlg.MeasuredSpectrum()->intensity, (std::vector<double>{1000, 66}));
        QGuiApplication::clipboard()->setText(QStringLiteral("m/z intensity\n79.1 5\nnone 7\n"));
        ActionNamed(dlg, kPaste)->trigger();
        // The first paste showed no box, so this one call is the fault on the second paste.
        QCOMPARE(dlg.calls.size(), std::size_t{1});
        QVERIFY2(dlg.calls[0].text.contains(QStringLiteral("clipboard")) &&
                     dlg.calls[0].text.contains(QStringLiteral("line 3")),
                 qPrintable(dlg.calls[0].text));
        // The two peaks from the first paste stay.
        QCOMPARE(dlg.MeasuredSpectrum()->mz.size(), std::size_t{2});
    }

    // The mirrored view is a menu choice kept in the settings file.
    void mirroredChoiceIsStored()
    {
        {
            // The first dialog lives in an inner scope and is destroyed before the second is
            // built.
            CTestModelDlg dlg;
            CalculateBenzene(dlg, 1);
            QAction* mirror = ActionNamed(dlg, kMirror);
            QVERIFY(mirror && mirror->isCheckable() && !mirror->isChecked());
            mirror->trigger();
            // The setting is in the ini file as soon as the action is triggered, before the dialog
            // closes.
            QVERIFY(ReadIni().find("MeasuredMirrored=1") != std::string::npos);
        }
        CTestModelDlg again;
        // Open makes the new dialog read the choice back from the settings.
        again.Open();
        QVERIFY(ActionNamed(again, kMirror)->isChecked());
    }

    // Copy Spec draws the overlay too, and the score in the spectrum has its tooltip.
    void copySpecAndTooltipShowTheScores()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        QTemporaryDir folder;
        QVERIFY(dlg.OpenMeasuredFile(WriteFile(folder, QStringLiteral("benzene.txt"), kBenzenePeaks)));
        Click(dlg, model_id::kCopySpectrum);
        const QByteArray svg = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/svg+xml"));
        // Copy Spec draws the same overlay as the screen, so the score text is in the SVG too.
        QVERIFY(svg.contains("score "));
        QVERIFY(svg.contains("#a0a0a0"));

        // The score's place comes from the latest paint: a pointer resting there shows its figures.
        dlg.grab();
        QVERIFY(!dlg.MeasuredScoreLabels().empty());
        const QPoint at = dlg.MeasuredScoreLabels().front().box.center();
        // A tooltip event at the centre of the first score's box stands in for a resting pointer.
        QHelpEvent help(QEvent::ToolTip, at, dlg.mapToGlobal(at));
        QApplication::sendEvent(&dlg, &help);
        QVERIFY2(QToolTip::text().contains(QStringLiteral("cosine")), qPrintable(QToolTip::text()));

        // A row of the table tells its peak's measured m/z and errors.
        QTableView* table = dlg.ResultsCtrl();
        // The cell in row 0, column 1 of the results table; its tooltip is asked for on the
        // viewport, where item views take help events.
        const QPoint cell = table->visualRect(table->model()->index(0, 1)).center();
        QHelpEvent rowHelp(QEvent::ToolTip, cell, table->viewport()->mapToGlobal(cell));
        QApplication::sendEvent(table->viewport(), &rowHelp);
        QVERIFY2(QToolTip::text().contains(QStringLiteral("Measured m/z 79.05478")), qPrintable(QToolTip::text()));
    }
};

QUORVEL_APP_TEST_MAIN(ModelDlgMeasuredTest)

#include "model_dlg_measured_test.moc"
