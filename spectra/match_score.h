#pragma once

#include "spectra/ion_match.h"

#include <vector>

namespace quorvel::spectra {

// The chance of a mass error at least this far from zero when errors are
// normal with this sigma: erfc(|e| / (sigma sqrt 2)). 0 gives 1; one sigma 0.3173.
double MassErrorProbability(double error, double sigma);

// The sigma of a measured intensity on the ion's scale around a calculated one:
// sqrt((relative x theoretical)^2 + absolute^2). 50 with 0.1 and 2: 5.385.
double IntensitySigma(double theoretical, const ScoreModel& model);

// The chance of a scaled intensity at least this far from the calculated one:
// erfc(|scaled - theoretical| / (sigma sqrt 2)).
double IntensityProbability(double scaled, double theoretical, const ScoreModel& model);

// The chance that a peak of this calculated intensity is measured below the
// detection floor (both on the ion's scale): Phi((floor - theoretical) / sigma).
double MissingProbability(double theoretical, double floorScaled, const ScoreModel& model);

// Sets each matched peak's scaled intensity and intensity error with the
// least-squares scale of the ion over its matched peaks,
// s = sum(t m) / sum(m^2); returns s (0 when nothing matched).
// {100, 50} measured {2000, 900}: s = 245000 / 4810000 = 0.0509356.
double ScaleToIon(std::vector<PeakMatch>& peaks);

// The cosine of the considered peaks' calculated and measured intensities,
// a missing peak counting as zero: {100, 50} against {2000, 0} gives 0.8944.
double IsotopeCosine(const std::vector<PeakMatch>& peaks);

// The summary of peaks already matched, scaled and marked considered: mass
// errors, cosine and the likelihood score (README "Matching").
IonSummary SummarizeIon(const std::vector<PeakMatch>& peaks, double scale, double detectionFloor,
                        const MatchOptions& options);

} // namespace quorvel::spectra
