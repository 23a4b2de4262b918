#include "output/spectrum_view.h"

#include "chem/model.h"
#include "output/model_drawing.h"
#include "tests/output/output_testing.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <map>
#include <string>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// The frame that the one-row figures below assume. In the default label face
// (Liberation Serif, height 10, width 10) "100" is 26 pixels wide: the intensity
// axis stands 2 + 26 + 2 + 7 = 37 pixels in, at x = 42. The whole run's N steps
// end 8 pixels left of the right edge: 605 - 8 - 42 = 555 pixels over N = 6
// give 92.5 pixels per m/z unit; 260 of intensity give 2.6 per percent.
constexpr SpectrumRect kFrame{5, 300, 605, 600};
constexpr SpectrumRect kWideFrame{5, 300, 2005, 600};
constexpr int kOrigin = 42;

struct Drawing {
    QImage image;
    std::vector<DrawnLine> lines;
    std::vector<DrawnText> texts;
};

Drawing Draw(const CResultTable& rows, const SpectrumRect& frame, SpectrumScales& scales,
             const SpectrumStyle& style = SpectrumStyle())
{
    Drawing drawing;
    drawing.image = QImage(frame.right + 20, frame.bottom + 20, QImage::Format_RGB32);
    drawing.image.fill(Qt::white);
    QPainter painter(&drawing.image);
    RecordingCanvas canvas(painter);
    PaintSpectrum(canvas, frame, rows, style, scales);
    painter.end();
    drawing.lines = canvas.lines;
    drawing.texts = canvas.texts;
    return drawing;
}

// Mass ticks: short lines down from the mass axis.
std::vector<DrawnLine> MassTicks(const Drawing& drawing, const SpectrumRect& frame)
{
    std::vector<DrawnLine> ticks;
    for (const DrawnLine& line : drawing.lines) {
        if (line.Vertical() && line.from.y() == frame.bottom - 22 && line.to.y() == frame.bottom - 15) {
            ticks.push_back(line);
        }
    }
    return ticks;
}

// A peak: a line up from the mass axis.
std::vector<DrawnLine> Peaks(const Drawing& drawing, const SpectrumRect& frame)
{
    std::vector<DrawnLine> peaks;
    for (const DrawnLine& line : drawing.lines) {
        if (line.Vertical() && line.from.y() == frame.bottom - 22 && line.to.y() < line.from.y() &&
            line.from.x() != kOrigin) {
            peaks.push_back(line);
        }
    }
    return peaks;
}

// Two rows whose integer m/z give the range count N, the first at 253.1.
CResultTable RangeRows(int count)
{
    const std::string last = std::to_string(253 + count - 6) + ".100000";
    return MakeRows({{"C6H6+H", "253.100000", "100.000000", "*"}, {"C6H6+H", last, "1.000000", "*"}});
}

QColor Rgb(ColorRef color)
{
    return ToQColor(color);
}

using InsulinModel = CModel;

} // namespace

class SpectrumViewTest : public QObject {
    Q_OBJECT

private slots:
    void oneRowPeakAxesAndLabels();
    void labelColoursComeFromTheProfileReader();
    void colourClassOfAdductLabels_data();
    void colourClassOfAdductLabels();
    void peakPenFollowsColourClass();
    void overlappingBasePeakLabelsDrop_data();
    void overlappingBasePeakLabelsDrop();
    void largeRangesThinTheMassTicks_data();
    void largeRangesThinTheMassTicks();
    void tickLabelsKeepTheirDistance_data();
    void tickLabelsKeepTheirDistance();
    void anyRowOrderSpansAllMasses_data();
    void anyRowOrderSpansAllMasses();
    void emptyListDrawsNothing();
    void manyChargeStatesKeepLabelsApart_data();
    void manyChargeStatesKeepLabelsApart();
};

