#include "output/model_drawing.h"
#include "output/model_picture.h"
#include "output/model_print.h"
#include "output/screen_dpi.h"
#include "tests/output/output_testing.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

constexpr QSize kPage(1600, 1200);
constexpr int kDpi = 96;
constexpr int kSpectrumLeft = 5;

struct Drawing {
    std::vector<DrawnLine> lines;
    std::vector<DrawnText> texts;
    SpectrumScales scales;
    int a = 0; // "dddd" in the device's first font
    int b = 0;
    int axisY = 0; // Y0
    int axisTop = 0;
};

Drawing Draw(const CResultTable& rows)
{
    QImage image(kPage, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RecordingCanvas canvas(painter);
    ModelDrawing model{&rows, "C6H6", "C6H6", SpectrumStyle(), kSpectrumLeft};
    Drawing drawing;
    DrawModel(canvas, kPage, kDpi, model, drawing.scales);
    painter.end();
    drawing.lines = canvas.lines;
    drawing.texts = canvas.texts;
    if (drawing.texts.size() >= 2) {
        drawing.a = drawing.texts[0].at.x() / 2;
        drawing.b = drawing.texts[0].at.y();
    }
    if (drawing.lines.size() >= 2) {
        drawing.axisY = drawing.lines[1].from.y();
        drawing.axisTop = drawing.lines[0].to.y();
    }
    return drawing;
}

// Mass ticks hang down from the mass axis; peaks rise from it.
std::vector<DrawnLine> MassTicks(const Drawing& drawing)
{
    std::vector<DrawnLine> ticks;
    for (const DrawnLine& line : drawing.lines) {
        if (line.Vertical() && line.from.y() == drawing.axisY && line.to.y() > line.from.y()) {
            ticks.push_back(line);
        }
    }
    return ticks;
}

std::vector<DrawnLine> Peaks(const Drawing& drawing)
{
    std::vector<DrawnLine> peaks;
    for (std::size_t i = 2; i < drawing.lines.size(); ++i) {
        const DrawnLine& line = drawing.lines[i];
        if (line.Vertical() && line.from.y() == drawing.axisY && line.to.y() < line.from.y()) {
            peaks.push_back(line);
        }
    }
    return peaks;
}

int MassX(const Drawing& drawing, double mz, int x0)
{
    return static_cast<int>(static_cast<float>((mz - x0 + 1) * drawing.scales.m_dScaleX + kSpectrumLeft + drawing.a));
}

CResultTable OneRow(const std::string& mz = "79.054775")
{
    return MakeRows({{"C6H6+H", mz, "100.000000", "*****"}});
}

CResultTable ThreeIons()
{
    return MakeRows({{"C6H6+H", "79.054775", "100.000000", "*****"},
                     {"C6H6+H", "80.058130", "6.607512", "*"},
                     {"C6H6+Na", "101.036719", "100.000000", "*****"}});
}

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
    const Drawing drawing = Draw(OneRow("500.500000"));

    // The two model lines in the device's first font, at (2a, b) and (3a, 2b).
    QCOMPARE(drawing.texts[0].text, std::string("Quorvel Isotope Model for : C6H6"));
    QCOMPARE(drawing.texts[1].text, std::string("Formula : C6H6"));
    const QSize dddd = QFontMetrics(DefaultDeviceFont(kDpi)).size(0, QStringLiteral("dddd"));
    QCOMPARE(drawing.a, dddd.width());
    QCOMPARE(drawing.b, dddd.height());
    QCOMPARE(drawing.texts[1].at, QPoint(3 * drawing.a, 2 * drawing.b));

    // N = 6 from x0 = 499: ticks and labels 499 to 504; the peak 2.5 units right of O.
    const std::vector<DrawnLine> ticks = MassTicks(drawing);
    QCOMPARE(ticks.size(), std::size_t(6));
    for (int v = 499; v <= 504; ++v) {
        const int x = MassX(drawing, v, 499);
        QCOMPARE(ticks[static_cast<std::size_t>(v - 499)].from.x(), x);
        const DrawnText* label = RecordingCanvas::Find(drawing.texts, std::to_string(v));
        QVERIFY(label != nullptr);
        QCOMPARE(label->at.x(), x);
    }
    const std::vector<DrawnLine> peaks = Peaks(drawing);
    QCOMPARE(peaks.size(), std::size_t(1));
    QCOMPARE(peaks[0].from.x(), MassX(drawing, 500.5, 499));
    QCOMPARE(peaks[0].from.x(),
             static_cast<int>(static_cast<float>(2.5 * drawing.scales.m_dScaleX + kSpectrumLeft + drawing.a)));
    // A 100 % peak reaches the top of the intensity axis.
    QCOMPARE(peaks[0].to.y(), drawing.axisTop);
    QCOMPARE(peaks[0].color, ToQColor(IonPenDefault(kIon0)));

    const DrawnText* mass = RecordingCanvas::Find(drawing.texts, "500.5000");
    QVERIFY(mass != nullptr);
    QCOMPARE(mass->at, QPoint(peaks[0].from.x(), drawing.axisTop - mass->extent.height()));
    const DrawnText* adduct = RecordingCanvas::Find(drawing.texts, "C6H6+H");
    QVERIFY(adduct != nullptr);
    QCOMPARE(adduct->at, QPoint(peaks[0].from.x() + 2, drawing.axisTop));
    QCOMPARE(adduct->color, ToQColor(IonLabelDefault(kIon0)));

    // Twenty minor and eleven major intensity ticks, all in the axis pen.
    int intensityTicks = 0;
    for (const DrawnLine& line : drawing.lines) {
        if (line.Horizontal() && line.from.x() == drawing.lines[0].from.x() && line.to.x() < line.from.x()) {
            ++intensityTicks;
            QCOMPARE(line.color, ToQColor(IonPenDefault(kIon4)));
        }
    }
    QCOMPARE(intensityTicks, 31);
    for (const char* label : {"0", "50", "100", "m/z"}) {
        QVERIFY(RecordingCanvas::Find(drawing.texts, label) != nullptr);
    }
}

