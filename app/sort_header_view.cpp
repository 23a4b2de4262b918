/*
 * Draws a sort arrow after one section's title and widens every section's size hint to make room
 * for it. SetArrow and RemoveArrow only record which section shows the arrow and repaint the
 * sections affected. paintSection draws the normal header first, then the arrow image on top.
 */
#include "app/sort_header_view.h"

#include "app/sort_arrows.h"

#include <QPainter>
#include <QStyle>

namespace quorvel {

CSortHeaderView::CSortHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void CSortHeaderView::SetArrow(int section, bool ascending)
{
    const int old = m_nArrowSection;
    m_nArrowSection = section;
    m_bArrowAscending = ascending;
    // The section that had the arrow is repainted so the arrow disappears from it.
    if (old >= 0 && old != section)
        updateSection(old);
    updateSection(section);
}

void CSortHeaderView::RemoveArrow(int section)
{
    if (section != m_nArrowSection)
        return;
    m_nArrowSection = -1;
    updateSection(section);
}

void CSortHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The base painting may change the pen, brush or clip, so the painter state is saved and
    // restored around it.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != m_nArrowSection || !model())
        return;

    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const QString title = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    int x = rect.left() + margin + fontMetrics().horizontalAdvance(title) + margin;
    // In a narrow column the arrow covers the end of the title rather than vanish.
    x = std::max(rect.left() + margin, std::min(x, rect.right() - margin - kArrowSize + 1));
    const int y = rect.top() + (rect.height() - kArrowSize) / 2;
    painter->save();
    painter->setClipRect(rect);
    painter->drawImage(QPoint(x, y), SortArrowImage(m_bArrowAscending, palette()));
    painter->restore();
}

QSize CSortHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // Every section gets room for an arrow, so widths do not jump when the arrow moves to another
    // column.
    size.rwidth() += kArrowSize + margin;
    size.setHeight(std::max(size.height(), kArrowSize + 2 * margin));
    return size;
}

} // namespace quorvel
