/*
 * A table view over a CResultTable that sorts when a header is clicked and keeps the user's
 * selection across every reordering of the store. Each sort runs inside
 * BeginStoreChange/EndStoreChange. The selection and current row are first written into the
 * store's per-row state flags and the model is reset. The rows are then reordered together with
 * their flags, and the selection is rebuilt from them. Clicking the same column flips the
 * direction; clicking a new column starts ascending.
 */
#include "app/sort_list_ctrl.h"

#include "app/result_table_model.h"
#include "app/sort_header_view.h"
#include "app/wait_cursor.h"
#include "chem/column_sort.h"

#include <QItemSelection>
#include <QItemSelectionModel>

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace quorvel {

using quorvel::CResultTable;

CSortListCtrl::CSortListCtrl(CResultTable& store, QWidget* parent)
    : QTableView(parent), m_store(store), m_pModel(new CResultTableModel(store, this)),
      m_pHeader(new CSortHeaderView(this))
{
    // The model and header are children of this view, so Qt deletes them with it.
    setModel(m_pModel);
    setHorizontalHeader(m_pHeader);
    // QTableView selects the whole column when its header is pressed; here a
    // header press sorts and must leave the selection alone.
    disconnect(m_pHeader, &QHeaderView::sectionPressed, nullptr, nullptr);
    // Dragging across headers would otherwise extend a column selection in the same way.
    disconnect(m_pHeader, &QHeaderView::sectionEntered, nullptr, nullptr);
    m_pHeader->setSectionsClickable(true);
    m_pHeader->setSectionsMovable(true);
    m_pHeader->setHighlightSections(false);
    m_pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pHeader->setStretchLastSection(false);
    connect(m_pHeader, &QHeaderView::sectionClicked, this, &CSortListCtrl::OnHeaderClicked);
    // A column made wider or narrower, or moved, changes what the last one may fill.
    connect(m_pHeader, &QHeaderView::sectionResized, this, &CSortListCtrl::OnSectionResized);
    connect(m_pHeader, &QHeaderView::sectionMoved, this, [this] { FillWidth(); });

    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height());
    setShowGrid(true);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Tab leaves the table for the next control; the arrow keys move within it.
    setTabKeyNavigation(false);
}

void CSortListCtrl::InsertColumn(const QString& title, int width)
{
    // The width is recorded in m_arrOwnWidths, one entry per call in insertion order, as well as
    // applied to the section.
    m_pModel->AppendColumn(title);
    m_arrOwnWidths.push_back(width);
    // columnCount() - 1 is the column just appended.
    m_pHeader->resizeSection(m_pModel->columnCount() - 1, width);
    FillWidth();
}

int CSortListCtrl::GetStringWidth(const QString& text) const
{
    return fontMetrics().horizontalAdvance(text);
}

void CSortListCtrl::AddRealColumn(int column)
{
    // Duplicates are allowed; IsRealColumn only asks whether a column is present.
    m_arrRealColumns.push_back(column);
}

bool CSortListCtrl::IsRealColumn(int column) const
{
    return std::find(m_arrRealColumns.begin(), m_arrRealColumns.end(), column) != m_arrRealColumns.end();
}

template <typename Sort> bool CSortListCtrl::SortWith(Sort sort)
{
    // The wait cursor lasts through the sort and both halves of the model reset.
    CWaitCursor wait;
    BeginStoreChange();
    // The store is reordered between the model's reset signals, so the view never reads rows
    // partway through a sort.
    const bool sorted = sort();
    EndStoreChange();
    return sorted;
}

bool CSortListCtrl::SortRealItems(int column, bool ascending, int first, int last)
{
    // A column that has no title yet is not sorted, and the call reports false.
    if (column >= m_pModel->columnCount())
        return false;
    return SortWith([&] { return m_store.SortRealItems(column, ascending, first, last); });
}

bool CSortListCtrl::SortTextItems(int column, bool ascending, int first, int last)
{
    if (column >= m_pModel->columnCount())
        return false;
    return SortWith([&] { return m_store.SortTextItems(column, ascending, first, last); });
}

void CSortListCtrl::OnHeaderClicked(int column)
{
    if (column < 0 || column >= m_pModel->columnCount())
        return;
    m_bSortAscending = column != m_nSortColumn ? true : !m_bSortAscending;
    // The new arrow is set before the old one is removed. SetArrow already repaints the old
    // section, and RemoveArrow then finds the arrow no longer on the old column and does nothing.
    m_pHeader->SetArrow(column, m_bSortAscending);
    if (column != m_nSortColumn) {
        m_pHeader->RemoveArrow(m_nSortColumn);
        m_nSortColumn = column;
    }
    // Stable, with equal keys in m/z order, so each ion's peaks stay in order.
    SortWith([&] { return quorvel::SortByColumnStable(m_store, m_nSortColumn, m_bSortAscending); });
}