void ModelOutputTest::massTicksThinByValue_data()
{
    QTest::addColumn<QString>("lastMz");
    QTest::addColumn<int>("step");
    // The first row at 100.5: x0 = 99.
    QTest::newRow("N = 20: every value") << "114.500000" << 1;
    QTest::newRow("N = 21: even values") << "115.500000" << 2;
    QTest::newRow("N = 100: even values") << "194.500000" << 2;
    QTest::newRow("N = 101: multiples of 10") << "195.500000" << 10;
    QTest::newRow("N = 200: multiples of 10") << "294.500000" << 10;
    QTest::newRow("N = 201: multiples of 20") << "295.500000" << 20;
}

void ModelOutputTest::massTicksThinByValue()
{
    QFETCH(QString, lastMz);
    QFETCH(int, step);
    const CResultTable rows =
        MakeRows({{"C6H6+H", "100.500000", "100.000000", "*"}, {"C6H6+H", lastMz.toStdString(), "3.0", "*"}});
    const Drawing drawing = Draw(rows);
    const int count = std::stoi(lastMz.toStdString()) - 100 + 6;
    std::vector<int> expected;
    for (int v = 99; v < 99 + count; ++v) {
        if (v % step == 0) {
            expected.push_back(MassX(drawing, v, 99));
        }
    }
    std::vector<int> drawn;
    for (const DrawnLine& tick : MassTicks(drawing)) {
        drawn.push_back(tick.from.x());
    }
    QCOMPARE(drawn, expected);
    // Labels stand only at drawn ticks.
    for (const DrawnText& text : drawing.texts) {
        bool isNumber = !text.text.empty() && text.text.find_first_not_of("0123456789") == std::string::npos;
        if (isNumber && text.at.y() > drawing.axisY) {
            QVERIFY(std::stoi(text.text) % step == 0);
            QVERIFY(std::find(expected.begin(), expected.end(), text.at.x()) != expected.end());
        }
    }
}

void ModelOutputTest::emptyListDrawsNothing()
{
    const Drawing drawing = Draw(CResultTable());
    QVERIFY(drawing.lines.empty());
    QVERIFY(drawing.texts.empty());
    QCOMPARE(drawing.scales.m_dScaleX, 0.0);
}

