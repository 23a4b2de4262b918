#pragma once

#include "chem/result_table.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace quorvel {

// Shows the rows of a CResultTable; the table stays the only store.
// Whoever changes the table tells the view through BeginReset/EndReset.
class CResultTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CResultTableModel(quorvel::CResultTable& store, QObject* parent = nullptr);

    // Columns appear as they are inserted, at most the store's four.
    void AppendColumn(const QString& title);

    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    // The cells of one column changed in place (rows neither added nor moved);
    // the column's title follows ("Intensity (rescaled)").
    void CellsChanged(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    quorvel::CResultTable& m_store;
    QStringList m_titles;
};

} // namespace quorvel
