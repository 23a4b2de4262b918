#pragma once

#include "spectra/ion_match.h"

#include <vector>

namespace quorvel::spectra {

// An ion's calculated peaks put as matching takes them: by m/z (equal m/z in
// their order) and scaled so the highest is 100. {80.06, 6.6}, {79.05, 50}
// gives {79.05, 100}, {80.06, 13.2}. Peaks all 0 stay 0.
void SortAndScaleTo100(std::vector<TheoreticalPeak>& peaks);

// The m/z of an ion's strongest peak, where a best-scan search looks for it
// (the first of equals); NaN for an ion without peaks.
double ApexMz(const std::vector<TheoreticalPeak>& peaks);

} // namespace quorvel::spectra
