/*
 * Checks PlaceTextIfFree, which draws a text only when its box, sized by the canvas's text extent
 * and anchored by the alignment, lies wholly inside the area and clear of every box already in the
 * list widened by the pad. On success the new box is appended to the list and one text is recorded
 * on the canvas; on refusal neither changes.
 */
#include "output/text_place.h"
#include "tests/output/output_testing.h"

#include <QImage>
#include <QPainter>

#include <vector>

using namespace quorvel;
using namespace quorvel::testing;

class TextPlaceTest : public QObject {
    Q_OBJECT

private slots:
    void placesOnlyWholeAndFreeTexts();
};

void TextPlaceTest::placesOnlyWholeAndFreeTexts()
{
    QImage image(300, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    RecordingCanvas probe(painter);
    // The case coordinates are built from this measured extent, so each edge falls exactly on a
    // boundary whatever font the painter uses.
    const QSize e = probe.GetTextExtent("m/z");
    QVERIFY(e.width() > 2 && e.height() > 0 && e.height() < 40);
    // The area holds pixels 0..199 x 0..99; a box taken before stands at
    // columns 100..109, rows 40..49.
    const QRect area(0, 0, 200, 100);
    const QRect taken(100, 40, 10, 10);
    struct Case {
        const char* name;
        int x;
        int y;
        CGdiCanvas::TextAlign align;
        int pad;
        bool drawn;
    };
    const CGdiCanvas::TextAlign left = CGdiCanvas::kLeftTop;
    // For the pad cases, with w the text width: a box starting at 100 - w - 2 ends on column 97,
    // leaving columns 98 and 99 free, one short of a pad of 3; one pixel further left leaves three
    // free and passes.
    const std::vector<Case> cases = {
        {"free, inside", 10, 10, left, 0, true},
        {"ends on the last column", 200 - e.width(), 10, left, 0, true},
        {"ends one past it", 201 - e.width(), 10, left, 0, false},
        {"starts above the top", 10, -1, left, 0, false},
        {"ends on the last row", 10, 100 - e.height(), left, 0, true},
        {"centred, half out on the left", 0, 10, CGdiCanvas::kCenterTop, 0, false},
        {"centred, inside", e.width(), 10, CGdiCanvas::kCenterTop, 0, true},
        {"on the box", 100 - e.width() / 2, 40, left, 0, false},
        {"ends just left of the box", 100 - e.width(), 40, left, 0, true},
        {"ends on its first column", 101 - e.width(), 40, left, 0, false},
        {"clear, but within the pad", 100 - e.width() - 2, 40, left, 3, false},
        {"clear of the pad", 100 - e.width() - 3, 40, left, 3, true},
    };
    for (const Case& c : cases) {
        // A fresh canvas and a list holding only the taken box for each case, so counts of 1 or 2
        // boxes and 0 or 1 texts tell the outcome.
        RecordingCanvas canvas(painter);
        std::vector<QRect> placed{taken};
        const bool drawn = PlaceTextIfFree(canvas, area, c.x, c.y, "m/z", placed, c.align, c.pad);
        QVERIFY2(drawn == c.drawn, c.name);
        QVERIFY2(placed.size() == (c.drawn ? 2u : 1u), c.name);
        QVERIFY2(canvas.texts.size() == (c.drawn ? 1u : 0u), c.name);
        // A centred box starts half its width left of x, so x = 0 puts half of it outside the
        // area.
        const int boxLeft = c.align == CGdiCanvas::kCenterTop ? c.x - e.width() / 2 : c.x;
        if (c.drawn)
            QVERIFY2(placed.back() == QRect(QPoint(boxLeft, c.y), e), c.name);
    }
}

QUORVEL_OUTPUT_TEST_MAIN(TextPlaceTest)

#include "text_place_test.moc"
