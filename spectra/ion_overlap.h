#pragma once

#include "spectra/ion_match.h"

#include <cstddef>
#include <vector>

namespace quorvel::spectra {

// Two ions of one run whose peaks took the same measured peaks: C6H6+Na and
// C6H6+K at charge 1 never do; two ions 0.5 m/z apart at charge 2 may.
struct IonOverlap {
    std::size_t first = 0; // index into the ions, first < second
    std::size_t second = 0;
    std::vector<std::size_t> measuredPeaks; // indices into the measured list, ascending
};

// Every pair of ions that share measured peaks, by first then second.
std::vector<IonOverlap> FindOverlaps(const std::vector<IonMatch>& ions);

} // namespace quorvel::spectra
