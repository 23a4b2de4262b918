#pragma once

#include <array>
#include <string>
#include <vector>

namespace quorvel {

// The result rows: four text cells per row plus a per-row state word
// (selection, focus) that travels with the row when it is sorted.
// Every reader works from the texts; numbers are parsed back at each use.
class CResultTable {
public:
    static constexpr int kColumnCount = 4;
    static constexpr unsigned kStateSelected = 0x0002;
    static constexpr unsigned kStateFocused = 0x0001;

    using Row = std::array<std::string, kColumnCount>;

    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    // Inserts a row with column 0 set; an index beyond the end appends. Returns the index.
    int InsertItem(int index, const std::string& text);
    bool SetItemText(int row, int column, const std::string& text);
    // An empty text for a row or column that does not exist.
    std::string GetItemText(int row, int column) const;
    const std::string& ItemText(int row, int column) const { return m_rows[row].cells[column]; }
    void AppendItemText(int row, int column, const std::string& text);
    bool DeleteItem(int row);
    // Removes every row whose mark is set, keeping the order of the others.
    void DeleteMarkedItems(const std::vector<char>& marked);
    void DeleteAllItems() { m_rows.clear(); }
    void AppendRows(std::vector<Row>&& rows);

    unsigned GetItemState(int row) const;
    void SetItemState(int row, unsigned state);

    // Sorts rows first..last (last = -1: the final row) by the real value of
    // a column (atof) or by its text (unsigned byte order). True when a range
    // of two or more rows was sorted. Rows with equal keys are never swapped.
    bool SortRealItems(int column, bool ascending, int first, int last);
    bool SortTextItems(int column, bool ascending, int first, int last);

private:
    struct Item {
        Row cells;
        unsigned state = 0;
    };

    template <typename Key, typename MakeKey>
    bool SortItems(int column, bool ascending, int first, int last, MakeKey makeKey);
    template <typename Key> void SortRange(std::vector<Key>& keys, bool ascending, int low, int high);
    // Sorts rows first..last by key when no two rows that tie differ; false, untouched, otherwise.
    template <typename Key>
    bool TiesAreInterchangeable(const std::vector<Key>& keys, bool ascending, int first, int last);

    std::vector<Item> m_rows;
};

} // namespace quorvel
