#pragma once

#include "chem/result_table.h"

#include <optional>
#include <string_view>

namespace quorvel {

// A sort of the list by one column, as a header click makes it.
struct ColumnSort {
    int column = -1; // -1: no sort
    bool ascending = true;
};

// A sort key as typed: "mz" -> {1, ascending}, "intensity:desc" -> {2,
// descending}; keys are adduct, mz, intensity and pattern. Nothing for any other text.
std::optional<ColumnSort> ReadSortKey(std::string_view key);

// Sorts every row by one column as a click on its header does: m/z (1) and
// intensity (2) by real value, adduct (0) and pattern (3) as text, so "**"
// comes before "***". True when two or more rows were sorted.
bool SortByColumn(CResultTable& rows, int column, bool ascending);

// Sorts every row by one column as SortByColumn compares them, but stably and
// with rows of equal keys in ascending m/z, then in their previous order: by
// adduct, the "C6H6+H" rows come 79.054775 first, then its isotope peaks up
// the m/z scale. A NaN key counts as above every number. True when two or
// more rows were sorted.
bool SortByColumnStable(CResultTable& rows, int column, bool ascending);

} // namespace quorvel
