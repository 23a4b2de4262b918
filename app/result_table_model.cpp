/*
 * Presents a CResultTable to a Qt view without copying it. Row count and cell text come straight
 * from the store, while column titles live only in the model's list. Columns are added one at a
 * time, up to the store's column count. The owner brackets refills with BeginReset/EndReset and
 * reports in-place edits through CellsChanged, which also refreshes that column's title so the
 * rescaled mark appears or goes away.
 */
#include "app/result_table_model.h"

namespace quorvel {

CResultTableModel::CResultTableModel(quorvel::CResultTable& store, QObject* parent)
    : QAbstractTableModel(parent), m_store(store)
{
}

void CResultTableModel::AppendColumn(const QString& title)
{
    // Titles beyond kColumnCount are dropped without notice.
    if (m_titles.size() >= quorvel::CResultTable::kColumnCount)
        return;
    // The new column goes at the end: with two titles held, first and last are both 2.
    beginInsertColumns({}, static_cast<int>(m_titles.size()), static_cast<int>(m_titles.size()));
    m_titles.append(title);
    endInsertColumns();
}

void CResultTableModel::CellsChanged(int column)
{
    const int rows = rowCount();
    // With no rows there is no cell range to report, but the header below is still refreshed.
    if (rows > 0 && column >= 0 && column < columnCount())
        emit dataChanged(index(0, column), index(rows - 1, column), {Qt::DisplayRole});
    // The intensity title says whether a value is rescaled.
    if (column >= 0 && column < columnCount())
        emit headerDataChanged(Qt::Horizontal, column, column);
}

int CResultTableModel::rowCount(const QModelIndex& parent) const
{
    // A table model has no children, so a valid parent has zero rows and zero columns.
    return parent.isValid() ? 0 : m_store.GetItemCount();
}

int CResultTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
}

QVariant CResultTableModel::data(const QModelIndex& index, int role) const
{
    // GetItemText checks the range: a message box during a run may repaint
    // the view while the store is being refilled.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return QString::fromUtf8(m_store.GetItemText(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

QVariant CResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_titles.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    // Only the intensity column is marked, and only while the store reports rescaled values.
    const bool rescaled = section == quorvel::CResultTable::kIntensityColumn && m_store.IsRescaled();
    if (role == Qt::DisplayRole)
        return rescaled ? m_titles.at(section) + QStringLiteral(" (rescaled)") : m_titles.at(section);
    if (role == Qt::ToolTipRole && rescaled)
        return QStringLiteral("Intensities rescaled with the mouse wheel; Reset Scaling in the right-click menu "
                              "brings back the calculated values.");
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

} // namespace quorvel
