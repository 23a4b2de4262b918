#pragma once

#include "chem/result_table.h"

namespace quorvel {

// The integer parts (atoi) of the smallest and the largest m/z text of the
// rows, whatever their order; in ascending m/z order these are the first and
// the last row. Rows from the first one without a mass text on are left out
// when stopAtEmptyMass. Both 0 without rows.
struct MassRange {
    int first = 0;
    int last = 0;
};
MassRange RowMassRange(const CResultTable& rows, bool stopAtEmptyMass = false);

} // namespace quorvel
