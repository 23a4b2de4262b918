#pragma once

#include "spectra/mass_tolerance.h"

#include <cstddef>
#include <vector>

namespace quorvel::spectra {

// One calculated peak of an ion: m/z and intensity relative to the ion's
// highest peak (100). C6H6+H, charge 1: {79.054775, 100}, {80.058130, 6.6}.
struct TheoreticalPeak {
    double mz = 0;
    double intensity = 0;
};

// The error models of the score and the cut below which a calculated peak is
// left out of the summary (still matched and listed). README "Matching" gives
// the formulas.
struct ScoreModel {
    double cut = 1.0;                     // on the ion's scale (highest peak 100)
    double massSigmaShare = 0.5;          // mass error sigma = share x tolerance
    double relativeIntensitySigma = 0.10; // of an intensity, for strong peaks
    double absoluteIntensitySigma = 2.0;  // on the ion's scale, for weak peaks
    double smallestProbability = 1e-6;    // the floor of each peak's probability
};

struct MatchOptions {
    MassTolerance tolerance;
    ScoreModel model;
    // The measured intensity below which a peak goes unseen; 0: the smallest
    // intensity of the measured list, found again for every ion (a caller that
    // matches many ions with one list sets it once: SmallestIntensity).
    double detectionFloor = 0;
};

// A calculated peak and the measured peak nearest to it within the tolerance.
struct PeakMatch {
    double theoreticalMz = 0;
    double theoreticalIntensity = 0; // highest peak of the ion 100
    bool matched = false;
    std::size_t measuredIndex = 0; // into the measured list, when matched
    double measuredMz = 0;
    double measuredIntensity = 0; // as measured
    double scaledIntensity = 0;   // on the ion's scale (see IonSummary::scale)
    double errorPpm = 0;          // (measured - theoretical) / theoretical x 1e6
    double intensityError = 0;    // scaled - theoretical, on the ion's scale
    bool considered = false;      // at or above the cut: in the summary
};

// The ion's figures over its considered peaks.
struct IonSummary {
    std::size_t considered = 0; // calculated peaks at or above the cut
    std::size_t matched = 0;    // of those, the ones found
    double meanAbsErrorPpm = 0; // over the matched considered peaks
    double maxAbsErrorPpm = 0;
    double cosine = 0;      // missing peaks count as zero
    double score = 0;       // 0 to 100
    double scale = 0;       // measured intensity x scale = the ion's scale
    double floorScaled = 0; // the detection floor on the ion's scale
};

struct IonMatch {
    std::vector<PeakMatch> peaks; // in the order of the calculated peaks
    IonSummary summary;
};

} // namespace quorvel::spectra
