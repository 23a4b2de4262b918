/*
 * Draws an isotope model through a recording canvas and checks exact pixel positions of its texts
 * and lines on a 1600 x 1200 page at 96 dpi. It also checks how mass ticks thin as the spectrum
 * widens and that an empty table draws nothing. The picture copied to the clipboard and returned
 * by RenderModelPicture is checked as SVG and PNG. Printing is checked through an injected dialog
 * callback that sends output to PDF. Draw records one DrawModel call; MassTicks and Peaks then
 * sort its lines by how they meet the mass axis at Y0.
 */
#include "output/model_drawing.h"
#include "output/model_picture.h"
#include "output/model_print.h"
#include "output/screen_dpi.h"
#include "tests/output/output_testing.h"

#include <QClipboard>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <utility>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// Every pixel number in the layout tests below assumes this page and kDpi; changing either moves
// them all.
constexpr QSize kPage(1600, 1200);
constexpr int kDpi = 96;
constexpr int kSpectrumLeft = 5;

// What one DrawModel call recorded, plus the measures the tests read back from the first texts and
// the two axes.
struct Drawing {
    std::vector<DrawnLine> lines;
    std::vector<DrawnText> texts;
    SpectrumScales scales;
    int a = 0; // "dddd" in the device's first font
    // The top of the first model line, which the layout test checks as the text height b.
    int b = 0;
    int axisY = 0; // Y0
    // The end of the intensity axis, which the tallest peak reaches (60 in the layout test).
    int axisTop = 0;
};

// The default plot font, named by the face it stands for here.
SpectrumStyle PlotStyle()
{
    SpectrumStyle style;
    // A fixed face keeps the plot's text widths, and so every expected coordinate, the same from
    // run to run.
    style.logFont.lfFaceName = "Liberation Serif";
    return style;
}

