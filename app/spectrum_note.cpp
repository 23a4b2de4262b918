/*
 * Paints a centred, word-wrapped note on a box of the window colour inside the spectrum rectangle.
 * The text is laid out in the rectangle less two pads on each side and clipped to that room. The
 * box reaches one pad around the text, so it stays at least one pad inside the rectangle. A
 * rectangle with no room left paints nothing.
 */
#include "app/spectrum_note.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QString>

namespace quorvel {

void PaintSpectrumNote(QPainter& painter, const SpectrumRect& rc, const QPalette& palette, const QString& note)
{
    constexpr int kPad = 6;
    const QRect area(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
    const QRect room = area.adjusted(2 * kPad, 2 * kPad, -2 * kPad, -2 * kPad);
    if (room.width() <= 0 || room.height() <= 0)
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    QRect text = metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, note);
    text = text.intersected(room);
    const QRect box = text.adjusted(-kPad, -kPad, kPad, kPad);
    painter.fillRect(box, palette.color(QPalette::Window));
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, note);
}

} // namespace quorvel
