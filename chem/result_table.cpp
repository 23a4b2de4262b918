#include "result_table.h"

#include "number_text.h"

#include <utility>

namespace quorvel {

int CResultTable::InsertItem(int index, const std::string& text)
{
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    Item item;
    item.cells[0] = text;
    m_rows.insert(m_rows.begin() + index, std::move(item));
    return index;
}

bool CResultTable::SetItemText(int row, int column, const std::string& text)
{
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= kColumnCount)
        return false;
    m_rows[row].cells[column] = text;
    return true;
}

std::string CResultTable::GetItemText(int row, int column) const
{
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= kColumnCount)
        return {};
    return m_rows[row].cells[column];
}

bool CResultTable::DeleteItem(int row)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    m_rows.erase(m_rows.begin() + row);
    return true;
}

void CResultTable::AppendRows(std::vector<Row>&& rows)
{
    m_rows.reserve(m_rows.size() + rows.size());
    for (auto& cells : rows)
        m_rows.push_back(Item{std::move(cells), 0});
}

unsigned CResultTable::GetItemState(int row) const
{
    if (row < 0 || row >= GetItemCount())
        return 0;
    return m_rows[row].state;
}

void CResultTable::SetItemState(int row, unsigned state)
{
    if (row >= 0 && row < GetItemCount())
        m_rows[row].state = state;
}

void CResultTable::SwapRows(int a, int b)
{
    std::swap(m_rows[a], m_rows[b]);
}

// Hoare partition around the middle row's key, taken once; the key of a row
// is read afresh at every comparison. The smaller side is sorted by recursion
// and the larger by the loop, so the depth stays logarithmic; the two sides
// are disjoint, so the order in which they are sorted does not change the result.
template <typename Key> bool CResultTable::SortItems(int column, bool ascending, int first, int last, Key key)
{
    if (column < 0 || column >= kColumnCount)
        return false;
    if (last == -1)
        last = GetItemCount() - 1;
    if (first < 0 || last >= GetItemCount() || last <= first)
        return false;

    int low = first;
    int high = last;
    while (high > low) {
        const auto pivot = key(m_rows[low + (high - low) / 2].cells[column]);
        int lo = low;
        int hi = high;
        while (lo <= hi) {
            if (ascending) {
                while (lo < high && key(m_rows[lo].cells[column]) < pivot)
                    ++lo;
                while (hi > low && key(m_rows[hi].cells[column]) > pivot)
                    --hi;
            } else {
                while (lo < high && key(m_rows[lo].cells[column]) > pivot)
                    ++lo;
                while (hi > low && key(m_rows[hi].cells[column]) < pivot)
                    --hi;
            }
            if (lo <= hi) {
                if (key(m_rows[lo].cells[column]) != key(m_rows[hi].cells[column]))
                    SwapRows(lo, hi);
                ++lo;
                --hi;
            }
        }
        // Left part: low..hi; right part: lo..high.
        const bool leftExists = low < hi;
        const bool rightExists = lo < high;
        if (leftExists && rightExists) {
            if (hi - low < high - lo) {
                SortItems(column, ascending, low, hi, key);
                low = lo;
            } else {
                SortItems(column, ascending, lo, high, key);
                high = hi;
            }
        } else if (leftExists) {
            high = hi;
        } else if (rightExists) {
            low = lo;
        } else {
            break;
        }
    }
    return true;
}

bool CResultTable::SortRealItems(int column, bool ascending, int first, int last)
{
    return SortItems(column, ascending, first, last, [](const std::string& text) { return AtoF(text); });
}

bool CResultTable::SortTextItems(int column, bool ascending, int first, int last)
{
    return SortItems(column, ascending, first, last,
                     [](const std::string& text) -> const std::string& { return text; });
}

} // namespace quorvel
