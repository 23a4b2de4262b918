/*
 * Rescales, for one wheel step, the intensity of each row whose m/z is at or above the pointer's.
 * Each new value goes back into the table as text.
 */
#include "output/spectrum_wheel.h"

#include "chem/number_text.h"
#include "output/mass_axis.h"

#include <cmath>
#include <string>

namespace quorvel {

bool RescaleOnWheel(CResultTable& rows, int pointerX, int delta, const ScreenAxis& axis)
{
    const int n = rows.GetItemCount();
    if (n == 0 || delta == 0) {
        return false;
    }
    const double p = MassAtX(pointerX, axis);
    if (!std::isfinite(p)) {
        return false;
    }
    std::string leftLabel;
    for (int i = 0; i < n; ++i) {
        // A row below the pointer is left as it is, but its adduct label becomes the one that
        // later rows are compared with.
        if (rows.Mz(i) < p) {
            leftLabel = rows.ItemText(i, 0);
            continue;
        }
        if (rows.ItemText(i, 0) == leftLabel) {
            continue;
        }
        double v = rows.Intensity(i);
        if (delta > 0) {
            v = v * 0.9090909090909091;
        } else {
            v = v * 1.1;
            if (v > 100) {
                // The pass stops before this row is written, so it and all later rows keep their
                // values while earlier rows keep their new ones.
                break;
            }
        }
        rows.RescaleIntensity(i, FormatFixedRead(v, 6, 15));
    }
    return true;
}

} // namespace quorvel
