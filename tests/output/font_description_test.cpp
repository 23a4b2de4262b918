/*
 * Tests the helpers that turn a LogFont into a QFont and convert colours. They check how the sign
 * of lfHeight chooses between a cell height and a character height, and how a face name is cut to
 * a byte limit without splitting a multi-byte character. They also check how a ColorRef maps to a
 * QColor and back. Each _data function lists rows, and its slot reads one row at a time through
 * QFETCH.
 */
#include "output/font_description.h"
#include "tests/output/output_testing.h"

#include <QFontMetrics>

#include <string>

using namespace quorvel;

class FontDescriptionTest : public QObject {
    Q_OBJECT
private slots:
    void heightFollowsItsSign_data();
    void heightFollowsItsSign();
    void faceNameIsCutBetweenCharacters_data();
    void faceNameIsCutBetweenCharacters();
    void colourKeepsItsByteOrder();
};

void FontDescriptionTest::heightFollowsItsSign_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("pixelSize");  // expected when the height is a character height; 0: a cell height
    QTest::addColumn<int>("cellHeight"); // expected cell height within a pixel; 0: not checked
    // Positive heights are cell heights: the font's line height must come within one pixel of the
    // value.
    QTest::newRow("cell 12") << 12 << 0 << 12;
    QTest::newRow("cell 40") << 40 << 0 << 40;
    QTest::newRow("cell 250") << 250 << 0 << 250;
    // Negative heights are character heights and become the pixel size itself.
    QTest::newRow("character 13") << -13 << 13 << 0;
    QTest::newRow("character 100") << -100 << 100 << 0;
    // Zero gets a 16-pixel character height.
    QTest::newRow("zero: 16 pixel characters") << 0 << 16 << 0;
}

void FontDescriptionTest::heightFollowsItsSign()
{
    QFETCH(int, height);
    QFETCH(int, pixelSize);
    QFETCH(int, cellHeight);
    LogFont description;
    description.lfFaceName = "Liberation Serif";
    description.lfHeight = height;
    const QFont font = CreateFontIndirect(description);
    const int cell = QFontMetrics(font).height();
    // A character height is checked exactly, and its cell must be taller; a cell height is checked
    // to within a pixel, and its character must be smaller.
    if (pixelSize > 0) {
        QCOMPARE(font.pixelSize(), pixelSize);
        QVERIFY2(cell > pixelSize, "a cell holds more than the character");
    } else {
        QVERIFY2(std::abs(cell - cellHeight) <= 1, qPrintable(QString::number(cell)));
        QVERIFY2(font.pixelSize() < cellHeight, "the character is smaller than its cell");
    }
}

void FontDescriptionTest::faceNameIsCutBetweenCharacters_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QByteArray>("cut");
    QTest::newRow("short enough") << QByteArray("Arial") << 5 << QByteArray("Arial");
    QTest::newRow("plain bytes") << QByteArray("Liberation Serif") << 10 << QByteArray("Liberation");
    // At 3 bytes the cut would split the 2-byte character after "Fa", so the whole character is
    // dropped; at 4 bytes it fits whole.
    QTest::newRow("inside a 2-byte character") << QByteArray("Fa\xC3\xA7"
                                                             "ade")
                                               << 3 << QByteArray("Fa");
    QTest::newRow("after a 2-byte character") << QByteArray("Fa\xC3\xA7"
                                                            "ade")
                                              << 4 << QByteArray("Fa\xC3\xA7");
    // Only "A" fits in 3 bytes, because the 3-byte character would need bytes 2 to 4.
    QTest::newRow("inside a 3-byte character") << QByteArray("A\xE6\x98\x8E"
                                                             "B")
                                               << 3 << QByteArray("A");
    // Continuation bytes with no lead byte are treated as single bytes, so the cut falls exactly
    // at the limit.
    QTest::newRow("stray continuation bytes") << QByteArray("A\x80\x80\x80"
                                                            "B")
                                              << 3 << QByteArray("A\x80\x80");
}

void FontDescriptionTest::faceNameIsCutBetweenCharacters()
{
    QFETCH(QByteArray, face);
    QFETCH(int, maxBytes);
    QFETCH(QByteArray, cut);
    QCOMPARE(QByteArray::fromStdString(CutFaceName(face.toStdString(), static_cast<std::size_t>(maxBytes))), cut);
}

void FontDescriptionTest::colourKeepsItsByteOrder()
{
    // The low byte is red and the third byte is blue, so 0x00563412 gives red 0x12, green 0x34 and
    // blue 0x56.
    QCOMPARE(ToQColor(0x00563412), QColor(0x12, 0x34, 0x56));
    QCOMPARE(ToQColor(0xFF0000FF), QColor(255, 0, 0)); // the high byte is no colour
    // Colours with a zero high byte come back unchanged after the round trip.
    for (const ColorRef color : {ColorRef(0), ColorRef(0xFF), ColorRef(0xFFFF00), ColorRef(0x123456)}) {
        QCOMPARE(ToColorRef(ToQColor(color)), color);
    }
}

QUORVEL_OUTPUT_TEST_MAIN(FontDescriptionTest)
#include "font_description_test.moc"
