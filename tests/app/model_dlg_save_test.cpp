/*
 * Checks the model dialog's save actions. Save Picture writes the same bytes that Copy Spectrum
 * puts on the clipboard for the chosen type, and a PDF comes out as one page of the picture's
 * size. Export Table writes the rows as CSV in the order the header shows its columns. Saves
 * follow a typed path through a linked folder as the file system resolves it, and failed writes
 * report a file error. Each test fills the table with CalculateBenzene and fills in the file
 * dialog through AnswerWith or its own answer callback; files go to temporary folders that are
 * removed when the QTemporaryDir goes out of scope.
 */
#include "app/sort_list_ctrl.h"
#include "tests/app/test_support.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace quorvel;

namespace {

QAction* ActionNamed(const CModelDlg& dlg, const QString& text)
{
    // Searches every QAction below the dialog, menu items included, and returns nullptr when no
    // text matches exactly.
    for (QAction* action : dlg.findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Answers the save dialog with this path and filter, any message box with OK.
void AnswerWith(CTestModelDlg& dlg, const QString& path, const QString& filter = {})
{
    // Path and filter are captured by value because the callback is stored and runs after this
    // function returns.
    dlg.answer = [path, filter](QDialog& dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            // An empty filter leaves the dialog's own choice, so the type comes from the file
            // name.
            if (!filter.isEmpty())
                files->selectNameFilter(filter);
            files->selectFile(path);
            return int(QDialog::Accepted);
        }
        // Any other dialog is answered with OK.
        return int(QMessageBox::Ok);
    };
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing file fails a comparison instead of
    // aborting the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The action texts end in an ellipsis character, not three dots, and must match exactly.
const QString kSavePicture = QStringLiteral("Save Picture\u2026");
const QString kExportTable = QStringLiteral("Export Table\u2026");

} // namespace

class ModelDlgSaveTest : public QObject {
    Q_OBJECT
private slots:
    void init() { RemoveIni(); }

    void savePictureWritesWhatCopySpecCopies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("mime");
        QTest::newRow("svg") << "spectrum.svg"
                             << ""
                             << "spectrum.svg"
                             << "image/svg+xml";
        QTest::newRow("png") << "spectrum.png"
                             << ""
                             << "spectrum.png"
                             << "image/png";
        // A name without an extension gets the one from the chosen filter.
        QTest::newRow("png by filter") << "spectrum"
                                       << "PNG picture (*.png)"
                                       << "spectrum.png"
                                       << "image/png";
    }

    void savePictureWritesWhatCopySpecCopies()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(QString, mime);
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        Click(dlg, model_id::kCopySpectrum);
        // The clipboard copy for this type is the reference the saved file must equal byte for
        // byte.
        const QByteArray copied = QGuiApplication::clipboard()->mimeData()->data(mime);
        QVERIFY(!copied.isEmpty());

        QTemporaryDir folder;
        AnswerWith(dlg, folder.filePath(name), filter);
        QAction* save = ActionNamed(dlg, kSavePicture);
        QVERIFY(save);
        save->trigger();
        // Only the file dialog was shown; a successful save shows no message.
        QCOMPARE(dlg.CallTypes(), QStringList{QStringLiteral("QFileDialog")});
        QCOMPARE(ReadAll(folder.filePath(written)), copied);
    }

