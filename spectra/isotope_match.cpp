/*
 * Matches one ion's calculated peaks against a measured peak list. NearestPeak binary-searches the
 * measured m/z values for the closest one inside a window. MatchIon records, for each calculated
 * peak, that nearest peak and its ppm error. It then calls ScaleToIon and SummarizeIon to fill in
 * the scaled intensities, the summary and the score.
 */
#include "spectra/isotope_match.h"

#include "spectra/match_score.h"

#include <algorithm>
#include <cmath>

namespace quorvel::spectra {

std::optional<std::size_t> NearestPeak(const PeakList& measured, double mz, double window)
{
    const auto& values = measured.mz;
    // lower_bound requires measured.mz to be ascending. The scan starts at the first m/z at or
    // above mz - window and stops past mz + window.
    auto it = std::lower_bound(values.begin(), values.end(), mz - window);
    std::optional<std::size_t> nearest;
    double nearestDistance = 0;
    for (; it != values.end() && *it <= mz + window; ++it) {
        const double distance = std::abs(*it - mz);
        // The strict < keeps the earlier, lower-index peak when two distances are equal.
        if (!nearest || distance < nearestDistance) {
            nearest = static_cast<std::size_t>(it - values.begin());
            nearestDistance = distance;
        }
    }
    return nearest;
}

IonMatch MatchIon(const std::vector<TheoreticalPeak>& theoretical, const PeakList& measured,
                  const MatchOptions& options)
{
    IonMatch match;
    match.peaks.reserve(theoretical.size());
    for (const TheoreticalPeak& peak : theoretical) {
        PeakMatch row;
        row.theoreticalMz = peak.mz;
        row.theoreticalIntensity = peak.intensity;
        // Considered depends only on the calculated intensity against the cut, not on whether a
        // peak is found.
        row.considered = peak.intensity >= options.model.cut;
        const std::optional<std::size_t> index = NearestPeak(measured, peak.mz, options.tolerance.WindowAt(peak.mz));
        if (index) {
            row.matched = true;
            row.measuredIndex = *index;
            row.measuredMz = measured.mz[*index];
            row.measuredIntensity = measured.intensity[*index];
            // For example, theoretical 500 and measured 500.001 give an error of 2 ppm.
            row.errorPpm = (row.measuredMz - peak.mz) / peak.mz * 1e6;
        }
        match.peaks.push_back(row);
    }
    // The scale has to be set before summarising, because the score reads each peak's
    // scaledIntensity.
    const double scale = ScaleToIon(match.peaks);
    // A floor of 0 or below means the smallest measured intensity, which is searched for again on
    // every call.
    const double floor = options.detectionFloor > 0 ? options.detectionFloor : SmallestIntensity(measured);
    match.summary = SummarizeIon(match.peaks, scale, floor, options);
    return match;
}

} // namespace quorvel::spectra
