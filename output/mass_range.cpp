/*
 * Scans the mass text in column 1 of each row once, keeping the smallest and largest integer part.
 */
#include "output/mass_range.h"

#include "chem/number_text.h"

#include <algorithm>

namespace quorvel {

MassRange RowMassRange(const CResultTable& rows, bool stopAtEmptyMass)
{
    MassRange range;
    const int n = rows.GetItemCount();
    for (int r = 0; r < n; ++r) {
        const std::string& text = rows.ItemText(r, 1);
        if (stopAtEmptyMass && text.empty()) {
            break;
        }
        const int mass = AtoI(text);
        // The first row seeds both ends, and later rows only widen them.
        range.first = r == 0 ? mass : std::min(range.first, mass);
        range.last = r == 0 ? mass : std::max(range.last, mass);
    }
    return range;
}

} // namespace quorvel
