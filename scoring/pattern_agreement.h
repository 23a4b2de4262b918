#pragma once

#include "spectra/ion_match.h"

namespace quorvel {

// How far the measured M+1 and M+2 lie from the calculated ones, in
// percentage points of M (the calculated peak nearest monoisotopicMz, and the
// next two by m/z): the larger of the two. Infinite when M is not measured,
// or when M+1 or M+2 is not measured although the calculated share of the
// measured M reaches the detection floor. Calculated M+1 10.0 % of M and
// measured 11.2 %, M+2 both 1.0 %: 1.2.
double PatternDeviation(const spectra::IonMatch& match, double monoisotopicMz, double detectionFloor);

} // namespace quorvel
