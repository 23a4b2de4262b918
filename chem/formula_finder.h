#pragma once

#include "chem/finder_request.h"

#include <functional>
#include <vector>

namespace quorvel {

// The neutral formulas M, within the request's element ranges and passing
// its enforced rules, whose ion lies within the tolerance of the measured
// m/z, each once, in the request's order: 609.2807, H+, 3 ppm, CHNOPS finds
// C33H40N2O9 (reserpine) among others. Ranges and rules prune the search as
// it goes; the result says when a limit cut it short. cancelled, when set, is
// asked now and then and ends the search when it says true. Throws
// FinderError for a request that cannot run (see ResolveTarget and
// ParseElementRanges; also rdbeMin above rdbeMax, limits below 1).
FinderResult FindFormulas(const FinderRequest& request, const std::function<bool()>& cancelled = {});

// Puts candidates in order: by absolute ppm error (then formula), or by
// score, highest first (then absolute ppm error, then formula).
void RankCandidates(std::vector<FormulaCandidate>& candidates, CandidateOrder order);

} // namespace quorvel
