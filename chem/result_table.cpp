/*
 * Keeps the rows of a four-column result list in memory. Each row holds its cell strings, cached
 * numbers for the m/z and intensity cells, a state word, its ion and, after a rescale, the
 * intensity it had before. Each intensity edit goes through ForgetScaling and each row removal
 * adjusts m_nRescaled, so the counter tracks the rows that hold a saved intensity and ResetScaling
 * can stop early when it is 0. Sorting parses each row's key once and moves the keys along with
 * their rows.
 */
#include "chem/result_table.h"

#include "chem/number_text.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvel {

// An index outside 0..count appends, and the returned index is where the row went. Only the first
// cell is filled, and no number is parsed.
int CResultTable::InsertItem(int index, const std::string& text)
{
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    Item item;
    item.cells[0] = text;
    m_rows.insert(m_rows.begin() + index, std::move(item));
    return index;
}

// Keeps the cached number in step with the cell text; the other columns have no number.
void CResultTable::ReadNumber(Item& item, int column)
{
    if (column == kMzColumn)
        item.mz = AtoF(item.cells[column]);
    else if (column == kIntensityColumn)
        item.intensity = AtoF(item.cells[column]);
}

// A new intensity text supersedes the saved pre-rescale value, so ResetScaling will not restore
// over the edit.
void CResultTable::ForgetScaling(Item& item, int column)
{
    if (column == kIntensityColumn && item.calculated) {
        item.calculated.reset();
        --m_nRescaled;
    }
}

bool CResultTable::SetItemText(int row, int column, const std::string& text)
{
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= kColumnCount)
        return false;
    ForgetScaling(m_rows[row], column);
    m_rows[row].cells[column] = text;
    // The scaling is forgotten before the text changes and the number is reparsed after, so the
    // text, the number and the counter agree.
    ReadNumber(m_rows[row], column);
    return true;
}

void CResultTable::SetItemNumber(int row, int column, FixedText&& cell)
{
    if (row < 0 || row >= GetItemCount())
        return;
    Item& item = m_rows[row];
    // The number arrives from the caller with its text instead of being parsed; columns without a
    // number are ignored.
    if (column == kMzColumn)
        item.mz = cell.value;
    else if (column == kIntensityColumn)
        item.intensity = cell.value;
    else
        return;
    ForgetScaling(item, column);
    item.cells[column] = std::move(cell.text);
}

void CResultTable::RescaleIntensity(int row, FixedText&& cell)
{
    if (row < 0 || row >= GetItemCount())
        return;
    Item& item = m_rows[row];
    // Only the first rescale saves the original: rescaling 100 to 50 and then to 25 still leaves
    // 100 to restore.
    if (!item.calculated) {
        item.calculated = FixedText{std::move(item.cells[kIntensityColumn]), item.intensity};
        ++m_nRescaled;
    }
    item.cells[kIntensityColumn] = std::move(cell.text);
    item.intensity = cell.value;
}

bool CResultTable::ResetScaling()
{
    // A false result means nothing changed.
    if (m_nRescaled == 0)
        return false;
    for (Item& item : m_rows) {
        if (!item.calculated)
            continue;
        item.cells[kIntensityColumn] = std::move(item.calculated->text);
        item.intensity = item.calculated->value;
        item.calculated.reset();
    }
    m_nRescaled = 0;
    return true;
}

bool CResultTable::ReorderItems(const std::vector<int>& order)
{
    if (order.size() != m_rows.size())
        return false;
    // The order must name each row exactly once. For example, {2, 0, 1} puts old row 2 first,
    // while a repeated or out-of-range index leaves the table untouched.
    std::vector<char> seen(m_rows.size(), 0);
    for (const int row : order) {
        if (row < 0 || row >= GetItemCount() || seen[static_cast<std::size_t>(row)])
            return false;
        seen[static_cast<std::size_t>(row)] = 1;
    }
    std::vector<Item> reordered;
    reordered.reserve(m_rows.size());
    for (const int row : order)
        reordered.push_back(std::move(m_rows[static_cast<std::size_t>(row)]));
    m_rows = std::move(reordered);
    return true;
}

std::string CResultTable::GetItemText(int row, int column) const
{
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= kColumnCount)
        return {};
    return m_rows[row].cells[column];
}

void CResultTable::AppendItemText(int row, int column, const std::string& text)
{
    if (row >= 0 && row < GetItemCount() && column >= 0 && column < kColumnCount) {
        ForgetScaling(m_rows[row], column);
        m_rows[row].cells[column] += text;
        ReadNumber(m_rows[row], column);
    }
}

void CResultTable::DeleteMarkedItems(const std::vector<char>& marked)
{
    std::size_t kept = 0;
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        // Rows are compacted in place and keep their order; rows past the end of marked are kept.
        if (row < marked.size() && marked[row]) {
            // A deleted row that held a saved intensity leaves the counter, so the counter still
            // matches the rows that hold one.
            m_nRescaled -= m_rows[row].calculated ? 1 : 0;
            continue;
        }
        if (kept != row)
            m_rows[kept] = std::move(m_rows[row]);
        ++kept;
    }
    m_rows.resize(kept);
}

bool CResultTable::DeleteItem(int row)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    m_nRescaled -= m_rows[row].calculated ? 1 : 0;
    m_rows.erase(m_rows.begin() + row);
    return true;
}

void CResultTable::AppendRows(std::vector<Row>&& rows, const RowIon& ion)
{
    for (auto& cells : rows) {
        Item item;
        item.cells = std::move(cells);
        item.ion = ion;
        ReadNumber(item, kMzColumn);
        ReadNumber(item, kIntensityColumn);
        m_rows.push_back(std::move(item));
    }
}

