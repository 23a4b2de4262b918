/*
 * Scores candidate formulas against one measured peak list. For each candidate, the calculated
 * pattern of the finder's ion is matched with spectra::MatchIon and optionally filtered by
 * PatternDeviation. The survivors get a score and a cosine, and the whole set is ranked once at
 * the end. A single CCalculator serves every candidate in turn. MatchToleranceOf converts the
 * finder's ppm or mDa tolerance into the matching's units.
 */
#include "scoring/candidate_ranking.h"

#include "scoring/candidate_pattern.h"
#include "scoring/pattern_agreement.h"

#include "chem/formula_finder.h"
#include "spectra/isotope_match.h"

namespace quorvel {

RankedCandidates RankByPattern(const FinderRequest& request, std::vector<FormulaCandidate> candidates,
                               const spectra::PeakList& measured, const PatternRanking& ranking,
                               const std::function<bool()>& cancelled)
{
    spectra::MatchOptions match;
    match.tolerance = ranking.tolerance;
    // A floor of zero or less becomes the weakest measured intensity, so an unmatched heavier peak
    // only counts against a candidate if it would be at least as strong as the weakest peak seen.
    match.detectionFloor = ranking.detectionFloor > 0 ? ranking.detectionFloor : spectra::SmallestIntensity(measured);
    RankedCandidates ranked;
    CCalculator calculator;
    for (FormulaCandidate& candidate : candidates) {
        // Checked before each candidate; candidates scored so far stay and are still ranked below.
        if (cancelled && cancelled()) {
            ranked.cancelled = true;
            break;
        }
        const std::vector<spectra::TheoreticalPeak> pattern = CandidatePattern(calculator, request, candidate.formula);
        const spectra::IonMatch ion = spectra::MatchIon(pattern, measured, match);
        // Written as "not <=" so that an infinite or NaN deviation drops the candidate just as a
        // large one does.
        if (ranking.maxDeviation &&
            !(PatternDeviation(ion, candidate.mz, match.detectionFloor) <= *ranking.maxDeviation)) {
            ++ranked.dropped;
            continue;
        }
        candidate.score = ion.summary.score;
        candidate.cosine = ion.summary.cosine;
        ranked.candidates.push_back(std::move(candidate));
    }
    // Runs on cancellation too, so a partial result is still ordered.
    RankCandidates(ranked.candidates, CandidateOrder::kScore);
    return ranked;
}

spectra::MassTolerance MatchToleranceOf(const FinderRequest& request)
{
    if (request.toleranceUnit == ToleranceUnit::kPpm)
        return {request.tolerance, spectra::MassUnit::Ppm};
    // Any unit other than ppm is taken as mDa: 0.5 mDa / 1000 gives 0.0005 Da.
    return {request.tolerance / 1000, spectra::MassUnit::Dalton};
}

} // namespace quorvel