void SpectrumViewTest::oneRowPeakAxesAndLabels()
{
    const CResultTable rows = MakeRows({{"C6H6+H", "79.054775", "100.000000", "******"}});
    SpectrumScales scales;
    const Drawing drawing = Draw(rows, kFrame, scales);

    QCOMPARE(scales.m_dScaleX, 92.5);
    QCOMPARE(scales.m_dScaleY, 2.6);

    // Peak at 42 + 1.054775 x 92.5 = 139.6, from the axis up to T + 18.
    const std::vector<DrawnLine> peaks = Peaks(drawing, kFrame);
    QCOMPARE(peaks.size(), std::size_t(1));
    QCOMPARE(peaks[0].from, QPoint(139, 578));
    QCOMPARE(peaks[0].to, QPoint(139, 318));
    QCOMPARE(peaks[0].color, Rgb(0xFF0000));
    // The pixels: a 2-pixel blue stick at x = 139, nothing beside it.
    const QColor blue(0, 0, 255);
    for (const int y : {330, 450, 576}) {
        QCOMPARE(drawing.image.pixelColor(139, y), blue);
        QCOMPARE(drawing.image.pixelColor(138, y), blue);
        QCOMPARE(drawing.image.pixelColor(136, y), QColor(Qt::white));
        QCOMPARE(drawing.image.pixelColor(141, y), QColor(Qt::white));
    }

    // Ticks 78 to 83 at 92.5-pixel steps, the last at R - 8 - scale.
    const std::vector<DrawnLine> ticks = MassTicks(drawing, kFrame);
    QCOMPARE(ticks.size(), std::size_t(6));
    QCOMPARE(ticks.front().from.x(), 42);
    QCOMPARE(ticks.back().from.x(), 504); // 605 - 8 - 92.5
    const std::vector<std::string> tickLabels = {"78", "79", "80", "81", "82", "83"};
    QCOMPARE(RecordingCanvas::TextsAt(drawing.texts, 600 - 17), tickLabels);

    const std::vector<std::string> intensityLabels = {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"};
    // Whole, right of the frame's edge, each ending 2 pixels left of its 7-pixel tick (42 - 9 = 33).
    std::vector<std::string> left;
    for (const DrawnText& text : drawing.texts) {
        if (text.align == CGdiCanvas::kLeftTop && text.at.x() + text.extent.width() == 33) {
            QVERIFY(text.at.x() >= kFrame.left);
            left.push_back(text.text);
        }
    }
    QCOMPARE(left, intensityLabels);

    // Base-peak labels: mass above the peak, adduct to its right, both in the
    // label colour of the H+ class (green while the profile has none), darkened
    // to read on white: lime itself reads 1.37:1 there.
    const DrawnText* mass = RecordingCanvas::Find(drawing.texts, "79.0548");
    QVERIFY(mass != nullptr);
    QCOMPARE(mass->at, QPoint(139, 318 - 14));
    QCOMPARE(mass->align, CGdiCanvas::kCenterTop);
    QVERIFY(mass->color.red() == 0 && mass->color.blue() == 0);
    QVERIFY(mass->color.green() >= 0x80 && mass->color.green() < 0xFF);
    const DrawnText* adduct = RecordingCanvas::Find(drawing.texts, "C6H6+H");
    QVERIFY(adduct != nullptr);
    QCOMPARE(adduct->at, QPoint(141, 318));
    QCOMPARE(adduct->align, CGdiCanvas::kLeftTop);
    QCOMPARE(adduct->color, mass->color);

    const DrawnText* axisName = RecordingCanvas::Find(drawing.texts, "m/z");
    QVERIFY(axisName != nullptr);
    QCOMPARE(axisName->color, QColor(Qt::black));
}

void SpectrumViewTest::labelColoursComeFromTheProfileReader()
{
    const CResultTable rows = MakeRows({{"C6H6+H", "79.054775", "100.000000", "*"},
                                        {"C6H6+Na", "101.036719", "100.000000", "*"},
                                        {"C6H6+H", "80.058130", "6.6", "*"}});
    SpectrumStyle style;
    std::vector<int> asked;
    style.labelColor = [&asked](int ion) {
        asked.push_back(ion);
        return ColorRef(0x000010 * (ion + 1));
    };
    SpectrumScales scales;
    const Drawing drawing = Draw(rows, kFrame, scales, style);

    // Read afresh for every label of a 100 % row (the mass labels, then the
    // adduct labels), so a colour stored meanwhile shows at once.
    QCOMPARE(asked, (std::vector<int>{kIon0, kIon1, kIon0, kIon1}));
    QCOMPARE(RecordingCanvas::Find(drawing.texts, "C6H6+Na")->color, Rgb(0x000020));
    QCOMPARE(RecordingCanvas::Find(drawing.texts, "101.0367")->color, Rgb(0x000020));
    QCOMPARE(RecordingCanvas::Find(drawing.texts, "C6H6+H")->color, Rgb(0x000010));
}

void SpectrumViewTest::colourClassOfAdductLabels_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("ion");
    QTest::newRow("sodium, charge 2") << "C6H6+(Na+)2" << int(kIon1);
    QTest::newRow("sodium") << "C6H6+Na" << int(kIon1);
    QTest::newRow("formula ending in Na, H+") << "C6H5Na+H" << int(kIon1);
    QTest::newRow("protonated") << "C6H6+H" << int(kIon0);
    QTest::newRow("deprotonated") << "C6H6-H" << int(kIon0);
    QTest::newRow("chloride") << "C6H6+Cl-" << int(kIon2);
    QTest::newRow("ammonium") << "C6H6+NH4" << int(kIon2);
    QTest::newRow("potassium") << "C6H6+K" << int(kIon3);
    QTest::newRow("potassium before sodium test fails") << "C6H6K+H" << int(kIon3);
    QTest::newRow("match at the first character does not count") << "Na+H" << int(kIon0);
    QTest::newRow("sodium wins over chloride") << "NaCl+Na" << int(kIon1);
    QTest::newRow("empty") << "" << int(kIon0);
}