void CResultTable::AppendFormedRow(std::string&& label, FixedText&& mz, FixedText&& intensity, std::string&& bar,
                                   const RowIon& ion)
{
    m_rows.push_back(Item{{std::move(label), std::move(mz.text), std::move(intensity.text), std::move(bar)},
                          mz.value,
                          intensity.value,
                          ion});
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

// Hoare partition around the middle row's key, taken once. Keys move with
// their rows, so each cell is parsed once per sort instead of at every
// comparison; the comparisons and swaps are the same. The smaller side is
// sorted by recursion and the larger by the loop, so the depth stays
// logarithmic; the two sides are disjoint, so the order in which they are
// sorted does not change the result.
template <typename Key> void CResultTable::SortRange(std::vector<Key>& keys, bool ascending, int low, int high)
{
    while (high > low) {
        // The pivot is copied because swaps move keys under its index.
        const Key pivot = keys[low + (high - low) / 2];
        int lo = low;
        int hi = high;
        while (lo <= hi) {
            if (ascending) {
                // The lo < high and hi > low guards keep both scans inside the range.
                while (lo < high && keys[lo] < pivot)
                    ++lo;
                while (hi > low && keys[hi] > pivot)
                    --hi;
            } else {
                while (lo < high && keys[lo] > pivot)
                    ++lo;
                while (hi > low && keys[hi] < pivot)
                    --hi;
            }
            if (lo <= hi) {
                // Equal keys are not swapped, yet both indices still advance, which keeps the scan
                // moving through runs of duplicates.
                if (keys[lo] != keys[hi]) {
                    std::swap(m_rows[lo], m_rows[hi]);
                    std::swap(keys[lo], keys[hi]);
                }
                ++lo;
                --hi;
            }
        }
        // Left part: low..hi; right part: lo..high.
        const bool leftExists = low < hi;
        const bool rightExists = lo < high;
        if (leftExists && rightExists) {
            // Recursing on the smaller part and looping on the larger keeps the recursion depth
            // within log2 of the range size.
            if (hi - low < high - lo) {
                SortRange(keys, ascending, low, hi);
                low = lo;
            } else {
                SortRange(keys, ascending, lo, high);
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
}

namespace {

// Only a NaN double counts as unordered; strings and other keys never do.
template <typename Key> bool IsUnordered(const Key&)
{
    return false;
}
template <> bool IsUnordered<double>(const double& key)
{
    return std::isnan(key);
}

} // namespace

// Sorts the range in one pass when ties cannot be told apart. Row indices are sorted by key, and
// if two equal keys belong to rows that differ in cells, state, ion or saved intensity, nothing
// moves and the method returns false. Otherwise the rows are moved into that order, reversed for a
// descending sort.
template <typename Key>
bool CResultTable::TiesAreInterchangeable(const std::vector<Key>& keys, bool ascending, int first, int last)
{
    std::vector<int> order(static_cast<std::size_t>(last - first + 1));
    for (int row = first; row <= last; ++row) {
        // A NaN key cannot be ordered with <, so it cannot be handed to std::sort.
        if (IsUnordered(keys[row]))
            return false;
        order[row - first] = row;
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    for (std::size_t i = 1; i < order.size(); ++i) {
        const Item& a = m_rows[order[i - 1]];
        const Item& b = m_rows[order[i]];
        const bool sameCalculated = a.calculated.has_value() == b.calculated.has_value() &&
                                    (!a.calculated || a.calculated->text == b.calculated->text);
        if (keys[order[i - 1]] == keys[order[i]] &&
            (a.cells != b.cells || a.state != b.state || a.ion != b.ion || !sameCalculated))
            return false;
    }
    if (!ascending)
        std::reverse(order.begin(), order.end());
    std::vector<Item> sorted;
    sorted.reserve(order.size());
    for (const int row : order)
        sorted.push_back(std::move(m_rows[row]));
    std::move(sorted.begin(), sorted.end(), m_rows.begin() + first);
    return true;
}

// A last of -1 means the final row; a range that is out of bounds or shorter than two rows returns
// false without sorting.
template <typename Key, typename MakeKey>
bool CResultTable::SortItems(int column, bool ascending, int first, int last, MakeKey makeKey)
{
    if (column < 0 || column >= kColumnCount)
        return false;
    if (last == -1)
        last = GetItemCount() - 1;
    if (first < 0 || last >= GetItemCount() || last <= first)
        return false;
    // The keys vector spans the whole table so it can be indexed by row number, but only rows
    // first..last are filled.
    std::vector<Key> keys(static_cast<std::size_t>(GetItemCount()));
    for (int row = first; row <= last; ++row)
        keys[row] = makeKey(m_rows[row], column);
    // When rows of equal keys are alike in every cell and state, every sort
    // leaves the same rows in view, so a sort that cannot degrade gives the
    // outcome; rows that tie but differ keep the order this quicksort gives them.
    if (TiesAreInterchangeable(keys, ascending, first, last))
        return true;
    SortRange(keys, ascending, first, last);
    return true;
}

bool CResultTable::SortRealItems(int column, bool ascending, int first, int last)
{
    return SortItems<double>(column, ascending, first, last, [](const Item& item, int c) {
        // The m/z and intensity columns use their cached numbers, and any other column is parsed
        // from its text.
        return c == kMzColumn ? item.mz : c == kIntensityColumn ? item.intensity : AtoF(item.cells[c]);
    });
}

bool CResultTable::SortTextItems(int column, bool ascending, int first, int last)
{
    // Text keys compare with std::string's operators, character by character.
    return SortItems<std::string>(column, ascending, first, last,
                                  [](const Item& item, int c) { return item.cells[c]; });
}

} // namespace quorvel
