/*
 * Copying and tooltips for the result list. ShownColumns walks the header in visual order and
 * skips hidden sections. SelectedRowsText uses that order to write the titles and then each
 * selected row as tab-separated lines, and keyPressEvent puts that text on the clipboard on the
 * copy key. viewportEvent handles tooltip events itself and shows a cell's full text only when the
 * font measures it wider than the cell less kCellTextMargin.
 */
#include "app/sort_list_ctrl.h"

#include "app/result_table_model.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

namespace quorvel {

namespace {

// The cell padding of the styles we draw with: a text wider than the cell less this is cut short.
constexpr int kCellTextMargin = 8;

} // namespace

std::vector<int> CSortListCtrl::ShownColumns() const
{
    const QHeaderView& header = *horizontalHeader();
    std::vector<int> columns;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (!header.isSectionHidden(logical))
            columns.push_back(logical);
    }
    return columns;
}

QString CSortListCtrl::SelectedRowsText() const
{
    const std::vector<int> columns = ShownColumns();
    // Builds one line from a per-column getter; each cell loses leading and trailing whitespace
    // before the tabs join them.
    const auto line = [&columns](auto cell) {
        QStringList cells;
        for (const int column : columns)
            cells << cell(column).trimmed();
        return cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    };
    QString text =
        line([this](int column) { return m_pModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(); });
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        // Rows are tested in model order, so the lines follow the rows' current sorted order, not
        // the order of selection; a row counts only when all its cells are selected.
        if (selectionModel()->isRowSelected(row, {}))
            text += line([this, row](int column) { return m_pModel->index(row, column).data().toString(); });
    }
    return text;
}

void CSortListCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        if (selectionModel()->hasSelection())
            QApplication::clipboard()->setText(SelectedRowsText());
        // The event is accepted even with nothing selected, so the copy key never reaches the base
        // class.
        event->accept();
        return;
    }
    // Ctrl+Tab leaves the table as Tab does (the arrows move within it).
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        (event->modifiers() & Qt::ControlModifier)) {
        // Shift with Ctrl+Tab may arrive as Backtab or as Tab with Shift held; either one moves
        // focus backwards.
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        focusNextPrevChild(!back);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event); // Ctrl+A selects all here
}

bool CSortListCtrl::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? index.data().toString() : QString();
    if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) > visualRect(index).width() - kCellTextMargin)
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    else
        QToolTip::hideText();
    // The event is handled in both branches, so the base class shows no tooltip of its own.
    return true;
}

} // namespace quorvel
