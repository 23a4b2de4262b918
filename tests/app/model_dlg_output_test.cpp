/*
 * Tests of the model dialog's output after a benzene run: the painted spectrum's sticks, labels
 * and axis, the wheel that rescales rows right of the pointer, sorting that leaves the drawing as
 * it was, the saved report, clipboard text and images, printing, and the question before printing
 * over a file. Helpers find a row by its label and base peak, count pixels of one colour in a
 * grabbed image, and map a row's m/z to the x where the screen draws it. Printing is answered by
 * PrintToPdf, so every print goes to a PDF, which is read back with pdfinfo and pdftotext run as
 * processes; the tests that need them are skipped when they are not found.
 */
#include "app/result_table_model.h"
#include "app/sort_list_ctrl.h"
#include "chem/report_text.h"
#include "tests/app/test_support.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <fstream>
#include <sstream>

using namespace quorvel;

namespace {

// Returns the first row with this label whose intensity text starts with "100.", that is the ion's
// base peak, or -1 if there is none.
int RowOf(const CModelDlg& dlg, const std::string& label)
{
    for (int row = 0; row < dlg.Rows().GetItemCount(); ++row)
        if (dlg.Rows().GetItemText(row, 0) == label && dlg.Rows().GetItemText(row, 2).find("100.") == 0)
            return row;
    return -1;
}

// Pixels of exactly this colour in a column of the image, between two rows.
int CountInColumn(const QImage& image, int x, int top, int bottom, QRgb color)
{
    // bottom is exclusive, and both bounds are clamped to the image, but x is not, so callers must
    // pass an x inside it.
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        if ((image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF))
            ++count;
    return count;
}

// QRect's right and bottom are inclusive, hence right() as the last x and bottom() + 1 as the
// exclusive bound handed on.
int CountInRect(const QImage& image, const QRect& rect, QRgb color)
{
    int count = 0;
    for (int x = std::max(rect.left(), 0); x <= std::min(rect.right(), image.width() - 1); ++x)
        count += CountInColumn(image, x, rect.top(), rect.bottom() + 1, color);
    return count;
}

// Pixels of a pure green darker than lime: red and blue 0, green 1 to 254.
int CountDarkGreenInRect(const QImage& image, const QRect& rect)
{
    int count = 0;
    for (int x = std::max(rect.left(), 0); x <= std::min(rect.right(), image.width() - 1); ++x) {
        for (int y = std::max(rect.top(), 0); y <= std::min(rect.bottom(), image.height() - 1); ++y) {
            const QRgb pixel = image.pixel(x, y);
            // Lime itself (green 255) is not counted, so this finds only the darker shade.
            count += qRed(pixel) == 0 && qBlue(pixel) == 0 && qGreen(pixel) > 0 && qGreen(pixel) < 255 ? 1 : 0;
        }
    }
    return count;
}

QImage Painted(CModelDlg& dlg)
{
    // grab renders the dialog offscreen; RGB32 gives every pixel read a known format.
    return dlg.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// x of a row's peak line as the on-screen drawing places it.
int PeakX(const CModelDlg& dlg, int row)
{
    // The axis starts one below the smallest integer m/z, whatever the row order.
    int smallest = std::atoi(dlg.Rows().GetItemText(0, 1).c_str());
    for (int r = 1; r < dlg.Rows().GetItemCount(); ++r)
        smallest = std::min(smallest, std::atoi(dlg.Rows().GetItemText(r, 1).c_str()));
    // Worked example: rows at m/z 79.05478, 80.05813 and 101.03672 give atoi values 79, 80 and
    // 101, so x0 = 78 and the Na+ peak lies 23.03672 × m_dScaleX pixels right of originX.
    const double x0 = smallest - 1;
    const double m = std::atof(dlg.Rows().GetItemText(row, 1).c_str());
    return static_cast<int>(dlg.SpectrumAxis().originX + (m - x0) * dlg.spectrumScales.m_dScaleX);
}

std::string ReadFile(const QString& path)
{
    // Read in binary mode so that line endings come back unchanged.
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

QString Run(const QString& tool, const QStringList& args)
{
    QProcess process;
    // findExecutable searches PATH; if the tool is missing the program is empty, nothing runs, and
    // the output is empty.
    process.start(QStandardPaths::findExecutable(tool), args);
    // -1 waits without a time limit; only standard output is returned.
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Answers a print dialog by printing to a PDF file.
int PrintToPdf(QDialog& dialog, const QString& path)
{
    // Any other dialog is refused.
    auto* print = qobject_cast<QPrintDialog*>(&dialog);
    if (!print)
        return QDialog::Rejected;
    // The printer writes a PDF file at the path, so no real printer is used.
    print->printer()->setOutputFormat(QPrinter::PdfFormat);
    print->printer()->setOutputFileName(path);
    return QDialog::Accepted;
}

int PdfPages(const QString& path)
{
    // pdfinfo prints a "Pages:" line; mid(6) drops those six characters before the number. -1
    // means the line wasn't found.
    const QString info = Run(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

void ClickHeader(CModelDlg& dlg, int column)
{
    QHeaderView* header = dlg.ResultsCtrl()->horizontalHeader();
    // Clicks the middle of the section as it sits in the header's viewport, which is where
    // QHeaderView takes clicks.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

void TurnWheel(CModelDlg& dlg, const QPointF& at, int delta)
{
    // The angle delta is vertical only; a positive value, such as 120 for one notch, is a turn
    // away from the user.
    QWheelEvent wheel(at, dlg.mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(&dlg, &wheel);
}

bool HavePoppler()
{
    // Both poppler tools are needed: pdfinfo for page counts and pdftotext for the words.
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

} // namespace

class ModelDlgOutputTest : public QObject {
    Q_OBJECT
private slots:
    void init() { RemoveIni(); }

    void paintShowsTheSticksOfEachClass()
    {
        CTestModelDlg dlg;
        // The spectrum rectangle and its scales are read straight after the run, before any paint
        // of the test.
        CalculateBenzene(dlg, 2);
        const QImage image = Painted(dlg);
        const quorvel::SpectrumRect& rc = dlg.m_rcSpectrum;
        // The first real resize gave the spectrum the lower part of the window.
        QCOMPARE(rc.left, 5);
        QCOMPARE(rc.right, dlg.width());
        QCOMPARE(rc.bottom, dlg.height());
        QVERIFY(dlg.spectrumScales.m_dScaleX > 0);
        // m_dScaleY is pixels per intensity unit: 100 units span the height less 40, split as 18
        // above and 22 below. For a rectangle 440 tall that is 4 pixels per unit, drawn from top +
        // 18 down to bottom - 22.
        QCOMPARE(dlg.spectrumScales.m_dScaleY, (rc.bottom - rc.top - 40) * 0.01);

        const int h = RowOf(dlg, "C6H6+H");
        const int na = RowOf(dlg, "C6H6+Na");
        QVERIFY(h >= 0 && na >= 0);
        // Base peaks reach intensity 100 at T + 18, coloured by class: H+ blue, Na+ red.
        const int top = rc.top + 18;
        const int base = rc.bottom - 22;
        // At least nine in ten pixels of the stick's column between those two rows must be in its
        // class colour.
        QVERIFY(CountInColumn(image, PeakX(dlg, h), top, base, qRgb(0, 0, 255)) > (base - top) * 9 / 10);
        QVERIFY(CountInColumn(image, PeakX(dlg, na), top, base, qRgb(255, 0, 0)) > (base - top) * 9 / 10);
        // Base-peak labels right of the peaks: H+ in a darker shade of its lime
        // label colour (lime reads 1.2:1 on the window's grey), Na+ in red.
        const QRect besideH(PeakX(dlg, h) + 3, top - 16, 60, 40);
        const QRect besideNa(PeakX(dlg, na) + 3, top - 16, 60, 40);
        // No lime pixels in the label, only darker green ones.
        QCOMPARE(CountInRect(image, besideH, qRgb(0, 255, 0)), 0);
        QVERIFY(CountDarkGreenInRect(image, besideH) > 10);
        QVERIFY(CountInRect(image, besideNa, qRgb(255, 0, 0)) > 10);
        // Axes in the Ion4 pen (black).
        QVERIFY(CountInColumn(image, dlg.SpectrumAxis().originX, top, base, qRgb(0, 0, 0)) > (base - top) * 9 / 10);
    }

    void wheelRescalesCellsAndView()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        const QImage before = Painted(dlg);
        const int na = RowOf(dlg, "C6H6+Na");
        const int h = RowOf(dlg, "C6H6+H");
        // Watches the table model so that it can count how many change signals one turn of the
        // wheel sends.
        QSignalSpy changed(dlg.ResultsCtrl()->TableModel(), &QAbstractItemModel::dataChanged);

        // Pointer just left of the C6H6+Na base peak, turned away from the user:
        // every row right of it falls by 1/1.1, those left of it stay.
        const QPointF at(PeakX(dlg, na) - 3, dlg.m_rcSpectrum.bottom - 40);
        QWheelEvent wheel(at, dlg.mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(&dlg, &wheel);

        // 100 / 1.1 = 90.909091, printed with six decimals and right-aligned in 15 characters.
        QCOMPARE(QString::fromStdString(dlg.Rows().GetItemText(na, 2)), QStringLiteral("      90.909091"));
        QVERIFY(dlg.Rows().GetItemText(h, 2).find("100.") == 0);
        // One dataChanged for the whole rescale, and the range it gives must include column 2, the
        // intensity.
        QCOMPARE(changed.count(), 1);
        const QModelIndex cell = dlg.ResultsCtrl()->TableModel()->index(na, 2);
        QCOMPARE(cell.data().toString().trimmed(), QStringLiteral("90.909091"));
        QVERIFY(changed.at(0).at(0).toModelIndex().column() <= 2 && changed.at(0).at(1).toModelIndex().column() >= 2);

        // The peak is drawn lower, and its labels are gone.
        const QImage after = Painted(dlg);
        QVERIFY(after != before);
        const int top = dlg.m_rcSpectrum.top + 18;
        const int x = PeakX(dlg, na);
        // The stick now tops out 9.09 units, times m_dScaleY pixels, lower, so no red is left in
        // the 10 pixels below the old top; before the turn there was some.
        QCOMPARE(CountInColumn(after, x, top, top + 10, qRgb(255, 0, 0)), 0);
        QVERIFY(CountInColumn(before, x, top, top + 10, qRgb(255, 0, 0)) > 0);
    }

    void peaksStayAfterSortingByAnyColumn()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        const QImage ascending = Painted(dlg);
        // The x scale must not change with the row order.
        const double scale = dlg.spectrumScales.m_dScaleX;
        // Intensity up, intensity down, then m/z twice: up, and down.
        for (const int column : {2, 2, 1, 1}) {
            // Rows move after each click, so RowOf and PeakX look the rows up anew each time
            // through the loop.
            ClickHeader(dlg, column);
            const QImage image = Painted(dlg);
            QCOMPARE(dlg.spectrumScales.m_dScaleX, scale);
            const int top = dlg.m_rcSpectrum.top + 18;
            const int base = dlg.m_rcSpectrum.bottom - 22;
            const int h = RowOf(dlg, "C6H6+H");
            const int na = RowOf(dlg, "C6H6+Na");
            QVERIFY(CountInColumn(image, PeakX(dlg, h), top, base, qRgb(0, 0, 255)) > (base - top) * 9 / 10);
            QVERIFY(CountInColumn(image, PeakX(dlg, na), top, base, qRgb(255, 0, 0)) > (base - top) * 9 / 10);
        }
        // The last click on m/z sorted it descending, so the last row's m/z is below the first's.
        const double last = std::atof(dlg.Rows().GetItemText(dlg.Rows().GetItemCount() - 1, 1).c_str());
        QVERIFY(last < std::atof(dlg.Rows().GetItemText(0, 1).c_str()));
    }

    void wheelAfterPrintingActsOnTheScreen()
    {
        if (!HavePoppler())
            QSKIP("pdfinfo and pdftotext are needed");
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        // A paint first, so that spectrumScales hold the screen's values before printing.
        Painted(dlg);
        const SpectrumScales screen = dlg.spectrumScales;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("model.pdf"));
        dlg.answer = [&](QDialog& dialog) { return PrintToPdf(dialog, path); };
        Click(dlg, model_id::kPrintModel);
        QCOMPARE(PdfPages(path), 1);
        Click(dlg, model_id::kCopySpectrum);
        // Printing and Copy Spec draw with scales of their own; the screen's stay, so the wheel
        // below is placed by what the screen shows.
        QCOMPARE(dlg.spectrumScales.m_dScaleX, screen.m_dScaleX);
        QCOMPARE(dlg.spectrumScales.m_dScaleY, screen.m_dScaleY);

        // Just left of the sodium base peak as the screen shows it: that series falls, H+ stays.
        const int na = RowOf(dlg, "C6H6+Na");
        const int h = RowOf(dlg, "C6H6+H");
        TurnWheel(dlg, QPointF(PeakX(dlg, na) - 3, dlg.m_rcSpectrum.bottom - 40), 120);
        QCOMPARE(QString::fromStdString(dlg.Rows().GetItemText(na, 2)), QStringLiteral("      90.909091"));
        QVERIFY(dlg.Rows().GetItemText(h, 2).find("100.") == 0);
    }

    void saveAsWritesTheReport()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("benzene.txt"));
        // Only the file dialog is answered; it is given the report's path.
        dlg.answer = [&](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (!files)
                return int(QDialog::Rejected);
            files->selectFile(path);
            return int(QDialog::Accepted);
        };
        Click(dlg, model_id::kSaveAs);
        QCOMPARE(dlg.CallTypes(), QStringList{QStringLiteral("QFileDialog")});
        const std::string report = ReadFile(path);
        // The file must equal, byte for byte, what ReportText builds from the model, the shown
        // formula and the rows.
        QCOMPARE(report, quorvel::ReportText(dlg.Model().m_listModel, dlg.ShownFormula(), dlg.Rows()));
        QVERIFY(report.starts_with("Quorvel Model for \t\nC6H6H\n"));
        QVERIFY(report.find("Isotope Pattern Report for   : C6H6\n") != std::string::npos);
        QVERIFY(report.find("\nC6H6+Na    101.036720   100.000000") != std::string::npos);
    }

    void saveAsIntoAMissingFolderSaysSo()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        QTemporaryDir folder;
        // The folder "missing" is never made, so the write can't open the file.
        const QString path = folder.filePath(QStringLiteral("missing/isotope.txt"));
        QString boxText;
        dlg.answer = [&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                files->selectFile(path);
                return int(QDialog::Accepted);
            }
            return int(QMessageBox::Ok);
        };
        Click(dlg, model_id::kSaveAs);
        QCOMPARE(dlg.CallTypes(), (QStringList{QStringLiteral("QFileDialog"), QStringLiteral("QMessageBox")}));
        QCOMPARE(dlg.calls.back().caption, QStringLiteral("File error"));
        QCOMPARE(dlg.calls.back().text, QStringLiteral("Invalid drive or directory"));
        // The error box is shown and nothing is written.
        QVERIFY(!QFileInfo::exists(path));

        // A cancelled dialog writes nothing and says nothing.
        dlg.calls.clear();
        // With answer cleared, the file dialog is still recorded, and no message box follows it.
        dlg.answer = nullptr;
        Click(dlg, model_id::kSaveAs);
        QCOMPARE(dlg.CallTypes(), QStringList{QStringLiteral("QFileDialog")});
    }

    void copyPutsTheModelTextOnTheClipboard()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        // Other text is put on the clipboard first, so text left there earlier can't pass the
        // test.
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        Click(dlg, model_id::kCopy);
        std::string expected;
        // Expected text is every model line followed by "\n", the last one included.
        for (const std::string& line : dlg.Model().m_arrModelLines)
            expected += line + "\n";
        const QString text = QGuiApplication::clipboard()->text();
        QCOMPARE(text.toStdString(), expected);
        QVERIFY2(text.startsWith(QStringLiteral("Quorvel Model for :C6H6\nFormula :C6H6\n\nAdduct")),
                 qPrintable(text.left(80)));
        QVERIFY(text.contains(QStringLiteral("\nC6H6+Na\t")) && text.contains(QStringLiteral("101.036720")));
    }

    void copySpecPutsSvgAndPng()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        Painted(dlg);
        const double screenScale = dlg.spectrumScales.m_dScaleX;
        Click(dlg, model_id::kCopySpectrum);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QVERIFY(data->hasFormat(QStringLiteral("image/svg+xml")));
        QVERIFY(data->hasFormat(QStringLiteral("image/png")));
        QVERIFY(data->data(QStringLiteral("image/svg+xml")).contains("C6H6+Na"));
        QImage png;
        // The PNG must decode, and it must hold both class colours, red and blue, over more than
        // 50 pixels each.
        QVERIFY(png.loadFromData(data->data(QStringLiteral("image/png")), "PNG"));
        png = png.convertToFormat(QImage::Format_RGB32);
        QVERIFY(CountInRect(png, png.rect(), qRgb(255, 0, 0)) > 50);
        QVERIFY(CountInRect(png, png.rect(), qRgb(0, 0, 255)) > 50);
        // The picture keeps its scales to itself: the wheel goes on with the screen's.
        QCOMPARE(dlg.spectrumScales.m_dScaleX, screenScale);
    }

