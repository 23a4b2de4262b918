#pragma once

#include "chem/fine_structure.h"

#include <cstddef>
#include <vector>

namespace quorvel {

// Keeps, of peaks[first..], the fewest most probable whose probabilities sum
// to at least need, and drops the others (all of them when need <= 0); the
// peaks before first stay. Probabilities 0.5 0.1 0.3 0.1 from 0 with need 0.75
// keep 0.5 and 0.3, in some order. Expected time linear in the peaks after first.
void KeepMostProbable(std::vector<FinePeak>& peaks, std::size_t first, double need);

// Sorts peaks by m/z, lightest first: into buckets by m/z, then each bucket by
// comparison (linear in the peaks for masses spread over a range).
void SortByMz(std::vector<FinePeak>& peaks);

} // namespace quorvel
