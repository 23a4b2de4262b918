/*
 * Tests the list printer end to end by printing real PDFs and reading them back through the
 * poppler helpers (page count, extracted text, page size or a greyscale rendering). Each test
 * builds a Fixture that wires the printer to an in-memory result list and a fixed two-line model
 * header, and replaces the printer-selection and dialog hooks. The fixture's counters and flags
 * record how often the selection hook ran, which overwrite questions were asked and which error
 * boxes were posted. Tests can therefore check both the printed pages and what the user would have
 * seen. init skips every test when the poppler tools are missing.
 */
#include "output/list_printer.h"
#include "tests/output/output_testing.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>
#include <utility>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// One error box posted through PrintTable's message callback, kept so tests can check its wording,
// or that a cancel posted none.
struct Message {
    std::string text;
    std::string caption;
};

// A list printer over the given rows whose print dialog chooses a 600 dpi PDF
// printer, on a 96 dpi screen.
class Fixture {
public:
    // The initialiser list relies on declaration order: m_rows and m_columns exist before m_list
    // is built over them, and m_folder exists before m_path names a file inside it. The list
    // source reads m_columns through the lambda, so the columns passed here are the ones printed.
    explicit Fixture(CResultTable rows, std::vector<ListColumn> columns = ResultColumns(100, 100, 100, 150))
        : m_rows(std::move(rows)), m_columns(std::move(columns)), m_list(m_rows, [this] { return m_columns; }),
          m_path(m_folder.filePath(QStringLiteral("table.pdf")))
    {
        printer.m_hListCtrl = &m_list;
        printer.m_pModelList = &m_modelLines;
        // A fixed 96 dpi screen makes ScaleFontSize predictable against the 600 dpi printer: 10
        // screen pixels give 10 * 600 / 96 = 62.5, kept as 62.
        printer.m_nScreenDpiY = 96;
        // Starts from default globals; spectrumGlobalsShapeTheTable calls Configure again with its
        // own values before printing.
        printer.Configure(SpectrumGlobals());
        // Stands in for the printer dialog. Each call is counted. When accept is false it returns
        // false as a cancel, leaving the printer unset; otherwise it directs output to the
        // fixture's PDF at 600 dpi on A4 with 10 mm margins.
        printer.m_selectPrinter = [this](QPrinter& chosen, QWidget*) {
            ++dialogs;
            if (!accept) {
                return false;
            }
            chosen.setOutputFormat(QPrinter::PdfFormat);
            chosen.setOutputFileName(m_path);
            chosen.setResolution(600);
            chosen.setPageSize(QPageSize(QPageSize::A4));
            chosen.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
            return true;
        };
        // Answers the question before an existing file is printed over.
        printer.m_runDialog = [this](QDialog& dialog) {
            // Only message boxes are answered; any other dialog routed here is rejected.
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            if (box == nullptr) {
                return int(QDialog::Rejected);
            }
            // The question text is kept so a test can check that it names the file about to be
            // replaced.
            questions.push_back(box->text());
            return int(replace ? QMessageBox::Yes : QMessageBox::No);
        };
    }

    // Runs PrintTable with no parent widget and collects every message it posts; the return value
    // is true only when something was printed or nothing needed printing.
    bool Print()
    {
        return PrintTable(
            printer, nullptr,
            [this](const std::string& text, const std::string& caption) {
                messages.push_back({text, caption});
            },
            "Quorvel");
    }

    const QString& Path() const { return m_path; }

    CListPrinter printer;
    // dialogs counts selection-hook calls (standardPrintDialog's own hook increments it too);
    // accept false makes the hook cancel; replace picks Yes or No for the overwrite question.
    int dialogs = 0;
    bool accept = true;
    bool replace = false;
    QStringList questions;
    std::vector<Message> messages;

private:
    CResultTable m_rows;
    std::vector<ListColumn> m_columns;
    // Page-header lines; the tests look for "C6H6H" on every page unless the header is turned off.
    std::vector<std::string> m_modelLines{"Quorvel Model for :", "C6H6H"};
    CResultListSource m_list;
    // Removed with the fixture, so each test starts without table.pdf.
    QTemporaryDir m_folder;
    QString m_path;
};

