#include "chem/column_sort.h"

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

} // namespace quorvel
