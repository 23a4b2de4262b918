#include "dialog_style.h"

#include <QFontMetrics>
#include <QWidget>

QRect FitHeight(const QWidget* widget, QRect rect)
{
    const int needed = widget->sizeHint().height();
    if (needed > rect.height())
        rect.adjust(0, -(needed - rect.height()) / 2, 0, (needed - rect.height() + 1) / 2);
    return rect;
}

QRect FitCaptionWidth(const QWidget* widget, const QString& caption, QRect rect)
{
    const int needed = widget->fontMetrics().horizontalAdvance(caption) + 10;
    if (needed > rect.width())
        rect.adjust(-(needed - rect.width()) / 2, 0, (needed - rect.width() + 1) / 2, 0);
    return rect;
}