void CSortListCtrl::ClearSort()
{
    m_pHeader->RemoveArrow(m_nSortColumn);
    // After this, a click on column 0 counts as a repeat and sorts it descending, because
    // ascending is flipped.
    m_nSortColumn = 0;
    m_bSortAscending = true;
}

void CSortListCtrl::WidenToLabels()
{
    constexpr int kAdductColumn = 0;
    constexpr int kCellPadding = 12; // the style's margins around a cell's text, with room to spare
    if (m_pModel->columnCount() <= kAdductColumn)
        return;
    // Each label measured once; the rows of one ion share theirs.
    std::unordered_set<std::string_view> labels;
    for (int row = 0; row < m_store.GetItemCount(); ++row)
        labels.insert(m_store.ItemText(row, kAdductColumn));
    int needed = 0;
    for (const std::string_view label : labels)
        needed = std::max(needed, fontMetrics().horizontalAdvance(
                                      QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()))));
    // A merged Keep ions label may run long: it may take half the table, its tooltip shows the rest.
    needed = std::min(needed + kCellPadding, std::max(viewport()->width() / 2, columnWidth(kAdductColumn)));
    if (needed > columnWidth(kAdductColumn))
        setColumnWidth(kAdductColumn, needed);
}

void CSortListCtrl::WidenToTitle(int column)
{
    if (column < 0 || column >= m_pModel->columnCount())
        return;
    // sectionSizeHint includes the arrow room added by CSortHeaderView::sectionSizeFromContents.
    const int needed = m_pHeader->sectionSizeHint(column);
    if (needed > columnWidth(column))
        setColumnWidth(column, needed);
}

void CSortListCtrl::BeginStoreChange()
{
    // Must run before the reset, while the selection still refers to the old row order.
    SelectionToStates();
    m_pModel->BeginReset();
}

void CSortListCtrl::EndStoreChange()
{
    m_pModel->EndReset();
    // The model reset clears Qt's selection, so it is rebuilt from the flags that moved with the
    // rows.
    StatesToSelection();
}

void CSortListCtrl::SelectionToStates()
{
    const QItemSelectionModel* selection = selectionModel();
    const int current = selection->currentIndex().isValid() ? selection->currentIndex().row() : -1;
    const int rows = m_store.GetItemCount();
    for (int row = 0; row < rows; ++row) {
        // Only the selected and focused flags are cleared; any other bits in the state are kept.
        unsigned state = m_store.GetItemState(row) & ~(CResultTable::kStateSelected | CResultTable::kStateFocused);
        if (selection->isRowSelected(row, {}))
            state |= CResultTable::kStateSelected;
        if (row == current)
            state |= CResultTable::kStateFocused;
        m_store.SetItemState(row, state);
    }
}

void CSortListCtrl::StatesToSelection()
{
    QItemSelectionModel* selection = selectionModel();
    const int columns = m_pModel->columnCount();
    const int rows = m_store.GetItemCount();
    if (columns == 0)
        return;
    QItemSelection selected;
    int current = -1;
    // Each run of consecutive selected rows becomes one range, so rows 2, 3, 4 and 7 give two
    // ranges rather than four.
    for (int row = 0; row < rows;) {
        if (m_store.GetItemState(row) & CResultTable::kStateFocused)
            current = row;
        if (!(m_store.GetItemState(row) & CResultTable::kStateSelected)) {
            ++row;
            continue;
        }
        const int top = row;
        while (row + 1 < rows && (m_store.GetItemState(row + 1) & CResultTable::kStateSelected)) {
            ++row;
            if (m_store.GetItemState(row) & CResultTable::kStateFocused)
                current = row;
        }
        selected.select(m_pModel->index(top, 0), m_pModel->index(row, columns - 1));
        ++row;
    }
    if (current >= 0)
        selection->setCurrentIndex(m_pModel->index(current, 0), QItemSelectionModel::NoUpdate);
    // ClearAndSelect replaces whatever selection remains with the rebuilt ranges; an empty set
    // clears it.
    selection->select(selected, QItemSelectionModel::ClearAndSelect);
}

} // namespace quorvel
