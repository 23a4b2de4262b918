/*
 * Matches each calculated ion of the result rows against a measured peak list and records which
 * ions claim the same measured peaks. It also rescales measured sticks onto the rows' intensity
 * scale. MatchRows builds the OverlayIon list. StickHeights derives one factor per ion from its
 * base row, found through BaseRowOf, and gives each stick the factor of the nearest calculated
 * peak. ScoreText and ScoreTip format an ion's match summary for display.
 */
#include "output/measured_overlay.h"

#include "chem/report_text.h"
#include "scoring/calculated_ions.h"
#include "spectra/ion_overlap.h"
#include "spectra/isotope_match.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

namespace quorvel {

namespace {

// The factor that takes a measured intensity to the rows' scale for this
// ion, or 0 when it found nothing.
double IonFactor(const OverlayIon& ion, const CResultTable& rows)
{
    const int baseRow = BaseRowOf(rows, ion.label);
    // When no row carries the label, the base height falls back to 100.
    const double baseHeight = baseRow >= 0 ? rows.Intensity(baseRow) : 100.0;
    const auto& peaks = ion.match.peaks;
    // The base peak is the calculated peak of greatest theoretical intensity; max_element keeps
    // the first of equals.
    const auto base = std::max_element(peaks.begin(), peaks.end(), [](const auto& a, const auto& b) {
        return a.theoreticalIntensity < b.theoreticalIntensity;
    });
    // Base row at 100 and base peak matched at 2000 give 0.05, so a measured stick of 500 draws at
    // 25; an unmatched base, or one with no positive measured intensity, falls to the summary's
    // scale.
    if (base != peaks.end() && base->matched && base->measuredIntensity > 0)
        return baseHeight / base->measuredIntensity;
    // The summary's scale takes measured intensities to the ion's 100.
    return ion.match.summary.scale * baseHeight / 100.0;
}

} // namespace

std::vector<OverlayIon> MatchRows(const std::string& formula, const CResultTable& rows, const spectra::PeakList& peaks,
                                  const spectra::MassTolerance& tolerance)
{
    spectra::MatchOptions options;
    options.tolerance = tolerance;
    // The smallest measured intensity serves as the detection floor for every ion.
    options.detectionFloor = spectra::SmallestIntensity(peaks);
    std::vector<OverlayIon> ions;
    std::vector<spectra::IonMatch> matches;
    for (const CalculatedIon& ion : IonsOfRows(formula, rows)) {
        matches.push_back(spectra::MatchIon(ion.peaks, peaks, options));
        // ions and matches grow in step, so the indices FindOverlaps returns into matches also
        // index ions.
        ions.push_back({ion.label, matches.back(), {}});
    }
    for (const spectra::IonOverlap& overlap : spectra::FindOverlaps(matches)) {
        // Each overlap is recorded on both ions, so each names the other.
        ions[overlap.first].sharesWith.push_back(ions[overlap.second].label);
        ions[overlap.second].sharesWith.push_back(ions[overlap.first].label);
    }
    return ions;
}

int BaseRowOf(const CResultTable& rows, const std::string& label)
{
    int best = -1;
    for (int r = 0; r < rows.GetItemCount(); ++r) {
        if (Trimmed(rows.ItemText(r, 0)) != label)
            continue;
        // The strict comparison keeps the first of rows with equal intensity.
        if (best < 0 || rows.Intensity(r) > rows.Intensity(best))
            best = r;
    }
    return best;
}

std::vector<double> StickHeights(const MeasuredOverlay& overlay, const CResultTable& rows)
{
    const spectra::PeakList& sticks = overlay.peaks;
    // Every calculated peak of an ion that gives a factor, with that factor, by m/z.
    std::vector<std::pair<double, double>> peakFactors;
    for (const OverlayIon& ion : overlay.ions) {
        const double factor = IonFactor(ion, rows);
        // The negated comparison also drops a NaN factor, and isfinite drops an infinite one.
        if (!(factor > 0) || !std::isfinite(factor))
            continue;
        for (const spectra::PeakMatch& peak : ion.match.peaks)
            peakFactors.emplace_back(peak.theoreticalMz, factor);
    }
    // Sorting by m/z lets lower_bound find each stick's neighbours.
    std::sort(peakFactors.begin(), peakFactors.end());
    std::vector<double> heights(sticks.mz.size(), 0.0);
    // With no factor, the highest stick is drawn at 100; if no intensity is positive, every height
    // stays 0.
    if (peakFactors.empty()) {
        const double highest =
            sticks.intensity.empty() ? 0.0 : *std::max_element(sticks.intensity.begin(), sticks.intensity.end());
        for (std::size_t i = 0; i < heights.size() && highest > 0; ++i)
            heights[i] = sticks.intensity[i] / highest * 100.0;
        return heights;
    }
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const double mz = sticks.mz[i];
        // The pair holds factor 0, and every kept factor is positive, so a calculated peak at
        // exactly mz counts as above. A stick at 100.5 between peaks at 100 and 101 takes the
        // factor of the one at 100.
        auto above = std::lower_bound(peakFactors.begin(), peakFactors.end(), std::pair(mz, 0.0));
        // Of the neighbours either side, the nearer; of two as near, the lower m/z.
        if (above == peakFactors.end() ||
            (above != peakFactors.begin() && mz - std::prev(above)->first <= above->first - mz))
            --above;
        heights[i] = sticks.intensity[i] * above->second;
    }
    return heights;
}

std::string ScoreText(const spectra::IonSummary& summary)
{
    char text[32];
    // snprintf cuts the text to fit the buffer.
    std::snprintf(text, sizeof text, "score %.1f", summary.score);
    return text;
}

std::string ScoreTip(const OverlayIon& ion)
{
    const spectra::IonSummary& s = ion.match.summary;
    char figures[192];
    std::snprintf(figures, sizeof figures,
                  "score %.1f, cosine %.4f\n%zu of %zu peaks found\nmass error mean %.2f ppm, largest %.2f ppm",
                  s.score, s.cosine, s.matched, s.considered, s.meanAbsErrorPpm, s.maxAbsErrorPpm);
    std::string tip = ion.label + "\n" + figures;
    // The first shared label opens the line, and the rest follow comma-separated.
    for (std::size_t i = 0; i < ion.sharesWith.size(); ++i)
        tip += (i == 0 ? "\nshares measured peaks with " : ", ") + ion.sharesWith[i];
    return tip;
}

} // namespace quorvel
