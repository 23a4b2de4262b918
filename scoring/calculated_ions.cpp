/*
 * Builds the calculated ions that a measured spectrum is matched against, either from a run's
 * unit-resolution result rows or from a high-resolution result. IonsOfRows groups rows by their
 * RowIon in order of first appearance. IonsOfHighResolution takes each ion's profile centroids, or
 * else its fine peaks merged within the tolerance. Both paths end in spectra::SortAndScaleTo100,
 * so every ion's peaks come out by m/z with the highest at 100.
 */
#include "scoring/calculated_ions.h"

#include "chem/report_text.h"
#include "spectra/ion_pattern.h"
#include "spectra/merged_peaks.h"

#include <algorithm>

namespace quorvel {

std::vector<CalculatedIon> IonsOfRows(const std::string& formula, const CResultTable& rows)
{
    std::vector<CalculatedIon> ions;
    std::vector<RowIon> keys;
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        // keys and ions grow together, one entry each per new ion, so an index into keys is also
        // the index of that ion's CalculatedIon.
        const auto found = std::find(keys.begin(), keys.end(), rows.Ion(row));
        // When the key is new, found is keys.end() and this index equals keys.size() before the
        // push, which is the slot the new ion takes; with two ions seen, a third key gets index 2.
        std::size_t ion = static_cast<std::size_t>(found - keys.begin());
        if (found == keys.end()) {
            keys.push_back(rows.Ion(row));
            // The label comes only from the ion's first row, column 0, trimmed; later rows of the
            // same ion add peaks only.
            ions.push_back({formula, Trimmed(rows.ItemText(row, 0)), {}});
        }
        ions[ion].peaks.push_back({rows.Mz(row), rows.Intensity(row)});
    }
    for (CalculatedIon& ion : ions)
        spectra::SortAndScaleTo100(ion.peaks);
    return ions;
}

std::vector<CalculatedIon> IonsOfHighResolution(const HighResolutionResult& result,
                                                const spectra::MassTolerance& tolerance)
{
    std::vector<CalculatedIon> ions;
    for (const HighResolutionIon& ion : result.ions) {
        CalculatedIon calculated{result.typedFormula, ion.pass.label, {}};
        // Centroids of a profile are used as they stand, without merging.
        if (!ion.profile.centroids.empty()) {
            for (const Centroid& centroid : ion.profile.centroids)
                calculated.peaks.push_back({centroid.mz, centroid.intensity});
        } else {
            for (const FinePeak& peak : ion.fine.peaks)
                calculated.peaks.push_back({peak.mz, peak.probability});
            // Only fine peaks are merged; their probabilities stand in as intensities until the
            // scaling below makes units irrelevant.
            calculated.peaks = spectra::MergedWithin(std::move(calculated.peaks), tolerance);
        }
        spectra::SortAndScaleTo100(calculated.peaks);
        ions.push_back(std::move(calculated));
    }
    return ions;
}

} // namespace quorvel
