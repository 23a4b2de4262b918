#include "output/measured_drawing.h"
#include "output/measured_overlay.h"
#include "output/model_drawing.h"
#include "output/spectrum_view.h"
#include "tests/output/output_testing.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

constexpr SpectrumRect kFrame{5, 300, 605, 600};

// C6H6+H and C6H6+Na as the table lists them (m/z of the calculator's unit
// rows), each row carrying its pass as the calculation sets it.
CResultTable BenzeneRows(const std::string& protonatedBase = "100.000000")
{
    CResultTable rows;
    rows.AppendRows({{"C6H6+H", "79.054775", protonatedBase, "*"}, {"C6H6+H", "80.058130", "6.600000", "*"}},
                    {RowIon::Kind::kAdduct, 0, 1, 0});
    rows.AppendRows({{"C6H6+Na", "101.036720", "100.000000", "*"}, {"C6H6+Na", "102.040075", "6.600000", "*"}},
                    {RowIon::Kind::kAdduct, 2, 1, 1});
    return rows;
}

spectra::PeakList Sticks(std::vector<double> mz, std::vector<double> intensity)
{
    return spectra::SortedPeaks(mz, intensity);
}

MeasuredOverlay OverlayOf(const CResultTable& rows, spectra::PeakList peaks, bool mirrored = false)
{
    MeasuredOverlay overlay;
    overlay.ions = MatchRows("C6H6", rows, peaks, spectra::MassTolerance{});
    overlay.peaks = std::move(peaks);
    overlay.mirrored = mirrored;
    return overlay;
}

struct Drawn {
    std::vector<DrawnLine> lines;
    std::vector<DrawnText> texts;
};

Drawn Paint(const CResultTable& rows, const MeasuredOverlay* overlay, std::vector<ScoreLabel>* scores = nullptr)
{
    QImage image(kFrame.right + 20, kFrame.bottom + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RecordingCanvas canvas(painter);
    SpectrumScales scales;
    PaintSpectrum(canvas, kFrame, rows, SpectrumStyle(), scales, {}, overlay, scores);
    return {canvas.lines, canvas.texts};
}

bool IsMeasured(const DrawnLine& line)
{
    return line.color == ToQColor(kMeasuredStickColor);
}

} // namespace

