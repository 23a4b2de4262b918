/*
 * Adapts rectangles laid out for Windows dialog metrics to Qt widgets. Each Fit function grows a
 * rectangle only when the widget needs more room and never shrinks it.
 */
#include "app/dialog_style.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

namespace quorvel {

QRect FitHeight(const QWidget* widget, QRect rect)
{
    const int needed = widget->sizeHint().height();
    // The growth is split about the middle, with the odd pixel going below. For 5 extra pixels the
    // top moves up 2 and the bottom moves down 3.
    if (needed > rect.height())
        rect.adjust(0, -(needed - rect.height()) / 2, 0, (needed - rect.height() + 1) / 2);
    return rect;
}

QRect FitCaptionWidth(const QWidget* widget, const QString& caption, QRect rect)
{
    // 10 pixels of room around the caption for Qt's button frame, spread on both sides like
    // FitHeight.
    const int needed = widget->fontMetrics().horizontalAdvance(caption) + 10;
    if (needed > rect.width())
        rect.adjust(-(needed - rect.width()) / 2, 0, (needed - rect.width() + 1) / 2, 0);
    return rect;
}

QFont DialogFont()
{
    QFont font = QApplication::font();
    // The application font's own family comes last as a fallback.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Arial"), font.family()});
    return font;
}

QRect FitTextWidth(const QWidget* widget, const QString& text, QRect rect)
{
    const int needed = widget->fontMetrics().horizontalAdvance(text) + 2;
    // It grows to the right only, keeping the left edge on the layout.
    if (needed > rect.width())
        rect.setWidth(needed);
    return rect;
}

} // namespace quorvel