    void printModelPrintsOnePage()
    {
        if (!HavePoppler())
            QSKIP("pdfinfo and pdftotext are needed");
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("model.pdf"));
        // Every print dialog is answered by writing to model.pdf.
        dlg.answer = [&](QDialog& dialog) { return PrintToPdf(dialog, path); };
        Click(dlg, model_id::kPrintModel);
        QCOMPARE(dlg.CallTypes(), QStringList{QStringLiteral("QPrintDialog")});
        QCOMPARE(PdfPages(path), 1);
        // -layout keeps the columns on their lines; "-" sends the text to standard output, which
        // Run returns.
        const QString text = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("Quorvel Isotope Model for : C6H6")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Formula : C6H6")));
        QVERIFY(text.contains(QStringLiteral("C6H6+Na")));
        QVERIFY(text.contains(QStringLiteral("101.0367")));

        // Cancelled: nothing printed.
        QFile::remove(path);
        // With answer cleared the print dialog is not accepted, so the removed PDF must not come
        // back.
        dlg.answer = nullptr;
        Click(dlg, model_id::kPrintModel);
        QVERIFY(!QFileInfo::exists(path));
    }

    void printTableGivesPagesAndAsksEveryTime()
    {
        if (!HavePoppler())
            QSKIP("pdfinfo and pdftotext are needed");
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("table.pdf"));
        dlg.answer = [&](QDialog& dialog) { return PrintToPdf(dialog, path); };
        Click(dlg, model_id::kPrintTable);
        QCOMPARE(dlg.CallTypes(), QStringList{QStringLiteral("QPrintDialog")});
        QCOMPARE(PdfPages(path), 1);
        const QString text = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        for (const char* expected : {"Quorvel Model Listing", "Quorvel Model for", "C6H6Na2", "Adduct", "Mass/charge",
                                     "Intensity", "Isotope Pattern", "C6H6+(Na+)2", "101.036720", "Page : 1"})
            QVERIFY2(text.contains(QString::fromLatin1(expected)), expected);

        // Enough rows for more pages: the second print shows its dialog again.
        Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C60"));
        Edit(dlg, model_id::kChargeTo)->setText(QStringLiteral("20"));
        Click(dlg, model_id::kCalculate);
        QVERIFY(dlg.Rows().GetItemCount() > 200);
        QFile::remove(path);
        Click(dlg, model_id::kPrintTable);
        // calls was not cleared, so two print dialogs mean the second print asked again.
        QCOMPARE(dlg.CallTypes(), (QStringList{QStringLiteral("QPrintDialog"), QStringLiteral("QPrintDialog")}));
        const int pages = PdfPages(path);
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        // -f and -l limit pdftotext to the last page, which must carry its own page number and the
        // column heading.
        const QString last =
            Run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(pages), QStringLiteral("-l"),
                                              QString::number(pages), path, QStringLiteral("-")});
        QVERIFY(last.contains(QStringLiteral("Page : %1").arg(pages)));
        QVERIFY(last.contains(QStringLiteral("Mass/charge")));
    }

    void printingOverAFileAsksFirst()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.pdf"));
        // Changed inside the loop to answer the overwrite question No or Yes; every other dialog
        // prints to out.pdf.
        int answer = QMessageBox::No;
        dlg.answer = [&](QDialog& dialog) {
            if (qobject_cast<QMessageBox*>(&dialog))
                return answer;
            return PrintToPdf(dialog, path);
        };
        for (const int button : {model_id::kPrintModel, model_id::kPrintTable}) {
            // With no file at the path, the first print asks no question.
            QFile::remove(path);
            dlg.calls.clear();
            answer = QMessageBox::No;
            Click(dlg, button);
            QCOMPARE(dlg.CallTypes(), QStringList{QStringLiteral("QPrintDialog")});
            // Cuts the new PDF to 7 bytes, so that a later print over it would change the size.
            QVERIFY(QFile(path).resize(7));

            // No: the file stays as it was.
            Click(dlg, button);
            // Calls so far: the first print dialog, the second one, then the question, which names
            // the file.
            QCOMPARE(dlg.calls.at(2).type, QStringLiteral("QMessageBox"));
            QVERIFY(dlg.calls.at(2).text.contains(QStringLiteral("out.pdf")));
            QCOMPARE(dlg.calls.size(), std::size_t(3)); // No is a cancel: no box after it
            // No keeps the 7 bytes.
            QCOMPARE(QFileInfo(path).size(), 7);

            // Yes: printed over.
            answer = QMessageBox::Yes;
            dlg.calls.clear();
            Click(dlg, button);
            QCOMPARE(dlg.CallTypes(), (QStringList{QStringLiteral("QPrintDialog"), QStringLiteral("QMessageBox")}));
            // Yes prints over the file, making it larger than 100 bytes.
            QVERIFY(QFileInfo(path).size() > 100);
        }
    }

    void cancelledPrintShowsNoBox_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("Print Table") << int(model_id::kPrintTable);
        QTest::newRow("Print Model") << int(model_id::kPrintModel);
    }

    void cancelledPrintShowsNoBox()
    {
        QFETCH(int, button);
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        // The print dialog is refused, and any box would get Ok, so an error box after a cancel
        // would show up in the calls.
        dlg.answer = [](QDialog& dialog) {
            return qobject_cast<QMessageBox*>(&dialog) ? int(QMessageBox::Ok) : int(QDialog::Rejected);
        };
        Click(dlg, button);
        // Only the print dialog was asked for: a cancelled print shows no box.
        QCOMPARE(dlg.CallTypes(), QStringList{QStringLiteral("QPrintDialog")});
    }
};

QUORVEL_APP_TEST_MAIN(ModelDlgOutputTest)
#include "model_dlg_output_test.moc"