void SpectrumViewTest::colourClassOfAdductLabels()
{
    QFETCH(QString, label);
    QFETCH(int, ion);
    QCOMPARE(int(IonClassOf(label.toStdString())), ion);
}

void SpectrumViewTest::peakPenFollowsColourClass()
{
    const CResultTable rows = MakeRows({{"C6H6+H", "79.1", "50.0", "*"},
                                        {"C6H6+Na", "80.1", "50.0", "*"},
                                        {"C6H6+Cl-", "81.1", "50.0", "*"},
                                        {"C6H6+K", "82.1", "50.0", "*"}});
    SpectrumStyle style;
    style.penColors = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005};
    SpectrumScales scales;
    const Drawing drawing = Draw(rows, kFrame, scales, style);
    const std::vector<DrawnLine> peaks = Peaks(drawing, kFrame);
    QCOMPARE(peaks.size(), std::size_t(4));
    QCOMPARE(peaks[0].color, Rgb(0x000001));
    QCOMPARE(peaks[1].color, Rgb(0x000002));
    QCOMPARE(peaks[2].color, Rgb(0x000003));
    QCOMPARE(peaks[3].color, Rgb(0x000004));
    // The axes in the "Ion4" pen; the ticks in the pen the painter had.
    QCOMPARE(drawing.lines[0].color, Rgb(0x000005));
    QCOMPARE(drawing.lines[1].color, Rgb(0x000005));
    QCOMPARE(MassTicks(drawing, kFrame).front().color, QColor(Qt::black));
}

void SpectrumViewTest::overlappingBasePeakLabelsDrop_data()
{
    QTest::addColumn<QString>("secondMass");
    QTest::addColumn<bool>("lower");
    QTest::newRow("close: another line") << "79.500000" << true;
    QTest::newRow("far: same line") << "79.990000" << false;
}

