/*
 * Measures how well the measured M+1 and M+2 intensities, relative to the measured M, agree with
 * the calculated ones, given an ion match. NearestPeak picks M as the calculated peak closest to
 * the monoisotopic m/z. PatternDeviation then compares up to two following peaks and returns the
 * largest gap in percentage points, or infinity when a required peak is absent.
 */
#include "scoring/pattern_agreement.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace quorvel {

namespace {

constexpr std::size_t kHeavierPeaks = 2; // M+1 and M+2

// Ties keep the earlier peak, since the comparison is strict; the caller ensures peaks is not
// empty.
std::size_t NearestPeak(const std::vector<spectra::PeakMatch>& peaks, double mz)
{
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < peaks.size(); ++i) {
        if (std::abs(peaks[i].theoreticalMz - mz) < std::abs(peaks[nearest].theoreticalMz - mz))
            nearest = i;
    }
    return nearest;
}

} // namespace

double PatternDeviation(const spectra::IonMatch& match, double monoisotopicMz, double detectionFloor)
{
    constexpr double kInfinite = std::numeric_limits<double>::infinity();
    if (match.peaks.empty())
        return kInfinite;
    const std::size_t m = NearestPeak(match.peaks, monoisotopicMz);
    const spectra::PeakMatch& mono = match.peaks[m];
    // Both M intensities act as divisors below, so zero or negative values count as M not
    // measured.
    if (!mono.matched || mono.measuredIntensity <= 0 || mono.theoreticalIntensity <= 0)
        return kInfinite;
    double largest = 0;
    // The loop stops at the end of the list, so a pattern with no heavier peaks yields 0.
    for (std::size_t k = m + 1; k < match.peaks.size() && k <= m + kHeavierPeaks; ++k) {
        const spectra::PeakMatch& heavier = match.peaks[k];
        // For example, calculated M+1 at 6.5 and M at 65 gives 10 percent.
        const double calculated = heavier.theoreticalIntensity / mono.theoreticalIntensity * 100;
        if (heavier.matched) {
            const double measured = heavier.measuredIntensity / mono.measuredIntensity * 100;
            largest = std::max(largest, std::abs(measured - calculated));
        } else if (calculated / 100 * mono.measuredIntensity >= detectionFloor) {
            return kInfinite;
        }
    }
    return largest;
}

} // namespace quorvel
