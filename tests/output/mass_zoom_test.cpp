/*
 * Tests the mass-axis helpers as pure functions against hand-worked rows: the tick step for an
 * axis width and the labels it formats, drag-zoom windows clamped to the limits and widened to a
 * least width, the screen insets reserved for axis labels, and conversion between an x pixel and
 * m/z. Zero widths, NaN input, zero scale and drags beyond the limits are covered along with
 * ordinary cases.
 */
#include "output/mass_axis.h"
#include "output/screen_insets.h"
#include "output/tick_step.h"
#include "tests/output/output_testing.h"

#include <cmath>
#include <limits>
#include <optional>

using namespace quorvel;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

class MassZoomTest : public QObject {
    Q_OBJECT

private slots:
    void tickStepsFollowTheWidth_data();
    void tickStepsFollowTheWidth();
    void tickLabelsCarryTheStepsDecimals_data();
    void tickLabelsCarryTheStepsDecimals();
    void dragZoomKeepsTheDraggedWindow_data();
    void dragZoomKeepsTheDraggedWindow();
    void fineZoomReachesAThousandth();
    void insetsMakeRoomForTheLabels_data();
    void insetsMakeRoomForTheLabels();
    void axisReadsMassAndPlace();
};

void MassZoomTest::tickStepsFollowTheWidth_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("mantissa");
    QTest::addColumn<int>("exponent");
    QTest::addColumn<int>("decimals");
    // The smallest 1, 2 or 5 x 10^k giving at most 10 steps across the width.
    QTest::newRow("0.001: 10 steps of 0.0001") << 0.001 << 1 << -4 << 4;
    QTest::newRow("0.01: 10 steps of 0.001") << 0.01 << 1 << -3 << 3;
    // 0.02 / 0.002 = 10 steps exactly, allowed because the bound is at most 10.
    QTest::newRow("0.02: exactly 10 steps of 0.002") << 0.02 << 2 << -3 << 3;
    QTest::newRow("0.03: 0.002 gives 15, 0.005 gives 6") << 0.03 << 5 << -3 << 3;
    QTest::newRow("0.6: 0.05 gives 12, 0.1 gives 6") << 0.6 << 1 << -1 << 1;
    QTest::newRow("7: 0.5 gives 14, 1 gives 7") << 7.0 << 1 << 0 << 0;
    QTest::newRow("100: exactly 10 steps of 10") << 100.0 << 1 << 1 << 0;
    QTest::newRow("130: 10 gives 13, 20 gives 6.5") << 130.0 << 2 << 1 << 0;
    QTest::newRow("4000: 200 gives 20, 500 gives 8") << 4000.0 << 5 << 2 << 0;
    // A zero or NaN width falls back to a step of 1 x 10^0 with no decimals.
    QTest::newRow("no width") << 0.0 << 1 << 0 << 0;
    QTest::newRow("not a number") << kNaN << 1 << 0 << 0;
}

void MassZoomTest::tickStepsFollowTheWidth()
{
    QFETCH(double, width);
    QFETCH(int, mantissa);
    QFETCH(int, exponent);
    QFETCH(int, decimals);
    const TickStep step = TickStepFor(width);
    QCOMPARE(step.mantissa, mantissa);
    QCOMPARE(step.exponent, exponent);
    QCOMPARE(step.Decimals(), decimals);
}

void MassZoomTest::tickLabelsCarryTheStepsDecimals_data()
{
    // n counts steps; the label is n * mantissa * 10^exponent with the step's decimals, e.g.
    // 191031 * 0.005 = 955.155.
    QTest::addColumn<double>("n");
    QTest::addColumn<int>("mantissa");
    QTest::addColumn<int>("exponent");
    QTest::addColumn<QString>("label");
    QTest::newRow("955.1 in steps of 0.1") << 9551.0 << 1 << -1 << "955.1";
    QTest::newRow("955.123 in steps of 0.001") << 955123.0 << 1 << -3 << "955.123";
    QTest::newRow("955.155 in steps of 0.005") << 191031.0 << 5 << -3 << "955.155";
    QTest::newRow("955.000 keeps its zeros") << 955000.0 << 1 << -3 << "955.000";
    // 6 * 20 = 120, with no decimals for a positive exponent.
    QTest::newRow("120 in steps of 20") << 6.0 << 2 << 1 << "120";
    QTest::newRow("5500 in steps of 500") << 11.0 << 5 << 2 << "5500";
    // Zero still carries the two decimals of exponent -2.
    QTest::newRow("zero") << 0.0 << 1 << -2 << "0.00";
}

void MassZoomTest::tickLabelsCarryTheStepsDecimals()
{
    QFETCH(double, n);
    QFETCH(int, mantissa);
    QFETCH(int, exponent);
    QFETCH(QString, label);
    QCOMPARE(QString::fromStdString(TickLabel(n, TickStep{mantissa, exponent})), label);
}

