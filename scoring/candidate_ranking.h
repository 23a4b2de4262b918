#pragma once

#include "chem/finder_request.h"
#include "spectra/mass_tolerance.h"
#include "spectra/peak_list.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace quorvel {

// How the candidates are weighed against a measured spectrum.
struct PatternRanking {
    spectra::MassTolerance tolerance; // for each calculated peak's measured partner
    // The measured intensity below which a peak goes unseen; 0: the list's smallest.
    double detectionFloor = 0;
    // When set, a candidate whose PatternDeviation exceeds it (percentage points) is dropped.
    std::optional<double> maxDeviation;
};

struct RankedCandidates {
    std::vector<FormulaCandidate> candidates; // score and cosine set, best score first
    std::size_t dropped = 0;                  // by the pattern filter
    bool cancelled = false;                   // the rest are left out
};

// Each candidate's ion pattern, calculated as for the finder's ion, matched
// with the measured peaks (spectra::MatchIon): score and cosine set, the
// pattern filter applied, then ranked by score, ties by |ppm| (RankCandidates).
// Caffeine's [M+H]+ pattern measured at 195.0877 ranks C8H10N4O2 before
// C8H18OS2. cancelled, when set, is asked between candidates.
RankedCandidates RankByPattern(const FinderRequest& request, std::vector<FormulaCandidate> candidates,
                               const spectra::PeakList& measured, const PatternRanking& ranking,
                               const std::function<bool()>& cancelled = {});

// The finder's tolerance as the matching's: 3 ppm -> 3 ppm, 0.5 mDa -> 0.0005 Da.
spectra::MassTolerance MatchToleranceOf(const FinderRequest& request);

} // namespace quorvel
