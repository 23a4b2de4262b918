/*
 * Orders result rows by one column. SortByColumn hands the work to the table's own real or text
 * sort. SortByColumnStable builds a permutation of row indices with CompareCells and applies it
 * through ReorderItems. ReadSortKey turns typed keys into the column index and direction that both
 * sorts take.
 */
#include "chem/column_sort.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace quorvel {

namespace {

constexpr int kMzColumn = 1;
constexpr int kIntensityColumn = 2;

// -1, 0 or 1 as a is before, tied with or after b; NaN after every number.
int CompareReal(double a, double b)
{
    // Two NaNs tie, and a NaN is after any number whichever side it is on, which keeps the
    // comparison a strict weak ordering for std::stable_sort.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) == std::isnan(b) ? 0 : std::isnan(a) ? 1 : -1;
    return a < b ? -1 : b < a ? 1 : 0;
}

// The key comparison of one column; text compares as unsigned bytes.
int CompareCells(const CResultTable& rows, int column, int a, int b)
{
    if (column == kMzColumn)
        return CompareReal(rows.Mz(a), rows.Mz(b));
    if (column == kIntensityColumn)
        return CompareReal(rows.Intensity(a), rows.Intensity(b));
    // std::string::compare goes through char_traits<char>, which compares bytes as unsigned char,
    // so bytes above 127 sort after ASCII.
    const int order = rows.ItemText(a, column).compare(rows.ItemText(b, column));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

} // namespace

bool SortByColumnStable(CResultTable& rows, int column, bool ascending)
{
    const int count = rows.GetItemCount();
    // An out-of-range column or fewer than two rows sorts nothing and returns false.
    if (column < 0 || column >= CResultTable::kColumnCount || count < 2)
        return false;
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int byKey = CompareCells(rows, column, a, b);
        if (byKey != 0)
            return ascending ? byKey < 0 : byKey > 0;
        // Ties fall back to ascending m/z whatever the direction; stable_sort keeps rows of equal
        // m/z in their old order.
        return CompareReal(rows.Mz(a), rows.Mz(b)) < 0;
    });
    return rows.ReorderItems(order);
}

bool SortByColumn(CResultTable& rows, int column, bool ascending)
{
    constexpr int kWholeList = -1;
    if (column == kMzColumn || column == kIntensityColumn)
        return rows.SortRealItems(column, ascending, 0, kWholeList);
    return rows.SortTextItems(column, ascending, 0, kWholeList);
}

std::optional<ColumnSort> ReadSortKey(std::string_view key)
{
    constexpr std::array<std::string_view, 4> kColumns = {"adduct", "mz", "intensity", "pattern"};
    constexpr std::string_view kDescending = ":desc";
    // The size test needs a name before the suffix, so ":desc" alone stays whole and fails the
    // lookup.
    const bool descending = key.size() > kDescending.size() && key.ends_with(kDescending);
    if (descending)
        key.remove_suffix(kDescending.size());
    const auto found = std::find(kColumns.begin(), kColumns.end(), key);
    if (found == kColumns.end())
        return std::nullopt;
    // The column is the name's position in kColumns: "intensity:desc" gives {2, false}.
    return ColumnSort{static_cast<int>(found - kColumns.begin()), !descending};
}

} // namespace quorvel