Drawing Draw(const CResultTable& rows)
{
    QImage image(kPage, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RecordingCanvas canvas(painter);
    // The model keeps a pointer to rows, so rows must outlive the DrawModel call.
    ModelDrawing model{&rows, "C6H6", "C6H6", PlotStyle(), kSpectrumLeft};
    Drawing drawing;
    // DrawModel also fills drawing.scales, which emptyListDrawsNothing reads.
    DrawModel(canvas, kPage, kDpi, model, drawing.scales);
    painter.end();
    drawing.lines = canvas.lines;
    drawing.texts = canvas.texts;
    // An empty table records no texts or lines, so the guards leave a, b and the axis fields at 0
    // rather than indexing an empty vector.
    if (drawing.texts.size() >= 2) {
        // The first model line is drawn at (2a, b), so halving its x gives a: 58 / 2 = 29.
        drawing.a = drawing.texts[0].at.x() / 2;
        drawing.b = drawing.texts[0].at.y();
    }
    if (drawing.lines.size() >= 2) {
        // lines[1] is the mass axis starting at (X0, Y0), so its start gives Y0 (1155 on this
        // page).
        drawing.axisY = drawing.lines[1].from.y();
        // lines[0] is the intensity axis running up from Y0, so its end is the axis top (60 on
        // this page).
        drawing.axisTop = drawing.lines[0].to.y();
    }
    return drawing;
}

// Mass ticks hang down from the mass axis; peaks rise from it.
std::vector<DrawnLine> MassTicks(const Drawing& drawing)
{
    std::vector<DrawnLine> ticks;
    for (const DrawnLine& line : drawing.lines) {
        // A tick starts on the mass axis and runs to a larger y, that is, downward on the page.
        if (line.Vertical() && line.from.y() == drawing.axisY && line.to.y() > line.from.y()) {
            ticks.push_back(line);
        }
    }
    return ticks;
}

std::vector<DrawnLine> Peaks(const Drawing& drawing)
{
    std::vector<DrawnLine> peaks;
    // Starting at 2 skips both axes; the intensity axis also starts at Y0 and rises, so it would
    // otherwise be counted as a peak.
    for (std::size_t i = 2; i < drawing.lines.size(); ++i) {
        const DrawnLine& line = drawing.lines[i];
        if (line.Vertical() && line.from.y() == drawing.axisY && line.to.y() < line.from.y()) {
            peaks.push_back(line);
        }
    }
    return peaks;
}

CResultTable OneRow(const std::string& mz = "79.054775")
{
    // Four cells per row as MakeRows expects, with the m/z value in the second cell.
    return MakeRows({{"C6H6+H", mz, "100.000000", "*****"}});
}

CResultTable ThreeIons()
{
    // Two adducts, so the drawing holds two series in different pens; the clipboard test looks for
    // blue and red pixels among them.
    return MakeRows({{"C6H6+H", "79.054775", "100.000000", "*****"},
                     {"C6H6+H", "80.058130", "6.607512", "*"},
                     {"C6H6+Na", "101.036719", "100.000000", "*****"}});
}

// Counts only exact colour matches, so blended edge pixels of lines do not count.
int CountPixels(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

} // namespace

class ModelOutputTest : public QObject {
    Q_OBJECT

private slots:
    void pageLayoutOfOneRow();
    void massTicksThinByValue_data();
    void massTicksThinByValue();
    void emptyListDrawsNothing();
    void pictureOnTheClipboard();
    void emptyPictureIsStillAPicture();
    void printModelToPdf();
    void cancelledPrintDialogPrintsNothing();
    void printDialogIsHeldToPageOne();
    void printedPageKeepsTheScreenShape();
    void svgLabelsSitWhereThePngHasThem();
};

void ModelOutputTest::pageLayoutOfOneRow()
{
    // The fixed faces: Liberation Sans 13 pixels for the model lines (a = 29,
    // b = 15 for "dddd"), Liberation Serif 13 pixels for the plot (c = 25,
    // h = 15 for "dd", "100" 37 wide). Intensity labels end at a/2 + 37 = 51,
    // so X0 = max(a + c, 51 + c) = 76, B = 1170, Y0 = 1155 on the 1600 x 1200 page.
    QCOMPARE(QFontInfo(DefaultDeviceFont(kDpi)).family(), QStringLiteral("Liberation Sans"));
    // Both fonts must resolve to these faces, or every position compared below shifts.
    QCOMPARE(QFontInfo(CreatePrintFont(PlotStyle().logFont, kDpi)).family(), QStringLiteral("Liberation Serif"));
    // A mass of 500.5 gives the spectrum a start of x0 = 499 and N = 6 units.
    const Drawing drawing = Draw(OneRow("500.500000"));

    // The two model lines in the device's first font, at (2a, b) and (3a, 2b).
    QCOMPARE(drawing.texts[0].text, std::string("Quorvel Isotope Model for : C6H6"));
    QCOMPARE(drawing.texts[1].text, std::string("Formula : C6H6"));
    QCOMPARE(drawing.a, 29);
    QCOMPARE(drawing.b, 15);
    // (2a, b) = (58, 15) and (3a, 2b) = (87, 30).
    QCOMPARE(drawing.texts[0].at, QPoint(58, 15));
    QCOMPARE(drawing.texts[1].at, QPoint(87, 30));

    // Axes from (X0, Y0) up to 3b + h and right to W - a - c.
    QCOMPARE(drawing.lines[0].from, QPoint(76, 1155));
    // The axis top is 3b + h = 45 + 15 = 60.
    QCOMPARE(drawing.lines[0].to, QPoint(76, 60));
    QCOMPARE(drawing.lines[1].from, QPoint(76, 1155));
    // The right end is W - a - c = 1600 - 29 - 25 = 1546.
    QCOMPARE(drawing.lines[1].to, QPoint(1546, 1155));

    // N = 6 from x0 = 499: peaks start at O = X0 + c/2 = 88, xs = (1546 - 88) / 6 = 243;
    // the ticks 499 to 504 at (v - 498) x 243 + 88, down to B - h/2 = 1163, where the
    // labels' tops are.
    const std::vector<DrawnLine> ticks = MassTicks(drawing);
    const std::vector<int> tickX = {331, 574, 817, 1060, 1303, 1546};
    // Ticks come back in drawing order, left to right, so index i pairs with value 499 + i.
    QCOMPARE(ticks.size(), tickX.size());
    for (std::size_t i = 0; i < tickX.size(); ++i) {
        QCOMPARE(ticks[i].from, QPoint(tickX[i], 1155));
        QCOMPARE(ticks[i].to, QPoint(tickX[i], 1163));
        // Find returns the first text with this string, so a label must not appear twice for the
        // check to mean anything.
        const DrawnText* label = RecordingCanvas::Find(drawing.texts, std::to_string(499 + i));
        // 504's label (1528 to 1564) would run into "m/z" (about 1561 to 1581): left out.
        if (i + 1 == tickX.size()) {
            QVERIFY(label == nullptr);
            continue;
        }
        QVERIFY(label != nullptr);
        // The label is placed at the tick's x, with its top at the tick's lower end.
        QCOMPARE(label->at, QPoint(tickX[i], 1163));
    }
    // The peak 2.5 units right of O: trunc(695.5), up to the top of the axis.
    const std::vector<DrawnLine> peaks = Peaks(drawing);
    QCOMPARE(peaks.size(), std::size_t(1));
    // 88 + 2.5 x 243 = 695.5, truncated to 695.
    QCOMPARE(peaks[0].from, QPoint(695, 1155));
    QCOMPARE(peaks[0].to, QPoint(695, 60));
    // The stick is drawn in the first ion's default pen.
    QCOMPARE(peaks[0].color, ToQColor(IonPenDefault(kIon0)));

    // The mass label one line (h) above the peak, the adduct 2 pixels right of it.
    const DrawnText* mass = RecordingCanvas::Find(drawing.texts, "500.5000");
    QVERIFY(mass != nullptr);
    // The mass label's top is 60 - h = 60 - 15 = 45, with four decimals: 500.5 becomes "500.5000".
    QCOMPARE(mass->at, QPoint(695, 45));
    const DrawnText* adduct = RecordingCanvas::Find(drawing.texts, "C6H6+H");
    QVERIFY(adduct != nullptr);
    QCOMPARE(adduct->at, QPoint(697, 60));
    // Lime (1.37:1 on white) in the darker shade of it that reads 3:1 or better.
    const QColor lime = ToQColor(IonLabelDefault(kIon0));
    // The label must keep lime's hue: no red or blue at all.
    QCOMPARE(adduct->color.red(), 0);
    QCOMPARE(adduct->color.blue(), 0);
    // Its green must be darker than lime's but not below 0x80.
    QVERIFY(adduct->color.green() < lime.green() && adduct->color.green() >= 0x80);

    // Intensity labels ending at 51 (12, 25 and 37 pixels wide), tops at
    // trunc(Y0 - h/2 - j x 109); "m/z" centred at W - a with its top at B.
    const std::vector<std::pair<std::string, QPoint>> placed = {
        {"0", QPoint(39, 1148)}, {"50", QPoint(26, 603)}, {"100", QPoint(14, 58)}, {"m/z", QPoint(1571, 1170)}};
    // For example "100" is 37 wide, so its left is 51 - 37 = 14, and its top is 1148 - 10 x 109 =
    // 58.
    for (const auto& [text, at] : placed) {
        const DrawnText* label = RecordingCanvas::Find(drawing.texts, text);
        QVERIFY2(label != nullptr, text.c_str());
        QCOMPARE(label->at, at);
    }

    // Twenty minor and eleven major intensity ticks, all in the axis pen.
    int intensityTicks = 0;
    for (const DrawnLine& line : drawing.lines) {
        // An intensity tick is horizontal, starts at X0 on the intensity axis and runs left.
        if (line.Horizontal() && line.from.x() == drawing.lines[0].from.x() && line.to.x() < line.from.x()) {
            ++intensityTicks;
            QCOMPARE(line.color, ToQColor(IonPenDefault(kIon4)));
        }
    }
    // 20 minor + 11 major = 31.
    QCOMPARE(intensityTicks, 31);
}

// Each row sets the second m/z, and so N, the span of the spectrum; labels must then thin to every
// value, every second, every tenth or every twentieth value.
void ModelOutputTest::massTicksThinByValue_data()
{
    QTest::addColumn<QString>("lastMz");
    QTest::addColumn<QList<int>>("ticks");
    // Labels are flattened to "text@x" so one QCOMPARE checks both order and position.
    QTest::addColumn<QStringList>("labels"); // text@x
    // The first row at 100.5: x0 = 99, and O = X0 + c/2 = 88. A tick stands at
    // trunc((v - 98) x xs + 88) with xs = 1458 / N; a label of three digits
    // (36 or 37 pixels) needs 4 pixels clear of the last one drawn and of "m/z"
    // (centred at 1571, from about 1561).
    // xs = 72.9: 99 at trunc(160.9), 118 at 1546, whose label would touch "m/z".
    QTest::newRow("N = 20: every value") << "114.500000"
                                         << QList<int>{160, 233, 306,  379,  452,  525,  598,  671,  744,  817,
                                                       889, 962, 1035, 1108, 1181, 1254, 1327, 1400, 1473, 1546}
                                         << QStringList{"99@160",   "100@233",  "101@306",  "102@379",  "103@452",
                                                        "104@525",  "105@598",  "106@671",  "107@744",  "108@817",
                                                        "109@889",  "110@962",  "111@1035", "112@1108", "113@1181",
                                                        "114@1254", "115@1327", "116@1400", "117@1473"};
    // xs = 1458 / 21 = 69.43: 100 at trunc(2 x 69.43 + 88) = 226, 118 at trunc(20 x 69.43 + 88) =
    // 1476.
    QTest::newRow("N = 21: even values") << "115.500000"
                                         << QList<int>{226, 365, 504, 643, 782, 921, 1060, 1198, 1337, 1476}
                                         << QStringList{"100@226", "102@365",  "104@504",  "106@643",  "108@782",
                                                        "110@921", "112@1060", "114@1198", "116@1337", "118@1476"};
    // xs = 14.58: 100 at trunc(117.2); two ticks (58.3) apart for each label.
    QTest::newRow("N = 100: even values")
        << "194.500000" << QList<int>{117,  146,  175,  204,  233,  262,  292,  321,  350,  379,  408,  437,  467,
                                      496,  525,  554,  583,  612,  642,  671,  700,  729,  758,  787,  817,  846,
                                      875,  904,  933,  962,  991,  1021, 1050, 1079, 1108, 1137, 1166, 1196, 1225,
                                      1254, 1283, 1312, 1341, 1371, 1400, 1429, 1458, 1487, 1516, 1546}
        << QStringList{"100@117",  "104@175",  "108@233",  "112@292",  "116@350",  "120@408",  "124@467",
                       "128@525",  "132@583",  "136@642",  "140@700",  "144@758",  "148@817",  "152@875",
                       "156@933",  "160@991",  "164@1050", "168@1108", "172@1166", "176@1225", "180@1283",
                       "184@1341", "188@1400", "192@1458", "196@1516"};
    // xs = 1458 / 101 = 14.44: 100 at trunc(116.9) = 116 and 190 at trunc(1416.1) = 1416, ten
    // ticks (144) apart per label.
    QTest::newRow("N = 101: multiples of 10")
        << "195.500000" << QList<int>{116, 261, 405, 549, 694, 838, 983, 1127, 1271, 1416}
        << QStringList{"100@116", "110@261", "120@405",  "130@549",  "140@694",
                       "150@838", "160@983", "170@1127", "180@1271", "190@1416"};
    // xs = 7.29: 100 at trunc(102.6) = 102; a label every ten ticks is 72.9 pixels apart, room
    // enough for three digits.
    QTest::newRow("N = 200: multiples of 10")
        << "294.500000" << QList<int>{102, 175, 248, 321,  394,  467,  539,  612,  685,  758,
                                      831, 904, 977, 1050, 1123, 1196, 1268, 1341, 1414, 1487}
        << QStringList{"100@102",  "110@175",  "120@248",  "130@321",  "140@394",  "150@467", "160@539",
                       "170@612",  "180@685",  "190@758",  "200@831",  "210@904",  "220@977", "230@1050",
                       "240@1123", "250@1196", "260@1268", "270@1341", "280@1414", "290@1487"};
    // xs = 7.25: 100 at trunc(102.8), right of the axis at X0 = 76.
    QTest::newRow("N = 201: multiples of 20")
        << "295.500000" << QList<int>{102, 247, 392, 537, 682, 827, 972, 1118, 1263, 1408}
        << QStringList{"100@102", "120@247", "140@392",  "160@537",  "180@682",
                       "200@827", "220@972", "240@1118", "260@1263", "280@1408"};
}

void ModelOutputTest::massTicksThinByValue()
{
    QFETCH(QString, lastMz);
    QFETCH(QList<int>, ticks);
    QFETCH(QStringList, labels);
    const CResultTable rows =
        MakeRows({{"C6H6+H", "100.500000", "100.000000", "*"}, {"C6H6+H", lastMz.toStdString(), "3.0", "*"}});
    const Drawing drawing = Draw(rows);
    QList<int> drawn;
    for (const DrawnLine& tick : MassTicks(drawing)) {
        // Whatever N is, every tick ends at B - h/2 = 1163.
        QCOMPARE(tick.to.y(), 1163);
        drawn.push_back(tick.from.x());
    }
    QCOMPARE(drawn, ticks);
    QStringList written;
    for (const DrawnText& text : drawing.texts) {
        // Digits only: this drops "m/z" and the four-decimal mass labels, which hold a dot.
        const bool isNumber = !text.text.empty() && text.text.find_first_not_of("0123456789") == std::string::npos;
        // Only text below Y0 counts, which drops the intensity labels such as "0" with its top at
        // 1148.
        if (isNumber && text.at.y() > 1155) {
            QCOMPARE(text.at.y(), 1163);
            written.push_back(QStringLiteral("%1@%2").arg(QString::fromStdString(text.text)).arg(text.at.x()));
        }
    }
    QCOMPARE(written, labels);
}

void ModelOutputTest::emptyListDrawsNothing()
{
    // An empty table must draw neither axes nor any text.
    const Drawing drawing = Draw(CResultTable());
    QVERIFY(drawing.lines.empty());
    QVERIFY(drawing.texts.empty());
    // Without rows no X scale is set, so it reads 0.
    QCOMPARE(drawing.scales.m_dScaleX, 0.0);
}

void ModelOutputTest::pictureOnTheClipboard()
{
    const CResultTable rows = ThreeIons();
    const ModelDrawing model{&rows, "C6H6", "C6H6", SpectrumStyle(), kSpectrumLeft};
    SpectrumScales scales;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Plain text is put there first, so the later !hasText check shows the copy replaced the
    // clipboard's contents.
    clipboard->setText(QStringLiteral("before"));
    CopyModelPicture(*clipboard, model, kPage, kDpi, scales);
    // Copying also computes the scales, as a screen drawing does.
    QVERIFY(scales.m_dScaleX > 0.0);

    const QMimeData* data = clipboard->mimeData();
    QVERIFY(data != nullptr);
    QVERIFY(!data->hasText());
    // Both formats must come from the same mime data.
    const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
    const QByteArray png = data->data(QStringLiteral("image/png"));

    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QVERIFY(svg.contains("Quorvel Isotope Model for : C6H6"));
    // The angle brackets make sure the mass stands as a whole text node, rounded to four decimals:
    // 79.054775 becomes 79.0548.
    QVERIFY(svg.contains(">79.0548<"));
    QVERIFY(svg.contains(">C6H6+Na<"));

    const QImage image = QImage::fromData(png, "PNG");
    QVERIFY(!image.isNull());
    // Cut to what was drawn: smaller than the page, holding the blue and red sticks.
    QVERIFY(image.width() < kPage.width() && image.height() < kPage.height());
    QVERIFY(image.width() > kPage.width() / 2 && image.height() > kPage.height() / 2);
    QVERIFY(CountPixels(image, QColor(0, 0, 255)) > 100);
    QVERIFY(CountPixels(image, QColor(255, 0, 0)) > 100);

    // The vector picture is the same picture, at the same size.
    QCOMPARE(renderer.viewBox().size(), image.size());
    QImage rendered(image.size(), QImage::Format_RGB32);
    // The SVG is rendered onto white so its undrawn pixels match the PNG's background.
    rendered.fill(Qt::white);
    QPainter painter(&rendered);
    renderer.render(&painter);
    painter.end();
    QVERIFY(CountPixels(rendered, QColor(0, 0, 255)) > 100);
    QVERIFY(CountPixels(rendered, QColor(255, 0, 0)) > 100);
}

void ModelOutputTest::emptyPictureIsStillAPicture()
{
    const CResultTable rows;
    const ModelDrawing model{&rows, "", "", SpectrumStyle(), kSpectrumLeft};
    SpectrumScales scales;
    const ModelPicture picture = RenderModelPicture(model, kPage, kDpi, scales);
    // Nothing is drawn, so the size is empty, yet both payloads must still decode.
    QVERIFY(picture.size.isEmpty());
    QVERIFY(QSvgRenderer(picture.svg).isValid());
    QVERIFY(!QImage::fromData(picture.png, "PNG").isNull());
}

void ModelOutputTest::printModelToPdf()
{
    // PdfText and PdfInfo need pdftotext and pdfinfo; without them the test is skipped rather than
    // failed.
    if (!HavePopplerTools()) {
        QSKIP("poppler-utils are not installed");
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("model.pdf"));
    const CResultTable rows = ThreeIons();
    const ModelDrawing model{&rows, "C6H6", "C6H6", SpectrumStyle(), kSpectrumLeft};
    // Scales start at 1.0 so that their replacement by the page's much larger scales shows.
    SpectrumScales scales{1.0, 1.0};
    QPrinter printer(QPrinter::HighResolution);
    int dialogs = 0;
    // The callback stands in for the print dialog: it points the chosen printer at the PDF file
    // and accepts. The counter checks that it is asked exactly once.
    const bool printed = PrintModel(printer, nullptr, model, scales, [&](QPrinter& chosen, QWidget*) {
        ++dialogs;
        chosen.setOutputFormat(QPrinter::PdfFormat);
        chosen.setOutputFileName(path);
        return true;
    });
    QVERIFY(printed);
    QCOMPARE(dialogs, 1);
    QCOMPARE(PdfPageCount(path), 1);
    const QString text = PdfText(path);
    for (const char* expected :
         {"Quorvel Isotope Model for : C6H6", "Formula : C6H6", "79.0548", "101.0367", "C6H6+H", "C6H6+Na", "m/z"}) {
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
    }
    // The page's scales replace the screen's: 1200 dots per inch across the paper.
    QVERIFY(scales.m_dScaleX > 100.0);
    QVERIFY(scales.m_dScaleY > 50.0);
    // pdfinfo prints the document's Title on its own line; it must read "test".
    QVERIFY(PdfInfo(path).contains(QRegularExpression(QStringLiteral("Title:\\s+test\\n"))));
}

void ModelOutputTest::cancelledPrintDialogPrintsNothing()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("model.pdf"));
    const CResultTable rows = ThreeIons();
    const ModelDrawing model{&rows, "C6H6", "C6H6", SpectrumStyle(), kSpectrumLeft};
    SpectrumScales scales{1.5, 2.5};
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // A refused dialog must return false, create no file and leave the scales as they were (1.5,
    // 2.5).
    QVERIFY(!PrintModel(printer, nullptr, model, scales, [](QPrinter&, QWidget*) { return false; }));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(scales.m_dScaleX, 1.5);
    QCOMPARE(scales.m_dScaleY, 2.5);
}

