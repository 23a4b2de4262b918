/*
 * Keeps the last shown column stretched to the view's right edge. FillWidth sums the widths of the
 * shown columns before the last, in header order, and gives the last column what the viewport
 * leaves, but never less than its own width in m_arrOwnWidths. OnSectionResized records any width
 * not set by FillWidth as a column's own, then refills. m_bFilling keeps FillWidth's own resizes
 * from being recorded or starting another fill.
 */
#include "app/sort_list_ctrl.h"

#include "app/sort_header_view.h"

#include <QResizeEvent>

#include <algorithm>

namespace quorvel {

void CSortListCtrl::FillWidth()
{
    const int count = m_pHeader->count();
    // Returns while the header has more sections than recorded own widths, so a section without a
    // recorded width is never indexed.
    if (m_bFilling || count == 0 || count > static_cast<int>(m_arrOwnWidths.size()))
        return;
    int lastShown = -1;
    int others = 0;
    for (int visual = 0; visual < count; ++visual) {
        const int logical = m_pHeader->logicalIndex(visual);
        if (m_pHeader->isSectionHidden(logical))
            continue;
        // A shown column's width is added only once a later shown column turns up, so others ends
        // up holding every shown column but the last.
        if (lastShown >= 0)
            others += m_pHeader->sectionSize(lastShown);
        lastShown = logical;
    }
    if (lastShown < 0)
        return;
    // Resizing a section reports back through sectionResized: not a second fill.
    m_bFilling = true;
    // A column that filled and is no longer last goes back to its own width.
    if (m_nFilledColumn >= 0 && m_nFilledColumn != lastShown && m_nFilledColumn < count) {
        const int own = m_arrOwnWidths[static_cast<std::size_t>(m_nFilledColumn)];
        if (!m_pHeader->isSectionHidden(m_nFilledColumn))
            others += own - m_pHeader->sectionSize(m_nFilledColumn);
        m_pHeader->resizeSection(m_nFilledColumn, own);
    }
    m_nFilledColumn = lastShown;
    // Example: at a viewport of 1000 with others 700 and an own width of 250, the last column gets
    // max(250, 300) = 300; at 900 it keeps 250 and the view scrolls.
    const int width = std::max(m_arrOwnWidths[static_cast<std::size_t>(lastShown)], viewport()->width() - others);
    if (width != m_pHeader->sectionSize(lastShown))
        m_pHeader->resizeSection(lastShown, width);
    m_bFilling = false;
}

void CSortListCtrl::OnSectionResized(int column, int /*oldWidth*/, int newWidth)
{
    if (m_bFilling)
        return;
    if (column >= 0 && column < static_cast<int>(m_arrOwnWidths.size()))
        m_arrOwnWidths[static_cast<std::size_t>(column)] = newWidth;
    FillWidth();
}

void CSortListCtrl::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    FillWidth();
}

} // namespace quorvel