void MassZoomTest::dragZoomKeepsTheDraggedWindow_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("zooms");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // Limits 954 to 966 throughout.
    QTest::newRow("0.6 m/z left to right") << 955.2 << 955.8 << true << 955.2 << 955.8;
    QTest::newRow("0.6 m/z right to left") << 955.8 << 955.2 << true << 955.2 << 955.8;
    QTest::newRow("0.01 m/z exactly") << 960.0 << 960.01 << true << 960.0 << 960.01;
    // 0.004 is below the least zoom width of 0.01, so the window is widened about its middle
    // 955.502 to 955.497 - 955.507.
    QTest::newRow("0.004 m/z: 0.01 about its middle 955.502") << 955.5 << 955.504 << true << 955.497 << 955.507;
    QTest::newRow("past the lower limit: cut") << 950.0 << 956.0 << true << 954.0 << 956.0;
    QTest::newRow("past both limits: the whole window") << 900.0 << 1000.0 << true << 954.0 << 966.0;
    // Cut to 954 - 954.002, widened about 954.001, moved up inside the limit.
    QTest::newRow("narrow at the lower limit") << 953.0 << 954.002 << true << 954.0 << 954.01;
    // No zoom at all: the drag does not meet the limits.
    QTest::newRow("wholly beyond the limits") << 970.0 << 980.0 << false << 0.0 << 0.0;
    QTest::newRow("not a number") << kNaN << 955.0 << false << 0.0 << 0.0;
}

void MassZoomTest::dragZoomKeepsTheDraggedWindow()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(bool, zooms);
    QFETCH(double, low);
    QFETCH(double, high);
    // An empty optional means the drag did not zoom.
    const std::optional<MassWindow> window = DragZoom(from, to, MassWindow{954.0, 966.0});
    QCOMPARE(window.has_value(), zooms);
    if (zooms) {
        QVERIFY2(std::abs(window->low - low) < 1e-9, qPrintable(QString::number(window->low, 'f', 12)));
        QVERIFY2(std::abs(window->high - high) < 1e-9, qPrintable(QString::number(window->high, 'f', 12)));
        // Every zoomed window is at least kMinZoomWidth wide.
        QVERIFY(window->high - window->low >= kMinZoomWidth - 1e-9);
    }
}

// Fine structure: a drag down to 0.001 m/z, widened about its middle below that.
void MassZoomTest::fineZoomReachesAThousandth()
{
    const MassWindow limits{954.0, 966.0};
    const std::optional<MassWindow> exact = DragZoom(955.5, 955.501, limits, kFineZoomWidth);
    QVERIFY(exact && std::abs(exact->low - 955.5) < 1e-9 && std::abs(exact->high - 955.501) < 1e-9);
    // A 0.0003 drag is widened to 0.001 about 955.50015, giving 955.49965 - 955.50065.
    const std::optional<MassWindow> narrow = DragZoom(955.5, 955.5003, limits, kFineZoomWidth);
    QVERIFY(narrow && std::abs(narrow->low - 955.49965) < 1e-9 && std::abs(narrow->high - 955.50065) < 1e-9);
    // The same drag in a unit run stops at a hundredth.
    const std::optional<MassWindow> unit = DragZoom(955.5, 955.5003, limits);
    QVERIFY(unit && std::abs(unit->high - unit->low - 0.01) < 1e-9);
}

void MassZoomTest::insetsMakeRoomForTheLabels_data()
{
    QTest::addColumn<int>("labelWidth");
    QTest::addColumn<int>("labelHeight");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("bottom");
    // Left: 2 + label + 2 + a 7-pixel tick; bottom: 5 + label height; at least 22 each.
    QTest::newRow("\"100\" 26 wide, 11 high") << 26 << 11 << 37 << 22;
    QTest::newRow("small: the least insets") << 10 << 10 << 22 << 22;
    QTest::newRow("11 wide: 22 exactly") << 11 << 17 << 22 << 22;
    // Bottom 5 + 18 = 23, the first height above the least inset.
    QTest::newRow("18 high: one more below") << 11 << 18 << 22 << 23;
    // Left 2 + 120 + 2 + 7 = 131; bottom 5 + 84 = 89.
    QTest::newRow("large font") << 120 << 84 << 131 << 89;
}

void MassZoomTest::insetsMakeRoomForTheLabels()
{
    QFETCH(int, labelWidth);
    QFETCH(int, labelHeight);
    QFETCH(int, left);
    QFETCH(int, bottom);
    const ScreenInsets insets = ScreenInsetsFor(labelWidth, labelHeight);
    QCOMPARE(insets.left, left);
    QCOMPARE(insets.bottom, bottom);
}

void MassZoomTest::axisReadsMassAndPlace()
{
    // m/z 954 at x = 42, 100 pixels per unit.
    ScreenAxis axis{42, 594, 578, 954.0, 100.0, 2.6};
    // (142 - 42) / 100 + 954 = 955.
    QCOMPARE(MassAtX(142, axis), 955.0);
    QCOMPARE(MassAtX(92, axis), 954.5);
    // 42 + (955.25 - 954) * 100 = 167.
    QCOMPARE(XOfMass(955.25, axis), 167.0);
    // With no scale, both conversions give NaN rather than dividing by zero.
    axis.scaleX = 0.0;
    QVERIFY(std::isnan(MassAtX(142, axis)));
    QVERIFY(std::isnan(XOfMass(955.0, axis)));
}

QUORVEL_OUTPUT_TEST_MAIN(MassZoomTest)
#include "mass_zoom_test.moc"