void ModelOutputTest::pictureOnTheClipboard()
{
    const CResultTable rows = ThreeIons();
    const ModelDrawing model{&rows, "C6H6", "C6H6", SpectrumStyle(), kSpectrumLeft};
    SpectrumScales scales;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    CopyModelPicture(*clipboard, model, kPage, kDpi, scales);
    QVERIFY(scales.m_dScaleX > 0.0);

    const QMimeData* data = clipboard->mimeData();
    QVERIFY(data != nullptr);
    QVERIFY(!data->hasText());
    const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
    const QByteArray png = data->data(QStringLiteral("image/png"));

    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QVERIFY(svg.contains("Quorvel Isotope Model for : C6H6"));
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
    QVERIFY(picture.size.isEmpty());
    QVERIFY(QSvgRenderer(picture.svg).isValid());
    QVERIFY(!QImage::fromData(picture.png, "PNG").isNull());
}

void ModelOutputTest::printModelToPdf()
{
    if (!HavePopplerTools()) {
        QSKIP("poppler-utils are not installed");
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("model.pdf"));
    const CResultTable rows = ThreeIons();
    const ModelDrawing model{&rows, "C6H6", "C6H6", SpectrumStyle(), kSpectrumLeft};
    SpectrumScales scales{1.0, 1.0};
    QPrinter printer(QPrinter::HighResolution);
    int dialogs = 0;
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
    const DialogRunner runner = [&](QDialog& dialog) {
        auto& print = dynamic_cast<QPrintDialog&>(dialog);
        pages = {print.minPage(), print.maxPage(), print.fromPage(), print.toPage()};
        pageRange = print.testOption(QAbstractPrintDialog::PrintPageRange);
        print.printer()->setOutputFormat(QPrinter::PdfFormat);
        print.printer()->setOutputFileName(path);
        return int(QDialog::Accepted);
    };
    QVERIFY(PrintModel(printer, nullptr, model, scales,
                       [&](QPrinter& chosen, QWidget* parent) { return RunModelPrintDialog(chosen, parent, runner); }));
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
    printer.setResolution(1200);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("model.pdf")));
    QPainter painter(&printer);
    RecordingCanvas canvas(painter);
    SpectrumScales scales;
    const int dpi = printer.logicalDpiY();
    QCOMPARE(dpi, 1200);
    DrawModel(canvas, QSize(printer.width(), printer.height()), dpi, model, scales);
    painter.end();

    const DrawnText* label = RecordingCanvas::Find(canvas.texts, "C6H6+Na");
    QVERIFY(label != nullptr);
    // Taller by the resolution, and wider in the same proportion.
    const double screenShape = double(onScreen.width()) / onScreen.height();
    const double pageShape = double(label->extent.width()) / label->extent.height();
    QVERIFY2(label->extent.height() > onScreen.height() * 8, qPrintable(QString::number(label->extent.height())));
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
            if (c.green() > 160 && c.red() < 120 && c.blue() < 120) {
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
    const QImage png = QImage::fromData(picture.png, "PNG").convertToFormat(QImage::Format_RGB32);
    QImage svg(png.size(), QImage::Format_RGB32);
    svg.fill(Qt::white);
    QPainter painter(&svg);
    QSvgRenderer(picture.svg).render(&painter);
    painter.end();

    // The green mass and adduct labels of C6H6+H cover the same columns in both.
    const QRect inPng = GreenBounds(png);
    const QRect inSvg = GreenBounds(svg);
    QVERIFY(inPng.width() > 50);
    const QString both = QStringLiteral("png %1..%2, svg %3..%4")
                             .arg(inPng.left())
                             .arg(inPng.right())
                             .arg(inSvg.left())
                             .arg(inSvg.right());
    QVERIFY2(std::abs(inPng.left() - inSvg.left()) <= 2, qPrintable(both));
    QVERIFY2(std::abs(inPng.right() - inSvg.right()) <= 2, qPrintable(both));
    QVERIFY2(std::abs(inPng.top() - inSvg.top()) <= 2 && std::abs(inPng.bottom() - inSvg.bottom()) <= 2,
             qPrintable(both));
}

QUORVEL_OUTPUT_TEST_MAIN(ModelOutputTest)
#include "model_output_test.moc"