// Rows are labelled R000, R001, and so on; the mass column is 79 + i with a fixed fraction, e.g.
// row 2 reads "81.054775". Labels keep three digits only below 1000 rows, which RowLabels needs.
CResultTable NumberedRows(int count, const std::string& intensity = "100.000000")
{
    CResultTable rows;
    for (int i = 0; i < count; ++i) {
        char label[16];
        std::snprintf(label, sizeof label, "R%03d", i);
        rows.InsertItem(i, label);
        rows.SetItemText(i, 1, std::to_string(79 + i) + ".054775");
        rows.SetItemText(i, 2, intensity);
        rows.SetItemText(i, 3, "*****");
    }
    return rows;
}

// Collects whole-word R plus exactly three digits, in the order they appear, so the concatenated
// pages show print order; "R1000" would not match.
QStringList RowLabels(const QString& text)
{
    QStringList labels;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\\bR\\d{3}\\b")).globalMatch(text);
    while (it.hasNext()) {
        labels << it.next().captured(0);
    }
    return labels;
}

} // namespace

class ListPrinterTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void threePagesWithHeadingsAndFooters();
    void everyPrintAsksBeforeReplacing();
    void cancelledDialogShowsNothing();
    void standardPrintDialog_data();
    void standardPrintDialog();
    void emptyListPrintsNoPage();
    void columnRulesKeepTheScreenGap();
    void unusableFontSizeFails_data();
    void unusableFontSizeFails();
    void rowTallerThanAPageIsPrintedOnce_data();
    void rowTallerThanAPageIsPrintedOnce();
    void spectrumGlobalsShapeTheTable_data();
    void spectrumGlobalsShapeTheTable();
};

void ListPrinterTest::init()
{
    // init runs before each test function, so every test is skipped together when poppler-utils
    // are absent.
    if (!HavePopplerTools()) {
        QSKIP("poppler-utils are not installed");
    }
}

void ListPrinterTest::threePagesWithHeadingsAndFooters()
{
    // 220 rows at the default font sizes fill exactly three A4 pages.
    Fixture fixture(NumberedRows(220));
    QVERIFY(fixture.Print());
    QVERIFY(fixture.messages.empty());
    QCOMPARE(fixture.dialogs, 1);

    // 10 screen pixels at 600 dpi on a 96 dpi screen: 62 printer pixels; 12: 75.
    QCOMPARE(fixture.printer.ScaleFontSize(10), 62);
    // 12 * 600 / 96 = 75 exactly.
    QCOMPARE(fixture.printer.ScaleFontSize(12), 75);

    QCOMPARE(PdfPageCount(fixture.Path()), 3);
    QStringList rows;
    // The footer's date and time stamp, two-digit fields with a 20xx year.
    const QRegularExpression stamp(QStringLiteral("\\d\\d/\\d\\d/20\\d\\d\\s+\\d\\d:\\d\\d:\\d\\d"));
    for (int page = 1; page <= 3; ++page) {
        const QString text = PdfText(fixture.Path(), page);
        QVERIFY2(text.contains(QStringLiteral("Page : %1").arg(page)), qPrintable(text));
        // Each page shows its own page number and neither of the other two.
        for (int other = 1; other <= 3; ++other) {
            QCOMPARE(text.contains(QStringLiteral("Page : %1").arg(other)), other == page);
        }
        QVERIFY(text.contains(stamp));
        for (const char* heading : {"Adduct", "Mass/charge", "Intensity", "Isotope Pattern"}) {
            QVERIFY2(text.contains(QLatin1String(heading)), heading);
        }
        QVERIFY(text.contains(QStringLiteral("Quorvel Model Listing")));
        QVERIFY(text.contains(QStringLiteral("C6H6H")));
        const QStringList onPage = RowLabels(text);
        // More than 20 rows on every page, so rows are spread over the pages rather than piled
        // onto one.
        QVERIFY(onPage.size() > 20);
        rows << onPage;
    }
    // Every row once, in order, none lost at a page break.
    QStringList expected;
    for (int i = 0; i < 220; ++i) {
        expected << QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));
    }
    QCOMPARE(rows, expected);
}

