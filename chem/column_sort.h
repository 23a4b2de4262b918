#pragma once

#include "chem/result_table.h"

namespace quorvel {

// Sorts every row by one column as a click on its header does: m/z (1) and
// intensity (2) by real value, adduct (0) and pattern (3) as text, so "**"
// comes before "***". True when two or more rows were sorted.
bool SortByColumn(CResultTable& rows, int column, bool ascending);

} // namespace quorvel
