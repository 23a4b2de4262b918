#pragma once

#include "chem/result_table.h"

#include <QTableView>

#include <vector>

namespace quorvel {

class CResultTableModel;
class CSortHeaderView;

// The result list: a report view of the model's row table that sorts its rows
// on a header click and marks the sorted column with an arrow. The selection
// lives in the rows' state words while the rows move, so it stays with its row.
class CSortListCtrl : public QTableView {
    Q_OBJECT
public:
    CSortListCtrl(quorvel::CResultTable& store, QWidget* parent = nullptr);

    void InsertColumn(const QString& title, int width);
    int GetStringWidth(const QString& text) const;

    void AddRealColumn(int column);
    bool IsRealColumn(int column) const;
    bool SortRealItems(int column, bool ascending, int first, int last);
    bool SortTextItems(int column, bool ascending, int first, int last);
    // Sorts by a column, ascending first and reversed on a second click;
    // rows of equal keys stay in m/z order.
    void OnHeaderClicked(int column);
    // The rows are in a new order of their own (a new calculation): the header
    // shows no arrow and the clicks start over as in a new window.
    void ClearSort();
    // The Adduct column grows to show its longest label whole ("C6H6+(Na+)2");
    // it never shrinks below the width it has.
    void WidenToLabels();
    // A column grows until its title shows whole ("Intensity (rescaled)"); it never shrinks.
    void WidenToTitle(int column);
    // The last column shown takes the width the others leave in the view, but
    // never less than its own width, as inserted or last set by hand or by code
    // (sort_list_fill.cpp): at 1580 pixels the bars' column reaches the table's
    // right edge; narrower, the view scrolls. A column no longer last takes its own width again.
    void FillWidth();

    // Around any change of the store made behind the view's back: the view is
    // told once, and the selection follows the rows' state words.
    void BeginStoreChange();
    void EndStoreChange();

    int SortColumn() const { return m_nSortColumn; }
    bool SortAscending() const { return m_bSortAscending; }
    CSortHeaderView* SortHeader() const { return m_pHeader; }
    CResultTableModel* TableModel() const { return m_pModel; }
    // The rows shown, which the header's clicks sort in place.
    quorvel::CResultTable& Store() const { return m_store; }
    // The shown columns in the order the header shows them.
    std::vector<int> ShownColumns() const;
    // The selected rows as tab-separated lines, the column titles first.
    QString SelectedRowsText() const;

protected:
    // Ctrl+C copies the selected rows (sort_list_keys.cpp).
    void keyPressEvent(QKeyEvent* event) override;
    // A cell whose text is cut short shows it whole as a tooltip.
    bool viewportEvent(QEvent* event) override;
    // The columns follow the view's width (sort_list_fill.cpp).
    void resizeEvent(QResizeEvent* event) override;

private:
    template <typename Sort> bool SortWith(Sort sort);
    // A width set other than by FillWidth becomes the column's own.
    void OnSectionResized(int column, int oldWidth, int newWidth);
    void SelectionToStates();
    void StatesToSelection();

    quorvel::CResultTable& m_store;
    CResultTableModel* m_pModel;
    CSortHeaderView* m_pHeader;
    int m_nSortColumn = 0;
    bool m_bSortAscending = true;
    std::vector<int> m_arrRealColumns;
    std::vector<int> m_arrOwnWidths; // by column: as inserted or last set other than by FillWidth
    bool m_bFilling = false;         // FillWidth is resizing a section
    int m_nFilledColumn = -1;        // the column FillWidth last sized
};

} // namespace quorvel