void SpectrumViewTest::overlappingBasePeakLabelsDrop()
{
    QFETCH(QString, secondMass);
    QFETCH(bool, lower);
    const CResultTable rows = MakeRows(
        {{"C6H6+H", "79.054775", "100.000000", "*"}, {"C6H6+Na", secondMass.toStdString(), "100.000000", "*"}});
    SpectrumScales scales;
    const Drawing drawing = Draw(rows, kFrame, scales);
    const DrawnText* first = RecordingCanvas::Find(drawing.texts, "C6H6+H");
    const DrawnText* second = RecordingCanvas::Find(drawing.texts, "C6H6+Na");
    QVERIFY(first != nullptr && second != nullptr);
    const double x = kOrigin + (secondMass.toDouble() - 78) * 92.5;
    const bool overlaps = !(static_cast<int>(139.566688 + first->extent.width()) + 1 < x);
    QCOMPARE(overlaps, lower);
    QCOMPARE(second->at.x(), static_cast<int>(x + 2));
    if (!lower) {
        QCOMPARE(second->at.y(), 318);
        return;
    }
    // The first adduct label would run into the second peak and its label:
    // it takes another place, and no two labels meet.
    QVERIFY(first->at.y() != 318 || first->at.x() + first->extent.width() < second->at.x());
    std::vector<QRect> boxes;
    const std::string secondLabel = secondMass.left(7).toStdString();
    for (const std::string& text :
         {std::string("79.0548"), secondLabel, std::string("C6H6+H"), std::string("C6H6+Na")}) {
        // The second mass label, with no free line beside the first, may be left out.
        const DrawnText* label = RecordingCanvas::Find(drawing.texts, text);
        if (label == nullptr && text == secondLabel) {
            continue;
        }
        QVERIFY2(label != nullptr, text.c_str());
        const int left =
            label->align == CGdiCanvas::kCenterTop ? label->at.x() - label->extent.width() / 2 : label->at.x();
        boxes.emplace_back(left, label->at.y(), label->extent.width(), label->extent.height());
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            QVERIFY(!boxes[i].intersects(boxes[j]));
        }
    }
}

void SpectrumViewTest::largeRangesThinTheMassTicks_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("labelled"); // tick labels drawn where every == 10
    QTest::newRow("N = 100: every k") << 100 << 100 << 1 << 0;
    QTest::newRow("N = 101: even k") << 101 << 51 << 2 << 0;
    QTest::newRow("N = 200: even k") << 200 << 100 << 2 << 0;
    // The last tick at 42 + 200 x 1955 / 201 = 1987: its label would run into "m/z"
    // (centred at R - "dd", from about 1971).
    QTest::newRow("N = 201: every tenth k") << 201 << 21 << 10 << 20;
    // The last at 42 + 200 x 1955 / 206 = 1940: its label ends well before "m/z".
    QTest::newRow("N = 206: every tenth k") << 206 << 21 << 10 << 21;
}

void SpectrumViewTest::largeRangesThinTheMassTicks()
{
    QFETCH(int, count);
    QFETCH(int, ticks);
    QFETCH(int, every);
    QFETCH(int, labelled);
    SpectrumScales scales;
    const Drawing drawing = Draw(RangeRows(count), kWideFrame, scales);
    const std::vector<DrawnLine> drawn = MassTicks(drawing, kWideFrame);
    QCOMPARE(int(drawn.size()), ticks);
    const double scale = (2005.0 - 8 - kOrigin) / count;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        QCOMPARE(drawn[i].from.x(), static_cast<int>(kOrigin + static_cast<double>(i) * every * scale));
    }
    if (every == 10) {
        // Counted from x0 = 252: the labels 252, 262, 272, ...
        std::vector<std::string> expected;
        for (int i = 0; i < labelled; ++i) {
            expected.push_back(std::to_string(252 + 10 * i));
        }
        QCOMPARE(RecordingCanvas::TextsAt(drawing.texts, 600 - 17), expected);
    }
}