void ModelOutputTest::printDialogIsHeldToPageOne()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("model.pdf"));
    const CResultTable rows = ThreeIons();
    const ModelDrawing model{&rows, "C6H6", "C6H6", SpectrumStyle(), kSpectrumLeft};
    SpectrumScales scales;
    QPrinter printer(QPrinter::HighResolution);
    QList<int> pages;
    bool pageRange = false;
    // The runner takes the place of running the dialog: it records the page limits and the
    // page-range option, sends output to PDF and reports the dialog as accepted.
    const DialogRunner runner = [&](QDialog& dialog) {
        // The reference cast throws std::bad_cast if RunModelPrintDialog hands over anything but a
        // QPrintDialog.
        auto& print = dynamic_cast<QPrintDialog&>(dialog);
        pages = {print.minPage(), print.maxPage(), print.fromPage(), print.toPage()};
        pageRange = print.testOption(QAbstractPrintDialog::PrintPageRange);
        print.printer()->setOutputFormat(QPrinter::PdfFormat);
        print.printer()->setOutputFileName(path);
        return int(QDialog::Accepted);
    };
    QVERIFY(PrintModel(printer, nullptr, model, scales,
                       [&](QPrinter& chosen, QWidget* parent) { return RunModelPrintDialog(chosen, parent, runner); }));
    // The order is min, max, from, to, so one page may be chosen and nothing else.
    QCOMPARE(pages, (QList<int>{1, 1, 1, 1}));
    QVERIFY(pageRange);
    QVERIFY(QFileInfo(path).size() > 0);
}

