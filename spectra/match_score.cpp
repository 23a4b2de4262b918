/*
 * Scores how well an ion's measured peaks fit its calculated ones. ScaleToIon puts measured
 * intensities on the ion's scale. SummarizeIon counts the considered and matched peaks and
 * averages their mass errors. It then combines each considered peak's probability into a geometric
 * mean weighted by calculated intensity, scaled to 0 to 100. A found peak's probability comes from
 * its mass and intensity errors; a missing peak's is the chance of it falling below the detection
 * floor.
 */
#include "spectra/match_score.h"

#include <algorithm>
#include <cmath>

namespace quorvel::spectra {

namespace {

constexpr double kSqrt2 = 1.4142135623730951;

// The mass error in the tolerance's unit, and the model's sigma in it.
double MassProbability(const PeakMatch& peak, const MatchOptions& options)
{
    // The error is taken in the tolerance's own unit so it compares with sigma = share x value.
    // For example, 5 ppm with share 0.5 gives a sigma of 2.5 ppm, and an error of 2.5 ppm gives
    // 0.3173.
    const double error = options.tolerance.InUnit(peak.measuredMz - peak.theoreticalMz, peak.theoreticalMz);
    return MassErrorProbability(error, options.model.massSigmaShare * options.tolerance.value);
}

// The peak's chance under the models: found, its mass and intensity errors; missing,
// the chance of missing it.
double PeakProbability(const PeakMatch& peak, double floorScaled, const MatchOptions& options)
{
    if (!peak.matched)
        return MissingProbability(peak.theoreticalIntensity, floorScaled, options.model);
    // A found peak's mass and intensity chances are multiplied.
    return MassProbability(peak, options) *
           IntensityProbability(peak.scaledIntensity, peak.theoreticalIntensity, options.model);
}

} // namespace

double MassErrorProbability(double error, double sigma)
{
    return std::erfc(std::abs(error) / (sigma * kSqrt2));
}

double IntensitySigma(double theoretical, const ScoreModel& model)
{
    // hypot keeps the sigma at least the absolute sigma, so a peak near 0 still has a sigma of 2
    // rather than nearly none.
    return std::hypot(model.relativeIntensitySigma * theoretical, model.absoluteIntensitySigma);
}

double IntensityProbability(double scaled, double theoretical, const ScoreModel& model)
{
    return std::erfc(std::abs(scaled - theoretical) / (IntensitySigma(theoretical, model) * kSqrt2));
}

double MissingProbability(double theoretical, double floorScaled, const ScoreModel& model)
{
    // Phi(x) = erfc(-x / sqrt 2) / 2
    return 0.5 * std::erfc((theoretical - floorScaled) / (IntensitySigma(theoretical, model) * kSqrt2));
}

double ScaleToIon(std::vector<PeakMatch>& peaks)
{
    double product = 0;
    double square = 0;
    for (const PeakMatch& peak : peaks) {
        if (peak.matched) {
            product += peak.theoreticalIntensity * peak.measuredIntensity;
            square += peak.measuredIntensity * peak.measuredIntensity;
        }
    }
    // square is 0 when nothing matched, or when all matched intensities are 0; the scale is then
    // 0.
    const double scale = square > 0 ? product / square : 0;
    for (PeakMatch& peak : peaks) {
        if (peak.matched) {
            // Unmatched peaks keep scaledIntensity and intensityError at 0.
            peak.scaledIntensity = peak.measuredIntensity * scale;
            peak.intensityError = peak.scaledIntensity - peak.theoreticalIntensity;
        }
    }
    return scale;
}

double IsotopeCosine(const std::vector<PeakMatch>& peaks)
{
    double product = 0;
    double theoretical = 0;
    double measured = 0;
    for (const PeakMatch& peak : peaks) {
        if (!peak.considered)
            continue;
        // Raw measured intensities are used; a cosine does not depend on scale.
        const double m = peak.matched ? peak.measuredIntensity : 0;
        product += peak.theoreticalIntensity * m;
        theoretical += peak.theoreticalIntensity * peak.theoreticalIntensity;
        measured += m * m;
    }
    // Returns 0 when no peak is considered, or when no considered peak was found with an intensity
    // above 0.
    return theoretical > 0 && measured > 0 ? product / std::sqrt(theoretical * measured) : 0;
}

IonSummary SummarizeIon(const std::vector<PeakMatch>& peaks, double scale, double detectionFloor,
                        const MatchOptions& options)
{
    IonSummary summary;
    summary.scale = scale;
    // A scale of 0 makes the floor 0 as well.
    summary.floorScaled = detectionFloor * scale;
    summary.cosine = IsotopeCosine(peaks);
    double weightTotal = 0;
    double errorTotal = 0;
    for (const PeakMatch& peak : peaks) {
        if (!peak.considered)
            continue;
        ++summary.considered;
        weightTotal += peak.theoreticalIntensity;
        if (peak.matched) {
            ++summary.matched;
            errorTotal += std::abs(peak.errorPpm);
            summary.maxAbsErrorPpm = std::max(summary.maxAbsErrorPpm, std::abs(peak.errorPpm));
        }
    }
    // With no matched considered peak, or no weight, the score and the mean error stay 0.
    if (summary.matched == 0 || !(weightTotal > 0))
        return summary;
    summary.meanAbsErrorPpm = errorTotal / static_cast<double>(summary.matched);
    double logLikelihood = 0;
    for (const PeakMatch& peak : peaks) {
        if (!peak.considered)
            continue;
        const double probability =
            std::max(PeakProbability(peak, summary.floorScaled, options), options.model.smallestProbability);
        // The weights sum to 1, so exp gives the weighted geometric mean. For example, weights 100
        // and 50 (2/3 and 1/3) with probabilities 1 and 0.5 give 0.5^(1/3) = 0.7937, a score of
        // 79.37.
        logLikelihood += peak.theoreticalIntensity / weightTotal * std::log(probability);
    }
    summary.score = 100 * std::exp(logLikelihood);
    return summary;
}

} // namespace quorvel::spectra
