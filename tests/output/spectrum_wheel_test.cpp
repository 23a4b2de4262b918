/*
 * Checks RescaleOnWheel, which takes one wheel notch over a drawn spectrum, turns the pointer's
 * client x into an m/z through a ScreenAxis, and rescales intensity cells of a result table by a
 * factor of 1.1 per notch. The data-driven cases build the two-series table, place the pointer
 * with PointerAt on the fixed kAxis, and compare the whole intensity column afterwards, while
 * checking that the bar column kept its text. Further tests apply two notches in a row, take the
 * axis from a real PaintSpectrum call instead of kAxis, and list the inputs for which the call
 * returns false and leaves every intensity as it was.
 */
#include "output/spectrum_view.h"
#include "output/spectrum_wheel.h"
#include "tests/output/output_testing.h"

#include <QImage>
#include <QPainter>

#include <limits>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// Only the right edge, 605, is relied on below: the painted mass axis must end 8 pixels left of
// it.
constexpr SpectrumRect kFrame{5, 300, 605, 600};
// One wheel notch in Qt's angle-delta units; the sign alone picks the direction.
constexpr int kAway = 120;
constexpr int kTowards = -120;

// Two ion series: H+ around 79 and Na+ around 101.
CResultTable TwoSeries(const std::string& firstIntensity = "100.000000")
{
    // The columns are formula, m/z, intensity and bar text; Intensities reads column 2 and Bars
    // column 3.
    return MakeRows({{"C6H6+H", "79.054775", firstIntensity, "*****"},
                     {"C6H6+H", "80.058130", "6.607512", "*"},
                     {"C6H6+Na", "101.036719", "100.000000", "*****"},
                     {"C6H6+Na", "102.040074", "6.607512", "*"}});
}

// An axis from m/z 78 at x = 27, 95 pixels per unit, 2.6 per percent.
constexpr ScreenAxis kAxis{27, 594, 578, 78.0, 95.0, 2.6};

// The pointer's client x for an m/z on kAxis.
int PointerAt(double mz)
{
    // Truncates toward zero: m/z 90 gives 27 + 12 × 95 = 1167, and 79.5 gives 169.5, cut to 169.
    return static_cast<int>(27 + (mz - 78) * 95);
}

// Reads the cells as text, so a test checks the exact formatting and not just the value.
QStringList Intensities(const CResultTable& rows)
{
    QStringList cells;
    for (int i = 0; i < rows.GetItemCount(); ++i) {
        cells << QString::fromStdString(rows.GetItemText(i, 2));
    }
    return cells;
}

QStringList Bars(const CResultTable& rows)
{
    QStringList cells;
    for (int i = 0; i < rows.GetItemCount(); ++i) {
        cells << QString::fromStdString(rows.GetItemText(i, 3));
    }
    return cells;
}

} // namespace

class SpectrumWheelTest : public QObject {
    Q_OBJECT

private slots:
    void rescalesRightOfThePointer_data();
    void rescalesRightOfThePointer();
    void repeatedNotchesCompound();
    void followsTheScaleOfTheLatestDrawing();
    void changesNothingWithoutAUsableDrawing_data();
    void changesNothingWithoutAUsableDrawing();
};

void SpectrumWheelTest::rescalesRightOfThePointer_data()
{
    QTest::addColumn<QString>("firstIntensity");
    QTest::addColumn<double>("pointerMz");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QStringList>("expected");

    // 100 / 1.1 = 90.909091 and 6.607512 / 1.1 = 6.006829; rewritten cells come back right-aligned
    // in 15 characters, while untouched ones keep their text.
    QTest::newRow("away, between the series: Na+ rows by 1/1.1")
        << "100.000000" << 90.0 << kAway << QStringList{"100.000000", "6.607512", "      90.909091", "       6.006829"};
    // The pointer at 79.5 lies past the H+ row at 79.05 but before the one at 80.06, yet both H+
    // rows stay and only the Na+ pair is divided.
    QTest::newRow("away, inside the H+ series: its rows right of the pointer keep their values")
        << "100.000000" << 79.5 << kAway << QStringList{"100.000000", "6.607512", "      90.909091", "       6.006829"};
    // Na+ at 100 × 1.1 = 110 would pass 100, so no row changes, and RescaleOnWheel still returns
    // true.
    QTest::newRow("towards, between the series: 100 x 1.1 passes 100, the pass stops at once")
        << "100.000000" << 90.0 << kTowards << QStringList{"100.000000", "6.607512", "100.000000", "6.607512"};
    // 50 × 1.1 = 55 and 6.607512 × 1.1 = 7.268263; the Na+ base at 100 would become 110, so the
    // pass stops before it.
    QTest::newRow("towards, left of all: rows up to the first that would pass 100")
        << "50.000000" << 78.5 << kTowards
        << QStringList{"      55.000000", "       7.268263", "100.000000", "6.607512"};
    QTest::newRow("towards, right of all peaks: nothing changes")
        << "100.000000" << 104.0 << kTowards << QStringList{"100.000000", "6.607512", "100.000000", "6.607512"};
    // 90.909091 × 1.1 = 100.0000001, just over 100, so even the first row is refused.
    QTest::newRow("a value scaled down from 100 cannot go back up")
        << "      90.909091" << 78.5 << kTowards
        << QStringList{"      90.909091", "6.607512", "100.000000", "6.607512"};
}

