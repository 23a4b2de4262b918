/*
 * Puts an ion's calculated peaks in the order and scale that matching expects, and finds the m/z
 * of its strongest peak.
 */
#include "spectra/ion_pattern.h"

#include <algorithm>
#include <limits>

namespace quorvel::spectra {

void SortAndScaleTo100(std::vector<TheoreticalPeak>& peaks)
{
    // stable_sort keeps peaks of equal m/z in their input order.
    std::stable_sort(peaks.begin(), peaks.end(), [](const auto& a, const auto& b) { return a.mz < b.mz; });
    double highest = 0;
    for (const auto& peak : peaks)
        highest = std::max(highest, peak.intensity);
    // When every intensity is 0, or the list is empty, dividing would give NaN, so the peaks are
    // left unchanged.
    if (highest > 0) {
        for (auto& peak : peaks)
            peak.intensity = peak.intensity / highest * 100;
    }
}

double ApexMz(const std::vector<TheoreticalPeak>& peaks)
{
    const auto highest = std::max_element(peaks.begin(), peaks.end(),
                                          [](const auto& a, const auto& b) { return a.intensity < b.intensity; });
    // max_element returns the first of equal maxima.
    return highest != peaks.end() ? highest->mz : std::numeric_limits<double>::quiet_NaN();
}

} // namespace quorvel::spectra
