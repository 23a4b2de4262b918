/*
 * Walks calculated peaks in m/z order and merges each run of neighbours that the tolerance cannot
 * separate, keeping a running intensity-weighted m/z sum for the open group.
 */
#include "spectra/merged_peaks.h"

#include <algorithm>

namespace quorvel::spectra {

std::vector<TheoreticalPeak> MergedWithin(std::vector<TheoreticalPeak> peaks, const MassTolerance& tolerance)
{
    std::stable_sort(peaks.begin(), peaks.end(), [](const auto& a, const auto& b) { return a.mz < b.mz; });
    std::vector<TheoreticalPeak> merged;
    double weightedMz = 0;
    double lastMz = 0;
    for (const TheoreticalPeak& peak : peaks) {
        // The comparison is with the previous peak, not the group's first, so a chain of close
        // peaks merges even when its ends lie farther apart than the tolerance.
        if (!merged.empty() && peak.mz - lastMz <= tolerance.WindowAt(peak.mz)) {
            TheoreticalPeak& group = merged.back();
            group.intensity += peak.intensity;
            weightedMz += peak.mz * peak.intensity;
            // When the group's intensity is 0, the latest m/z is taken instead of dividing by
            // zero.
            group.mz = group.intensity > 0 ? weightedMz / group.intensity : peak.mz;
        } else {
            merged.push_back(peak);
            weightedMz = peak.mz * peak.intensity;
        }
        lastMz = peak.mz;
    }
    return merged;
}

} // namespace quorvel::spectra
