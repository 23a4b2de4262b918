#include "chem/column_sort.h"

#include <algorithm>
#include <array>

namespace quorvel {

namespace {

constexpr int kMzColumn = 1;
constexpr int kIntensityColumn = 2;

} // namespace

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
    const bool descending = key.size() > kDescending.size() && key.ends_with(kDescending);
    if (descending)
        key.remove_suffix(kDescending.size());
    const auto found = std::find(kColumns.begin(), kColumns.end(), key);
    if (found == kColumns.end())
        return std::nullopt;
    return ColumnSort{static_cast<int>(found - kColumns.begin()), !descending};
}

} // namespace quorvel
