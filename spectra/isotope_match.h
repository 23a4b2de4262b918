#pragma once

#include "spectra/ion_match.h"
#include "spectra/peak_list.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace quorvel::spectra {

// The index of the measured peak nearest to mz within +-window, if any; of two
// equally near, the lower. {100.0, 100.0004} at 100.0003, window 0.0005: 1.
std::optional<std::size_t> NearestPeak(const PeakList& measured, double mz, double window);

// Matches one ion's calculated peaks (intensities relative to its highest, 100)
// against a measured list: each peak takes the nearest measured peak within the
// tolerance at its own m/z; then the ion is scaled, summarised and scored
// (README "Matching"). Two calculated peaks may take the same measured peak.
IonMatch MatchIon(const std::vector<TheoreticalPeak>& theoretical, const PeakList& measured,
                  const MatchOptions& options = {});

} // namespace quorvel::spectra