void SpectrumViewTest::tickLabelsKeepTheirDistance_data()
{
    // In the fixed face Liberation Serif at the stored height 10 and width 10,
    // two digits are 18 pixels wide and three digits 26. A label is drawn only
    // when its width plus the previous label's tick position plus 4 pixels is
    // less than its own tick position; ticks stand at 42 + k x (R - 50) / N.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("right");
    QTest::addColumn<QStringList>("labels"); // text@x
    // A label keeps 4 pixels left of "m/z" (centred at R less the width of "dd", from
    // about R - 30): 303@556 (to 570) stands below, 308@560 (to 573) does not.
    // 9.25 pixels a step: 26 + 4 needs four steps (37), three (27.75) are too few.
    QTest::newRow("N = 60, three digits: every fourth tick")
        << 253 << 60 << 605 << QStringList{"252@42",  "256@79",  "260@116", "264@153", "268@190", "272@227", "276@264",
                                           "280@301", "284@338", "288@375", "292@412", "296@449", "300@486", "304@523"};
    // 10.09 pixels a step: three steps (30.3) are just more than 26 + 4.
    QTest::newRow("N = 55, three digits: every third tick")
        << 253 << 55 << 605 << QStringList{"252@42",  "255@72",  "258@102", "261@132", "264@163", "267@193",
                                           "270@223", "273@253", "276@284", "279@314", "282@344", "285@375",
                                           "288@405", "291@435", "294@465", "297@496", "300@526", "303@556"};
    // Exactly 10 pixels a step (560 over 56): three steps are 26 + 4, not more.
    QTest::newRow("N = 56, three digits: every fourth tick")
        << 253 << 56 << 610 << QStringList{"252@42",  "256@82",  "260@122", "264@162", "268@202", "272@242", "276@282",
                                           "280@322", "284@362", "288@402", "292@442", "296@482", "300@522"};
    // Two digits need 18 + 4 (three steps, 27.75), the first three-digit label
    // 26 + 4 from the last two-digit one (four steps, 37).
    QTest::newRow("N = 60, two then three digits")
        << 90 << 60 << 605
        << QStringList{"89@42",   "92@69",   "95@97",   "98@125",  "102@162", "106@199", "110@236", "114@273",
                       "118@310", "122@347", "126@384", "130@421", "134@458", "138@495", "142@532"};
}

void SpectrumViewTest::tickLabelsKeepTheirDistance()
{
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(int, right);
    QFETCH(QStringList, labels);
    SpectrumStyle style;
    style.logFont.lfFaceName = "Liberation Serif";
    style.logFont.lfHeight = 10;
    style.logFont.lfWidth = 10;
    QCOMPARE(QFontInfo(CreateFontIndirect(style.logFont)).family(), QStringLiteral("Liberation Serif"));
    const std::string last = std::to_string(first + count - 6) + ".100000";
    const CResultTable rows =
        MakeRows({{"C6H6+H", std::to_string(first) + ".100000", "100.000000", "*"}, {"C6H6+H", last, "1.000000", "*"}});
    SpectrumScales scales;
    const SpectrumRect frame{kFrame.left, kFrame.top, right, kFrame.bottom};
    const Drawing drawing = Draw(rows, frame, scales, style);
    QCOMPARE(int(MassTicks(drawing, frame).size()), count);
    QStringList drawn;
    for (const DrawnText& text : drawing.texts) {
        if (text.at.y() == 600 - 17) {
            drawn.push_back(QStringLiteral("%1@%2").arg(QString::fromStdString(text.text)).arg(text.at.x()));
        }
    }
    QCOMPARE(drawn, labels);
}

void SpectrumViewTest::anyRowOrderSpansAllMasses_data()
{
    QTest::addColumn<QStringList>("order"); // m/z texts of the rows, in list order
    QTest::newRow("m/z ascending") << QStringList{"79.054775", "80.058130", "101.036719", "102.040074"};
    QTest::newRow("m/z descending") << QStringList{"102.040074", "101.036719", "80.058130", "79.054775"};
    QTest::newRow("by intensity") << QStringList{"80.058130", "102.040074", "79.054775", "101.036719"};
    QTest::newRow("largest first, smallest last, masses 6 apart")
        << QStringList{"102.040074", "79.054775", "101.036719", "80.058130"};
}

void SpectrumViewTest::anyRowOrderSpansAllMasses()
{
    QFETCH(QStringList, order);
    const std::map<QString, CResultTable::Row> byMass = {{"79.054775", {"C6H6+H", "79.054775", "100.000000", "*"}},
                                                         {"80.058130", {"C6H6+H", "80.058130", "6.607512", "*"}},
                                                         {"101.036719", {"C6H6+Na", "101.036719", "100.000000", "*"}},
                                                         {"102.040074", {"C6H6+Na", "102.040074", "6.607512", "*"}}};
    std::vector<CResultTable::Row> list;
    for (const QString& mass : order) {
        list.push_back(byMass.at(mass));
    }
    CResultTable rows;
    rows.AppendRows(std::move(list));
    SpectrumScales scales;
    const Drawing drawing = Draw(rows, kFrame, scales);

    // Ticks from 78 to 106 and scale as for the rows in ascending order.
    QCOMPARE(scales.m_dScaleX, 555.0 / (102 - 79 + 6));
    const std::vector<DrawnLine> ticks = MassTicks(drawing, kFrame);
    QCOMPARE(ticks.size(), std::size_t(29));
    std::vector<int> peaks;
    for (const DrawnLine& peak : Peaks(drawing, kFrame)) {
        peaks.push_back(peak.from.x());
    }
    std::sort(peaks.begin(), peaks.end());
    std::vector<int> expected;
    for (const double m : {79.054775, 80.058130, 101.036719, 102.040074}) {
        expected.push_back(static_cast<int>(kOrigin + (m - 78) * scales.m_dScaleX));
    }
    QCOMPARE(peaks, expected);
    QVERIFY(RecordingCanvas::Find(drawing.texts, "C6H6+Na") != nullptr);
}

