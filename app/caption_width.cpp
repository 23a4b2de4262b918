#include "app/caption_width.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace quorvel {

namespace {

// Room that window managers take from a title bar for the icon and the buttons.
constexpr int kTitleBarDecorationWidth = 160;

} // namespace

void FitCaptionWidth(QMessageBox& box)
{
    // Title bars draw in a bold system font at most this much wider than the box's.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarDecorationWidth;
    // QMessageBox lays itself out anew on show and ignores a minimum width; a
    // spacer across its grid holds the width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

} // namespace quorvel