void ModelOutputTest::printedPageKeepsTheScreenShape()
{
    const CResultTable rows = ThreeIons();
    SpectrumStyle style;
    style.lineThickness = 2;
    const ModelDrawing model{&rows, "C6H6", "C6H6", style, kSpectrumLeft};

    // The labels as the screen draws them.
    QImage screen(kPage, QImage::Format_RGB32);
    QPainter screenPainter(&screen);
    RecordingCanvas screenCanvas(screenPainter);
    screenCanvas.SelectFont(CreateFontIndirect(style.logFont));
    const QSize onScreen = screenCanvas.GetTextExtent("C6H6+Na");
    screenPainter.end();

    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    // At 1200 dpi the printed text is 1200 / 96 = 12.5 times the screen's height, which the "8
    // times" check leaves room for.
    printer.setResolution(1200);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("model.pdf")));
    QPainter painter(&printer);
    RecordingCanvas canvas(painter);
    SpectrumScales scales;
    const int dpi = printer.logicalDpiY();
    QCOMPARE(dpi, 1200);
    // The page size is the printer's in device pixels, so DrawModel lays out at paper resolution.
    DrawModel(canvas, QSize(printer.width(), printer.height()), dpi, model, scales);
    painter.end();

    const DrawnText* label = RecordingCanvas::Find(canvas.texts, "C6H6+Na");
    QVERIFY(label != nullptr);
    // Taller by the resolution, and wider in the same proportion.
    const double screenShape = double(onScreen.width()) / onScreen.height();
    const double pageShape = double(label->extent.width()) / label->extent.height();
    QVERIFY2(label->extent.height() > onScreen.height() * 8, qPrintable(QString::number(label->extent.height())));
    // The width-to-height ratio may differ from the screen's by less than 25 percent.
    QVERIFY2(std::abs(pageShape / screenShape - 1.0) < 0.25,
             qPrintable(QStringLiteral("page %1, screen %2").arg(pageShape).arg(screenShape)));

    // Every line at least as wide on paper as 2 screen pixels are.
    const int least = 2 * dpi / PrimaryScreenDpiY();
    QVERIFY(!canvas.lines.empty());
    for (const DrawnLine& line : canvas.lines) {
        QVERIFY2(line.width >= least, qPrintable(QString::number(line.width)));
    }
}