void ListPrinterTest::everyPrintAsksBeforeReplacing()
{
    Fixture fixture(NumberedRows(5));
    QVERIFY(fixture.Print());
    // The first print finds no file yet, so nothing is asked.
    QVERIFY(fixture.questions.isEmpty());
    QFile file(fixture.Path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    file.close();

    // The second print shows its dialog; the file it names exists: No keeps it.
    QVERIFY(!fixture.Print());
    QCOMPARE(fixture.dialogs, 2);
    QCOMPARE(fixture.questions.size(), 1);
    QVERIFY2(fixture.questions[0].contains(QStringLiteral("table.pdf")), qPrintable(fixture.questions[0]));
    QVERIFY(fixture.messages.empty()); // No is a cancel, not a failure
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The refused print left the file byte for byte as it was.
    QCOMPARE(file.readAll(), first);
    file.close();

    // Yes: printed over it.
    fixture.replace = true;
    // Emptying the file first makes the page count below prove that the Yes print wrote it again.
    QVERIFY(QFile(fixture.Path()).resize(0));
    QVERIFY(fixture.Print());
    QCOMPARE(fixture.dialogs, 3);
    QCOMPARE(fixture.questions.size(), 2);
    QCOMPARE(PdfPageCount(fixture.Path()), 1);
    QVERIFY(PdfText(fixture.Path()).contains(QStringLiteral("R004")));
}

void ListPrinterTest::cancelledDialogShowsNothing()
{
    Fixture fixture(NumberedRows(5));
    fixture.accept = false;
    QVERIFY(!fixture.Print());
    QVERIFY(fixture.messages.empty());
    QVERIFY(!QFileInfo::exists(fixture.Path()));
    // A cancelled selection keeps no printer.
    QVERIFY(!fixture.printer.HasPrinter());

    // No printer was kept, so the next print asks again.
    fixture.accept = true;
    QVERIFY(fixture.Print());
    QCOMPARE(fixture.dialogs, 2);
    QVERIFY(fixture.messages.empty());
}

void ListPrinterTest::standardPrintDialog_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("printed") << int(QDialog::Accepted);
    QTest::newRow("cancelled") << int(QDialog::Rejected);
}

void ListPrinterTest::standardPrintDialog()
{
    QFETCH(int, answer);
    Fixture fixture(NumberedRows(5));
    // With m_selectPrinter cleared, the dialog reaching m_runDialog must be a QPrintDialog; the
    // reference dynamic_cast throws otherwise. The hook records whether page range or selection is
    // offered, points the dialog's printer at the PDF, and returns the row's answer.
    fixture.printer.m_selectPrinter = nullptr;
    bool offersPages = true;
    fixture.printer.m_runDialog = [&](QDialog& dialog) {
        ++fixture.dialogs;
        auto& print = dynamic_cast<QPrintDialog&>(dialog);
        offersPages = print.testOption(QAbstractPrintDialog::PrintPageRange) ||
                      print.testOption(QAbstractPrintDialog::PrintSelection);
        print.printer()->setOutputFormat(QPrinter::PdfFormat);
        print.printer()->setOutputFileName(fixture.Path());
        return answer;
    };
    const bool accepted = answer == QDialog::Accepted;
    QCOMPARE(fixture.Print(), accepted);
    QCOMPARE(fixture.dialogs, 1);
    // The whole table is always printed, so the dialog offers neither a page range nor a
    // selection.
    QVERIFY(!offersPages);
    // A cancel is the user's choice, not a failure: no box either way.
    QVERIFY(fixture.messages.empty());
    QCOMPARE(QFileInfo::exists(fixture.Path()), accepted);
}

