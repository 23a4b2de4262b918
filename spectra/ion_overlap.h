#pragma once

#include "spectra/ion_match.h"

#include <cstddef>
#include <optional>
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

// The same for ions matched with several spectra (each ion's position in
// spectrumOfIon; none: it was matched with nothing): only ions that took the
// same spectrum can share its peaks. By first then second.
std::vector<IonOverlap> FindOverlapsBySpectrum(const std::vector<IonMatch>& ions,
                                               const std::vector<std::optional<std::size_t>>& spectrumOfIon);

} // namespace quorvel::spectra
