#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

namespace quorvel {

// The dialogs' font: a face with the proportions of the Windows dialog font
// that the layouts were made for, at the desktop's size.
QFont DialogFont();

// A one-line text wider than its box gets the room it needs.
QRect FitTextWidth(const QWidget* widget, const QString& text, QRect rect);

// Qt draws check marks and radio dots larger than Windows does; a box that is
// too low for its indicator grows about its middle instead of clipping it.
QRect FitHeight(const QWidget* widget, QRect rect);

// Likewise Qt's button frames take more room around the caption than Windows.
QRect FitCaptionWidth(const QWidget* widget, const QString& caption, QRect rect);

// Group boxes as Windows draws them: the caption sits on the frame line.
inline constexpr const char* kWindowsFrameStyle =
    "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }";

} // namespace quorvel