void SpectrumViewTest::emptyListDrawsNothing()
{
    SpectrumScales scales{7.5, 3.0};
    const Drawing drawing = Draw(CResultTable(), kFrame, scales);
    QVERIFY(drawing.lines.empty());
    QVERIFY(drawing.texts.empty());
    QCOMPARE(scales.m_dScaleY, 0.0);
    QCOMPARE(scales.m_dScaleX, 7.5);
}

void SpectrumViewTest::manyChargeStatesKeepLabelsApart_data()
{
    QTest::addColumn<bool>("page");
    QTest::addColumn<int>("width");
    QTest::newRow("screen, first-start width") << false << 600;
    QTest::newRow("screen, narrow") << false << 400;
    QTest::newRow("screen, wide") << false << 2000;
    QTest::newRow("copied picture") << true << 1600;
}

void SpectrumViewTest::manyChargeStatesKeepLabelsApart()
{
    QFETCH(bool, page);
    QFETCH(int, width);
    // Insulin with H+ at charges 1 to 5: five series, five base peaks, long labels.
    InsulinModel insulin;
    insulin.m_strFormula = "C257H383N65O77S6";
    insulin.m_nRadioPos = 0;
    insulin.m_bHplusCheck = 1;
    insulin.m_strChargeFrom = "1";
    insulin.m_strChargeTo = "5";
    insulin.RunCalculation();
    QVERIFY(insulin.m_listResults.GetItemCount() > 50);

    const SpectrumRect frame{5, 300, 5 + width, 600};
    const QSize pageSize(width, 1200);
    QImage image(page ? pageSize : QSize(frame.right + 20, frame.bottom + 20), QImage::Format_RGB32);
    QPainter painter(&image);
    RecordingCanvas canvas(painter);
    SpectrumScales scales;
    if (page) {
        const ModelDrawing model{&insulin.m_listResults, insulin.m_strFormula, insulin.m_strFormula, SpectrumStyle(),
                                 5};
        DrawModel(canvas, pageSize, 96, model, scales);
    } else {
        PaintSpectrum(canvas, frame, insulin.m_listResults, SpectrumStyle(), scales);
    }
    painter.end();
    const QRect area =
        page ? QRect(QPoint(0, 0), pageSize) : QRect(QPoint(frame.left, frame.top), QPoint(frame.right, frame.bottom));

    std::vector<QRect> boxes;
    for (const DrawnText& text : canvas.texts) {
        const bool isAdduct = text.text.starts_with("C257H383N65O77S6+");
        const bool isMass = text.text.find('.') != std::string::npos;
        if (!isAdduct && !isMass) {
            continue;
        }
        const int left = text.align == CGdiCanvas::kCenterTop ? text.at.x() - text.extent.width() / 2 : text.at.x();
        const QRect box(left, text.at.y(), text.extent.width(), text.extent.height());
        QVERIFY2(area.contains(box), text.text.c_str());
        for (const QRect& other : boxes) {
            QVERIFY2(!other.intersects(box), text.text.c_str());
        }
        boxes.push_back(box);
    }
    // Every series keeps a label on the wider drawings; an adduct label that
    // would cross the next series' peaks finds no free line and is left out.
    if (width >= 1600) {
        QVERIFY(static_cast<int>(boxes.size()) >= 5);
    }
}

QUORVEL_OUTPUT_TEST_MAIN(SpectrumViewTest)
#include "spectrum_view_test.moc"
