#pragma once

#include "chem/high_resolution_progress.h"
#include "chem/isotope_data.h"
#include "chem/model.h"

#include <cstddef>
#include <span>
#include <stdexcept>
#include <vector>

namespace quorvel {

// One isotopologue: its m/z and its probability (of all molecules, all peaks
// of a composition sum to 1).
struct FinePeak {
    double mz;
    double probability;
};

// The most isotopologues a fine structure holds before it gives up (32 MB).
// The search holds its last layer whole, so somewhat more than it keeps:
// BSA at 0.999 keeps 1,020,732 of about 1.1 million held.
inline constexpr std::size_t kMaxFinePeaks = 2000000;

struct FineStructureOptions {
    IsotopeTable table = IsotopeTable::kClassic;
    // The peaks together cover at least this share of the probability; the
    // fewest that do, the most probable first (0.999: 1,401 for insulin).
    double coverage = 0.999;
    // When above 0: instead every peak of at least this fraction of the most
    // probable one, and coverage is not read.
    double relativeThreshold = 0.0;
    std::size_t maxPeaks = kMaxFinePeaks;
    // m/z = (M - z*me) / |z| with electronMass, M / |z| without; 0: M.
    int charge = 1;
    bool electronMass = false;
    // Asked every few thousand steps of the search with the peaks listed so
    // far; true stops it with HighResolutionCancelled. Empty: never asked.
    PeakListPoll cancelled;
};

struct FineStructure {
    // Sorted by m/z, lightest first.
    std::vector<FinePeak> peaks;
    // The sum of their probabilities.
    double coveredProbability = 0.0;
};

// A fine structure that would need more than the allowed number of peaks.
class FinePeakLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every isotopologue of the composition down to the options' coverage or
// threshold: C6H6 at 0.9999 (classic, charge 0) gives 78.046950 (0.934493),
// 79.050305 (0.062821), 79.053227 (0.000841) and 80.053660 (0.001760).
// Throws FinePeakLimitError naming the count (and suggesting the profile,
// which needs no peak list) when more than options.maxPeaks would be needed,
// std::invalid_argument for a bad composition or option, HighResolutionCancelled
// when options.cancelled asked to stop.
FineStructure CalculateFineStructure(std::span<const CompositionEntry> composition,
                                     const FineStructureOptions& options);

} // namespace quorvel