void SpectrumWheelTest::rescalesRightOfThePointer()
{
    QFETCH(QString, firstIntensity);
    QFETCH(double, pointerMz);
    QFETCH(int, delta);
    QFETCH(QStringList, expected);
    CResultTable rows = TwoSeries(firstIntensity.toStdString());
    // The bars are taken before the call so the check below proves that only column 2 was
    // rewritten.
    const QStringList bars = Bars(rows);
    QVERIFY(RescaleOnWheel(rows, PointerAt(pointerMz), delta, kAxis));
    QCOMPARE(Intensities(rows), expected);
    QCOMPARE(Bars(rows), bars);
}

void SpectrumWheelTest::repeatedNotchesCompound()
{
    // Each call divides again: 100 / 1.1² = 82.644628 and 6.607512 / 1.21 = 5.460754.
    CResultTable rows = TwoSeries();
    QVERIFY(RescaleOnWheel(rows, PointerAt(90.0), kAway, kAxis));
    QVERIFY(RescaleOnWheel(rows, PointerAt(90.0), kAway, kAxis));
    QCOMPARE(Intensities(rows), (QStringList{"100.000000", "6.607512", "      82.644628", "       5.460754"}));
}

void SpectrumWheelTest::followsTheScaleOfTheLatestDrawing()
{
    // Drawn over N = 29 steps from 78: the pointer half-way between the
    // series must find 90 there, not where 95 pixels per unit would put it.
    CResultTable rows = TwoSeries();
    QImage image(700, 700, QImage::Format_RGB32);
    QPainter painter(&image);
    SpectrumScales scales;
    const ScreenAxis axis = PaintSpectrum(painter, kFrame, rows, SpectrumStyle(), scales);
    painter.end();
    // The mass axis from 78 at the intensity axis, 29 steps ending 8 pixels left of R less a step.
    QCOMPARE(axis.start, 78.0);
    QCOMPARE(axis.scaleX, (605.0 - 8 - axis.originX) / 29);
    // The pointer is placed with the painted axis, so a scale other than kAxis's 95 pixels per
    // unit would land it on another m/z.
    const int pointer = static_cast<int>(axis.originX + (90.0 - 78) * axis.scaleX);
    QVERIFY(RescaleOnWheel(rows, pointer, kAway, axis));
    QCOMPARE(Intensities(rows), (QStringList{"100.000000", "6.607512", "      90.909091", "       6.006829"}));
}

void SpectrumWheelTest::changesNothingWithoutAUsableDrawing_data()
{
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("empty");
    // A zero scale, an infinite scale, a delta of 0 and an empty table must each make the call
    // return false with the intensities untouched.
    QTest::newRow("before the first drawing") << 0.0 << kAway << false;
    QTest::newRow("infinite scale") << std::numeric_limits<double>::infinity() << kAway << false;
    QTest::newRow("sideways scroll") << 95.0 << 0 << false;
    QTest::newRow("empty list") << 95.0 << kAway << true;
}

void SpectrumWheelTest::changesNothingWithoutAUsableDrawing()
{
    QFETCH(double, scaleX);
    QFETCH(int, delta);
    QFETCH(bool, empty);
    CResultTable rows = empty ? CResultTable() : TwoSeries("50.000000");
    const QStringList before = Intensities(rows);
    ScreenAxis axis = kAxis;
    axis.scaleX = scaleX;
    QVERIFY(!RescaleOnWheel(rows, PointerAt(78.5), delta, axis));
    QCOMPARE(Intensities(rows), before);
}

QUORVEL_OUTPUT_TEST_MAIN(SpectrumWheelTest)
#include "spectrum_wheel_test.moc"