// Columns and rows that hold a strongly green pixel (the labels of the H+ series).
QRect GreenBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Strong green with little red and blue, which picks out the darkened lime labels of
            // the first series and not black text or blue and red sticks.
            if (c.green() > 160 && c.red() < 120 && c.blue() < 120) {
                // Uniting with the default empty QRect starts the box at the first green pixel;
                // with none found the result stays empty.
                bounds = bounds.united(QRect(x, y, 1, 1));
            }
        }
    }
    return bounds;
}

void ModelOutputTest::svgLabelsSitWhereThePngHasThem()
{
    const CResultTable rows = ThreeIons();
    const ModelDrawing model{&rows, "C6H6", "C6H6", SpectrumStyle(), kSpectrumLeft};
    SpectrumScales scales;
    const ModelPicture picture = RenderModelPicture(model, kPage, kDpi, scales);
    // Converted to RGB32 so both images are read in the same format as the white-filled SVG
    // render.
    const QImage png = QImage::fromData(picture.png, "PNG").convertToFormat(QImage::Format_RGB32);
    QImage svg(png.size(), QImage::Format_RGB32);
    svg.fill(Qt::white);
    QPainter painter(&svg);
    QSvgRenderer(picture.svg).render(&painter);
    painter.end();

    // The green mass and adduct labels of C6H6+H cover the same columns in both.
    const QRect inPng = GreenBounds(png);
    const QRect inSvg = GreenBounds(svg);
    // Guards against both boxes being empty, which would pass the position checks trivially.
    QVERIFY(inPng.width() > 50);
    const QString both = QStringLiteral("png %1..%2, svg %3..%4")
                             .arg(inPng.left())
                             .arg(inPng.right())
                             .arg(inSvg.left())
                             .arg(inSvg.right());
    // A 2 pixel tolerance on each edge allows for small differences between the PNG and the SVG
    // renderer.
    QVERIFY2(std::abs(inPng.left() - inSvg.left()) <= 2, qPrintable(both));
    QVERIFY2(std::abs(inPng.right() - inSvg.right()) <= 2, qPrintable(both));
    QVERIFY2(std::abs(inPng.top() - inSvg.top()) <= 2 && std::abs(inPng.bottom() - inSvg.bottom()) <= 2,
             qPrintable(both));
}

// Expands to main, which sets up the test environment before creating QApplication.
QUORVEL_OUTPUT_TEST_MAIN(ModelOutputTest)
#include "model_output_test.moc"
