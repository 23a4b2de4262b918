/*
 * Groups the rows of a result table into one calculated ion per distinct Ion key, in order of
 * first appearance. Each ion's peaks are sorted by m/z and rescaled so that its strongest peak is
 * 100.
 */
#include "cli/calculated_ions.h"

#include "chem/report_text.h"

#include <algorithm>

namespace quorvel::cli {

std::vector<CalculatedIon> IonsOfRows(const std::string& formula, const CResultTable& rows)
{
    std::vector<CalculatedIon> ions;
    std::vector<RowIon> keys;
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        // Linear search over the keys seen so far; when nothing is found, `ion` equals
        // keys.size(), which is the index of the ion pushed next.
        const auto found = std::find(keys.begin(), keys.end(), rows.Ion(row));
        std::size_t ion = static_cast<std::size_t>(found - keys.begin());
        if (found == keys.end()) {
            keys.push_back(rows.Ion(row));
            // The ion is named by the trimmed column 0 text of the first row with its key.
            ions.push_back({formula, Trimmed(rows.ItemText(row, 0)), {}});
        }
        ions[ion].peaks.push_back({rows.Mz(row), rows.Intensity(row)});
    }
    for (CalculatedIon& ion : ions) {
        // A stable sort keeps peaks of equal m/z in table order.
        std::stable_sort(ion.peaks.begin(), ion.peaks.end(), [](const auto& a, const auto& b) { return a.mz < b.mz; });
        double highest = 0;
        for (const auto& peak : ion.peaks)
            highest = std::max(highest, peak.intensity);
        // The guard skips ions whose peaks are all zero, so nothing is divided by zero. For
        // example, intensities 50 and 200 become 25 and 100.
        if (highest > 0) {
            for (auto& peak : ion.peaks)
                peak.intensity = peak.intensity / highest * 100;
        }
    }
    return ions;
}

} // namespace quorvel::cli
