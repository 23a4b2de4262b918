#pragma once

#include "chem/calculator.h"
#include "chem/finder_request.h"
#include "spectra/ion_match.h"

#include <string>
#include <vector>

namespace quorvel {

// The calculator's request for one candidate M as the finder's ion: its
// adduct (none: the molecular ion), |z| and polarity, the Other atoms, the
// electron mass as the finder counted them and its isotope table. C8H10N4O2 with H+ at z 1 asks for
// C8H10N4O2 positive, H+ only, charge 1.
CalculationRequest CandidateRequest(const FinderRequest& request, const std::string& formula);

// The ion's unit-resolution peaks as the calculator gives them, sorted by m/z
// and scaled so that the highest is 100; empty when the run made no such ion.
// [C8H10N4O2+H]+: {195.0877, 100}, {196.0906, 10.0}, ...
std::vector<spectra::TheoreticalPeak> CandidatePattern(CCalculator& calculator, const FinderRequest& request,
                                                       const std::string& formula);

} // namespace quorvel