    void savePictureAsPdfGivesOnePageOfThePictureSize()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        Click(dlg, model_id::kCopySpectrum);
        const QImage copied = QImage::fromData(QGuiApplication::clipboard()->mimeData()->data("image/png"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("spectrum.pdf"));
        AnswerWith(dlg, path);
        ActionNamed(dlg, kSavePicture)->trigger();
        const QByteArray pdf = ReadAll(path);
        QVERIFY(pdf.startsWith("%PDF-"));
        // Counting "/Type /Page" only before a newline, carriage return or space leaves out the
        // "/Type /Pages" node, so the sum is the number of page objects.
        QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);
        // The page is the picture at its resolution: pixels * 72 / dpi points.
        const double dpi = copied.dotsPerMeterY() / 39.37007874015748;
        const int at = pdf.indexOf("/MediaBox [");
        QVERIFY(at >= 0);
        // at + 11 skips the 11 characters of "/MediaBox [" and the length runs to the closing
        // bracket; simplified collapses the spacing so the split gives four numbers, whose third
        // and fourth are compared as width and height.
        const QList<QByteArray> box = pdf.mid(at + 11, pdf.indexOf(']', at) - at - 11).simplified().split(' ');
        QCOMPARE(box.size(), 4);
        // Whole points: within one of the exact size.
        QVERIFY(std::abs(box.at(2).toDouble() - copied.width() * 72.0 / dpi) <= 1.0);
        QVERIFY(std::abs(box.at(3).toDouble() - copied.height() * 72.0 / dpi) <= 1.0);
    }

    void exportTableWritesTheRowsAsShown()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        // Columns moved in the header are written as shown.
        dlg.ResultsCtrl()->horizontalHeader()->moveSection(2, 0);
        QTemporaryDir folder;
        // No extension is given; the export appends .csv, as the read below expects.
        const QString path = folder.filePath(QStringLiteral("rows"));
        AnswerWith(dlg, path);
        QAction* exportTable = ActionNamed(dlg, kExportTable);
        QVERIFY(exportTable);
        exportTable->trigger();
        QCOMPARE(dlg.CallTypes(), QStringList{QStringLiteral("QFileDialog")});
        const QString text = QString::fromUtf8(ReadAll(path + QStringLiteral(".csv")));
        // Lines end in CR LF.
        QStringList lines = text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.takeLast(), QString()); // the last line ends too
        QCOMPARE(lines.size(), dlg.Rows().GetItemCount() + 1);
        // Moving section 2 to the front puts Intensity first, and the header follows the shown
        // order.
        QCOMPARE(lines.at(0), QStringLiteral("Intensity,Adduct,Mass/charge,Isotope Pattern"));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("100.000000,C6H6+H,79.05")));
        for (int row = 0; row < dlg.Rows().GetItemCount(); ++row) {
            const QStringList cells = lines.at(row + 1).split(QLatin1Char(','));
            QCOMPARE(cells.size(), 4);
            // The CSV cell is the list's m/z text with its surrounding spaces trimmed.
            QCOMPARE(cells.at(2), QString::fromStdString(dlg.Rows().GetItemText(row, 1)).trimmed());
        }
    }

    // A typed path goes where the file system takes it, whatever the dialog makes of its "..".
    void savesFollowTheTypedPathThroughLinkedFolders_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("name");
        QTest::newRow("SaveAs") << QStringLiteral("SaveAs") << "victim.txt";
        QTest::newRow("picture") << kSavePicture << "victim.svg";
        QTest::newRow("table") << kExportTable << "victim.csv";
    }

    void savesFollowTheTypedPathThroughLinkedFolders()
    {
        QFETCH(QString, action);
        QFETCH(QString, name);
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        QTemporaryDir top;
        // sa/lnkdir links to elsewhere/deep/dir, so sa/lnkdir/.. resolved through the link is
        // elsewhere/deep, while collapsing the text gives sa.
        QVERIFY(QDir(top.path()).mkpath(QStringLiteral("sa")));
        QVERIFY(QDir(top.path()).mkpath(QStringLiteral("elsewhere/deep/dir")));
        QVERIFY(
            QFile::link(top.filePath(QStringLiteral("elsewhere/deep/dir")), top.filePath(QStringLiteral("sa/lnkdir"))));
        const QString decoy = top.filePath(QStringLiteral("sa/") + name);
        QFile file(decoy);
        // The file in sa must still hold exactly these 5 bytes afterwards.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("keep\n") == 5);
        file.close();
        // Typed into the name box, then Save. The dialog selects sa/victim.* in its
        // list for the text and, without the keyboard focus, writes that name over it.
        dlg.answer = [&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                files->setDirectory(top.filePath(QStringLiteral("sa")));
                auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                // Without the dialog's own name box the typing cannot be imitated; rejecting
                // leaves nothing written, so the final check fails.
                if (!edit)
                    return int(QDialog::Rejected);
                const QString typed = QStringLiteral("lnkdir/../") + name;
                edit->setText(typed);
                // setText alone does not emit textEdited, so the signal is sent as typing would
                // send it.
                emit edit->textEdited(typed);
                // accept() is virtual, so the file dialog's own accept runs.
                static_cast<QDialog*>(files)->accept(); // as the Save button does
                return files->result();
            }
            return int(QMessageBox::Ok);
        };
        ActionNamed(dlg, action)->trigger();
        QCOMPARE(dlg.CallTypes(), QStringList{QStringLiteral("QFileDialog")});
        QCOMPARE(ReadAll(decoy), QByteArray("keep\n"));
        // More than 100 bytes shows the real output landed in elsewhere/deep.
        QVERIFY(ReadAll(top.filePath(QStringLiteral("elsewhere/deep/")) + name).size() > 100);
    }

    void failedWritesSayFileError_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("picture") << kSavePicture;
        QTest::newRow("table") << kExportTable;
    }

    void failedWritesSayFileError()
    {
        QFETCH(QString, action);
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        QTemporaryDir folder;
        // The folder "missing" does not exist, so the write must fail.
        const QString path = folder.filePath(QStringLiteral("missing/out.svg"));
        AnswerWith(dlg, path);
        ActionNamed(dlg, action)->trigger();
        QCOMPARE(dlg.CallTypes(), (QStringList{QStringLiteral("QFileDialog"), QStringLiteral("QMessageBox")}));
        QCOMPARE(dlg.calls.back().caption, QStringLiteral("File error"));
        QCOMPARE(dlg.calls.back().text, QStringLiteral("Invalid drive or directory"));
        // A failed write leaves no file behind.
        QVERIFY(!QFileInfo::exists(path));

        // Cancelled: nothing written, nothing said.
        dlg.calls.clear();
        // Without an answer the dialog is cancelled.
        dlg.answer = nullptr;
        ActionNamed(dlg, action)->trigger();
        QCOMPARE(dlg.CallTypes(), QStringList{QStringLiteral("QFileDialog")});
    }
};

QUORVEL_APP_TEST_MAIN(ModelDlgSaveTest)
#include "model_dlg_save_test.moc"