// The page rendered at the printer's 600 dpi, in grey.
QImage RenderedPage(const QString& pdf)
{
    // An empty path yields a null image, and the caller skips the test.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty()) {
        return {};
    }
    const QString stem = pdf + QStringLiteral(".page");
    // -singlefile renders only the first page and writes it to stem + ".png".
    QProcess::execute(tool, {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-gray"),
                             QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
    QImageReader::setAllocationLimit(0); // a whole page at 600 dpi
    return QImageReader(stem + QStringLiteral(".png")).read().convertToFormat(QImage::Format_Grayscale8);
}

// Dark means a grey level below half of 0 to 255.
bool Dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

void ListPrinterTest::columnRulesKeepTheScreenGap()
{
    Fixture fixture(NumberedRows(40));
    QVERIFY(fixture.Print());
    const QImage page = RenderedPage(fixture.Path());
    if (page.isNull()) {
        QSKIP("pdftoppm is not installed");
    }
    // The rules run unbroken down the rows: columns dark over a band of rows in
    // the middle of the table.
    const int top = page.height() / 4;
    const int bottom = page.height() / 2;
    std::vector<int> rules;
    for (int x = 0; x < page.width(); ++x) {
        int dark = 0;
        for (int y = top; y < bottom; ++y) {
            dark += Dark(page, x, y) ? 1 : 0;
        }
        // A pixel column counts as a rule when over 95 % of the band is dark, e.g. more than 950
        // of 1000 rows. Only the first column of a run of adjacent dark columns is kept, so a rule
        // a few pixels wide counts once.
        if (dark > (bottom - top) * 95 / 100 && (rules.empty() || rules.back() != x - 1)) {
            rules.push_back(x);
        }
    }
    QCOMPARE(rules.size(), std::size_t(3));
    // 2 screen pixels at 600 dpi on a 96 dpi screen: 12 printer pixels to the
    // column's own left edge, so no glyph comes nearer than that.
    const int gap = fixture.printer.ScaleFontSize(2);
    // 2 * 600 / 96 = 12.5, kept as 12.
    QCOMPARE(gap, 12);
    for (const int rule : rules) {
        int nearest = page.width();
        for (int y = top; y < bottom; ++y) {
            // Starts two pixels past the rule to skip the rule itself, looks up to 40 pixels
            // right, and takes each row's first dark pixel; nearest is the least over the band.
            for (int x = rule + 2; x < std::min(rule + 40, page.width()); ++x) {
                if (Dark(page, x, y)) {
                    nearest = std::min(nearest, x - rule);
                    break;
                }
            }
        }
        // The nearest glyph lies at least 12 and under 24 pixels right of the rule.
        QVERIFY2(nearest >= gap && nearest < gap + 12, qPrintable(QString::number(nearest)));
    }
}

void ListPrinterTest::emptyListPrintsNoPage()
{
    // Braces pick the Fixture constructor with an empty table and the default columns.
    Fixture fixture{CResultTable()};
    QVERIFY(fixture.Print());
    QVERIFY(fixture.messages.empty());
    QCOMPARE(fixture.dialogs, 1);
    // Printing nothing counts as success after the dialog, yet no file is written.
    QVERIFY(!QFileInfo::exists(fixture.Path()));
}

void ListPrinterTest::unusableFontSizeFails_data()
{
    QTest::addColumn<int>("footerSize");
    QTest::newRow("size 0") << 0;
    QTest::newRow("negative size") << -5;
    // Zero, negative and huge sizes must each fail the print.
    QTest::newRow("size beyond any page") << 2000000000;
}

void ListPrinterTest::unusableFontSizeFails()
{
    QFETCH(int, footerSize);
    Fixture fixture(NumberedRows(5));
    // Only the footer font changes; any of these sizes must fail the whole print with one box and
    // no file.
    fixture.printer.settings.FooterFontPointsize = footerSize;
    QVERIFY(!fixture.Print());
    QCOMPARE(fixture.messages.size(), std::size_t(1));
    QCOMPARE(fixture.messages[0].text, std::string("Failed to Print List Control"));
    QVERIFY(!QFileInfo::exists(fixture.Path()));
}

void ListPrinterTest::rowTallerThanAPageIsPrintedOnce_data()
{
    QTest::addColumn<int>("listSize");
    QTest::addColumn<int>("headerSize");
    QTest::newRow("list font taller than the page") << 3000 << 12;
    QTest::newRow("header band taller than the page") << 10 << 3000;
}

// One row, or the header band, taller than a page must still advance: three rows give three
// numbered pages, with no endless loop and no lost row.
void ListPrinterTest::rowTallerThanAPageIsPrintedOnce()
{
    QFETCH(int, listSize);
    QFETCH(int, headerSize);
    Fixture fixture(NumberedRows(3));
    fixture.printer.settings.ListFontPointsize = listSize;
    fixture.printer.settings.HeaderFontPointsize = headerSize;
    QVERIFY(fixture.Print());
    QCOMPARE(PdfPageCount(fixture.Path()), 3);
    for (int page = 1; page <= 3; ++page) {
        QVERIFY(PdfText(fixture.Path(), page).contains(QStringLiteral("Page : %1").arg(page)));
    }
}

void ListPrinterTest::spectrumGlobalsShapeTheTable_data()
{
    QTest::addColumn<int>("massWidth");
    QTest::addColumn<bool>("wideIntensity");
    QTest::addColumn<int>("checkTC");
    QTest::addColumn<int>("checkPH");
    QTest::addColumn<int>("checkPL");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // A zero mass width hides that column on screen, and the print leaves out its heading and
    // values.
    QTest::newRow("a column hidden on screen is not printed")
        << 0 << false << 1 << 1 << 0 << QStringList{"Adduct", "Intensity", "Isotope Pattern", "R000"}
        << QStringList{"Mass/charge", "79.054775"};
    // A 200-character intensity pushes that column past the page edge; with CheckTC set, it and
    // every column after it are left out.
    QTest::newRow("truncation leaves out the column crossing the page edge and those after it")
        << 100 << true << 1 << 1 << 0 << QStringList{"Adduct", "Mass/charge"}
        << QStringList{"Intensity", "Isotope Pattern"};
    QTest::newRow("without truncation the crossing column is printed")
        << 100 << true << 0 << 1 << 0 << QStringList{"Adduct", "Mass/charge", "Intensity"}
        << QStringList{"Isotope Pattern"};
    // With CheckPH clear, the model header lines vanish but the rows and the page footer remain.
    QTest::newRow("without the page header") << 100 << false << 1 << 0 << 0 << QStringList{"Adduct", "R000", "Page : 1"}
                                             << QStringList{"Quorvel Model Listing", "C6H6H"};
    QTest::newRow("landscape") << 100 << false << 1 << 1 << 1 << QStringList{"Quorvel Model Listing", "Isotope Pattern"}
                               << QStringList{};
}

void ListPrinterTest::spectrumGlobalsShapeTheTable()
{
    QFETCH(int, massWidth);
    QFETCH(bool, wideIntensity);
    QFETCH(int, checkTC);
    QFETCH(int, checkPH);
    QFETCH(int, checkPL);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    // wideIntensity fills every intensity cell with 200 'W's to overflow the page width.
    Fixture fixture(NumberedRows(4, wideIntensity ? std::string(200, 'W') : "100.000000"),
                    ResultColumns(100, massWidth, 100, 150));
    SpectrumGlobals globals;
    globals.CheckTC = checkTC;
    globals.CheckPH = checkPH;
    globals.CheckPL = checkPL;
    fixture.printer.Configure(globals);
    QVERIFY(fixture.Print());

    const QString text = PdfText(fixture.Path());
    for (const QString& expected : present) {
        QVERIFY2(text.contains(expected), qPrintable(expected));
    }
    for (const QString& unexpected : absent) {
        QVERIFY2(!text.contains(unexpected), qPrintable(unexpected));
    }
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(PdfInfo(fixture.Path()));
    QVERIFY(size.hasMatch());
    // The PDF page is wider than tall exactly when CheckPL asks for landscape.
    QCOMPARE(size.captured(1).toDouble() > size.captured(2).toDouble(), checkPL != 0);
}

QUORVEL_OUTPUT_TEST_MAIN(ListPrinterTest)
#include "list_printer_test.moc"