class MeasuredOverlayTest : public QObject {
    Q_OBJECT
private slots:
    // Heights worked by hand: the stick matched to an ion's base peak stands at
    // that base row's height; every other stick takes the factor of the ion
    // whose calculated peak is nearest.
    void stickHeights_data()
    {
        QTest::addColumn<QString>("protonatedBase");
        QTest::addColumn<std::vector<double>>("mz");
        QTest::addColumn<std::vector<double>>("intensity");
        QTest::addColumn<std::vector<double>>("heights");
        // H+ factor 100/2000, Na+ factor 100/500; 90.0 lies nearer 80.058 than 101.037.
        QTest::newRow("each ion its own base")
            << "100.000000" << std::vector<double>{79.05478, 80.05813, 90.0, 101.03672, 102.04008}
            << std::vector<double>{2000, 150, 400, 500, 50} << std::vector<double>{100, 7.5, 20, 100, 10};
        // The wheel left the H+ base at 50: its measured sticks follow it.
        QTest::newRow("rescaled base") << "50.000000" << std::vector<double>{79.05478, 80.05813}
                                       << std::vector<double>{2000, 150} << std::vector<double>{50, 3.75};
        // Base peak missing: the least-squares scale over M+1 alone, 6.6 / 150.
        QTest::newRow("base missing") << "100.000000" << std::vector<double>{80.05813} << std::vector<double>{150}
                                      << std::vector<double>{6.6};
        // Nothing found: the highest stick at 100.
        QTest::newRow("nothing found") << "100.000000" << std::vector<double>{60.0, 61.0}
                                       << std::vector<double>{300, 30} << std::vector<double>{100, 10};
    }
    void stickHeights()
    {
        QFETCH(QString, protonatedBase);
        QFETCH(std::vector<double>, mz);
        QFETCH(std::vector<double>, intensity);
        QFETCH(std::vector<double>, heights);
        const CResultTable rows = BenzeneRows(protonatedBase.toStdString());
        const std::vector<double> got = StickHeights(OverlayOf(rows, Sticks(mz, intensity)), rows);
        QCOMPARE(got.size(), heights.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            QVERIFY2(std::abs(got[i] - heights[i]) < 1e-9, qPrintable(QString::number(got[i])));
    }

    // The grey sticks come before every calculated peak (so they lie under
    // them), stay inside the frame between the axis's ends, and the one
    // matched to a base peak rises exactly as high as that peak.
    void sticksBehindPeaksInsideFrame()
    {
        const CResultTable rows = BenzeneRows();
        // 5000 would be 250 % of the H+ base: it is cut at the top of the intensity axis.
        const MeasuredOverlay overlay =
            OverlayOf(rows, Sticks({50.0, 79.05478, 80.05813, 85.0, 101.03672, 150.0}, {10, 2000, 150, 5000, 500, 9}));
        const Drawn drawn = Paint(rows, &overlay);
        const auto firstPeak = std::find_if(drawn.lines.begin(), drawn.lines.end(), [](const DrawnLine& line) {
            return line.color == ToQColor(IonPenDefault(kIon0)) && line.Vertical() && line.to.y() < line.from.y() &&
                   line.from.y() == kFrame.bottom - 22 && line.from.x() != kFrame.left + 22;
        });
        QVERIFY(firstPeak != drawn.lines.end());
        std::vector<DrawnLine> measured;
        for (auto it = drawn.lines.begin(); it != drawn.lines.end(); ++it) {
            if (!IsMeasured(*it))
                continue;
            QVERIFY2(it < firstPeak, "a measured stick drawn over the calculated peaks");
            QVERIFY(it->Vertical());
            QVERIFY(it->from.x() > kFrame.left + 22 && it->from.x() < kFrame.right - 11);
            QVERIFY(std::min(it->from.y(), it->to.y()) >= kFrame.top);
            QVERIFY(std::max(it->from.y(), it->to.y()) <= kFrame.bottom - 22);
            measured.push_back(*it);
        }
        // 50.0 and 150.0 lie off the axis (78 to 102).
        QCOMPARE(measured.size(), std::size_t{4});
        for (const DrawnLine& line : drawn.lines) {
            if (!IsMeasured(line) && line.color == ToQColor(IonPenDefault(kIon0)) && line.Vertical() &&
                line.from.x() == measured[0].from.x() && line.from.y() == kFrame.bottom - 22) {
                QCOMPARE(line.to.y(), measured[0].to.y());
            }
        }
        // 5000 is cut at the frame's top.
        QCOMPARE(measured[2].to.y(), kFrame.top);
    }

    // Each ion's score stands in the spectrum beside its base peak, clear of
    // its labels, inside the frame; its place is handed back for the tooltip.
    void scoresNearTheirIons()
    {
        const CResultTable rows = BenzeneRows();
        const MeasuredOverlay overlay =
            OverlayOf(rows, Sticks({79.05478, 80.05813, 101.03672, 102.04008}, {2000, 132, 500, 33}));
        std::vector<ScoreLabel> scores;
        const Drawn drawn = Paint(rows, &overlay, &scores);
        QCOMPARE(scores.size(), std::size_t{2});
        for (const ScoreLabel& score : scores) {
            const std::string text = ScoreText(overlay.ions[score.ion].match.summary);
            const DrawnText* shown = RecordingCanvas::Find(drawn.texts, text);
            QVERIFY2(shown != nullptr, text.c_str());
            QVERIFY(score.box.left() >= kFrame.left && score.box.right() < kFrame.right);
            QVERIFY(score.box.top() >= kFrame.top && score.box.bottom() < kFrame.bottom - 22);
            const DrawnText* adduct = RecordingCanvas::Find(drawn.texts, overlay.ions[score.ion].label);
            QVERIFY(adduct != nullptr);
            QVERIFY(!score.box.intersects(QRect(adduct->at, adduct->extent)));
            QVERIFY(std::abs(score.box.center().x() - adduct->at.x()) < 80);
        }
        // Both peaks of each ion found at their calculated share: a high score.
        QVERIFY(overlay.ions[0].match.summary.score > 50);
    }

    // Ions whose peaks took the same measured peak name each other in their
    // tooltips; ions apart do not. Two ions 1 m/z apart by hand: A {100, 101}, B {101, 102}.
    void overlappingIonsNameEachOther()
    {
        CResultTable rows;
        rows.AppendRows({{"A+H", "100.000000", "100.000000", "*"}, {"A+H", "101.000000", "50.000000", "*"}},
                        {RowIon::Kind::kAdduct, 0, 1, 0});
        rows.AppendRows({{"B+H", "101.000000", "100.000000", "*"}, {"B+H", "102.000000", "50.000000", "*"}},
                        {RowIon::Kind::kAdduct, 0, 1, 1});
        rows.AppendRows({{"C+Na", "300.000000", "100.000000", "*"}}, {RowIon::Kind::kAdduct, 2, 1, 2});
        const std::vector<OverlayIon> ions =
            MatchRows("A", rows, Sticks({100.0, 101.0, 102.0, 300.0}, {10, 20, 10, 5}), spectra::MassTolerance{});
        QCOMPARE(ions.size(), std::size_t{3});
        QCOMPARE(ions[0].sharesWith, std::vector<std::string>{"B+H"});
        QCOMPARE(ions[1].sharesWith, std::vector<std::string>{"A+H"});
        QVERIFY(ions[2].sharesWith.empty());
        QVERIFY(ScoreTip(ions[0]).ends_with("\nshares measured peaks with B+H"));
        QVERIFY(ScoreTip(ions[2]).find("shares") == std::string::npos);
    }

    // Mirrored: the axes keep to the upper part and the grey sticks hang below
    // the m/z labels, inside the frame.
    void mirroredHangsBelowTheAxis()
    {
        const CResultTable rows = BenzeneRows();
        const MeasuredOverlay overlay = OverlayOf(rows, Sticks({79.05478, 80.05813}, {2000, 150}), true);
        const Drawn drawn = Paint(rows, &overlay);
        const SpectrumRect upper = MirrorUpperPart(kFrame);
        int measured = 0;
        for (const DrawnLine& line : drawn.lines) {
            if (!IsMeasured(line))
                continue;
            ++measured;
            QCOMPARE(line.from.y(), upper.bottom);
            QVERIFY(line.to.y() > line.from.y() && line.to.y() <= kFrame.bottom - 4);
        }
        QCOMPARE(measured, 2);
        const DrawnText* mass = RecordingCanvas::Find(drawn.texts, "79.0548");
        QVERIFY(mass != nullptr && mass->at.y() < upper.bottom - 22);
        const DrawnText* word = RecordingCanvas::Find(drawn.texts, "measured");
        QVERIFY(word != nullptr);
        QVERIFY(QRect(QPoint(kFrame.left, upper.bottom), QPoint(kFrame.right - 1, kFrame.bottom - 1))
                    .contains(QRect(word->at, word->extent)));
    }

    // On the page the overlay keeps to the page, the grey lines come first, and
    // the scores clear every other label and peak line.
    void pageOverlayKeepsItsPlace_data()
    {
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("behind") << false;
        QTest::newRow("mirrored") << true;
    }
    void pageOverlayKeepsItsPlace()
    {
        QFETCH(bool, mirrored);
        const CResultTable rows = BenzeneRows();
        const MeasuredOverlay overlay =
            OverlayOf(rows, Sticks({79.05478, 80.05813, 101.03672, 102.04008}, {2000, 132, 500, 33}), mirrored);
        const QSize page(1000, 700);
        QImage image(page, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        RecordingCanvas canvas(painter);
        SpectrumScales scales;
        DrawingLayout layout;
        const ModelDrawing model{&rows, "C6H6", "C6H6", SpectrumStyle(), kShownSpectrumLeft, false, &overlay};
        DrawModel(canvas, page, 96, model, scales, &layout);
        painter.end();
        bool peakSeen = false;
        int measured = 0;
        for (const DrawnLine& line : canvas.lines) {
            if (line.color == ToQColor(IonPenDefault(kIon0)) && line.Vertical() && line.to.y() < line.from.y())
                peakSeen = true;
            if (!IsMeasured(line))
                continue;
            ++measured;
            QVERIFY(!peakSeen);
            QVERIFY(QRect(QPoint(0, 0), page).contains(line.from) && QRect(QPoint(0, 0), page).contains(line.to));
            QVERIFY(line.from.x() > layout.massAxis.x1() && line.from.x() <= layout.massAxis.x2());
            if (mirrored)
                QVERIFY(line.from.y() > layout.massAxis.y1() && line.to.y() > line.from.y());
            else
                QVERIFY(line.from.y() == layout.massAxis.y1() && line.to.y() < line.from.y());
        }
        QCOMPARE(measured, 4);
        QVERIFY(RecordingCanvas::Find(canvas.texts, ScoreText(overlay.ions[0].match.summary)) != nullptr);
        for (std::size_t i = 0; i < layout.labels.size(); ++i) {
            for (std::size_t j = i + 1; j < layout.labels.size(); ++j)
                QVERIFY(!layout.labels[i].intersects(layout.labels[j]));
            for (const QRect& peak : layout.peaks)
                QVERIFY(!layout.labels[i].intersects(peak));
        }
    }
};

QUORVEL_OUTPUT_TEST_MAIN(MeasuredOverlayTest)

#include "measured_overlay_test.moc"
