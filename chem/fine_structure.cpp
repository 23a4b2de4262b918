#include "chem/fine_structure.h"

#include "chem/fine_peak_order.h"
#include "chem/ion_composition.h"
#include "chem/isotope_marginal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace quorvel {

namespace {

// The first layer's depth as a share of the chi-square guess.
constexpr double kFirstDepthShare = 0.6;
// Steps of the search between two polls: well under a millisecond.
constexpr std::size_t kPollSteps = 4096;

// The normal quantile of p, by Newton steps on erfc.
double NormalQuantile(double p)
{
    double z = 0.0;
    for (int i = 0; i < 50; ++i) {
        const double tail = 0.5 * std::erfc(z / std::sqrt(2.0));
        const double density = std::exp(-0.5 * z * z) / std::sqrt(2.0 * M_PI);
        const double step = (tail - (1.0 - p)) / density;
        z += std::clamp(step, -1.0, 1.0);
        if (std::abs(step) < 1e-10)
            break;
    }
    return z;
}

// How far below the mode's log probability a threshold keeping `coverage`
// lies, were log p - log p_mode = -chi2/2 with `freedom` degrees of freedom
// (the Wilson-Hilferty quantile). A first guess the layers correct.
double ChiSquareDepth(double coverage, int freedom)
{
    if (freedom <= 0)
        return 0.0;
    const double d = freedom;
    const double a = 2.0 / (9.0 * d);
    const double root = std::max(0.0, 1.0 - a + NormalQuantile(coverage) * std::sqrt(a));
    return 0.5 * d * root * root * root;
}

// The isotopologues of a composition in layers of falling log probability:
// each layer adds those between the last threshold and the new one.
class CLayeredEnumeration {
public:
    CLayeredEnumeration(const std::vector<ElementCount>& elements, std::size_t maxPeaks, PeakListPoll cancelled)
        : m_maxPeaks(maxPeaks), m_cancelled(std::move(cancelled))
    {
        for (const ElementCount& e : elements)
            m_marginals.push_back(std::make_unique<CIsotopeMarginal>(*e.isotopes, e.count));
        for (const auto& m : m_marginals)
            m_modeLogProb += m->ModeLogProb();
        m_restMode.assign(m_marginals.size() + 1, 0.0);
        for (std::size_t i = m_marginals.size(); i-- > 0;)
            m_restMode[i] = m_restMode[i + 1] + m_marginals[i]->ModeLogProb();
    }

    double ModeLogProb() const { return m_modeLogProb; }

    // Appends every isotopologue of log probability in [threshold, last
    // threshold) to peaks (masses in u); false when that passes the limit.
    bool AddLayer(double threshold, std::vector<FinePeak>& peaks)
    {
        for (const auto& m : m_marginals) {
            if (!m->ExtendTo(threshold - (m_modeLogProb - m->ModeLogProb()), m_maxPeaks))
                return false;
        }
        OrderMarginals();
        m_peaks = &peaks;
        m_threshold = threshold;
        const bool within = m_marginals.empty() ? AddEmpty(peaks) : Visit(0, 0.0, 0.0, 1.0);
        m_previous = threshold;
        return within;
    }

private:
    // The largest marginal innermost, where peaks are written in runs.
    void OrderMarginals()
    {
        if (m_ordered || m_marginals.empty())
            return;
        std::stable_sort(m_marginals.begin(), m_marginals.end(),
                         [](const auto& a, const auto& b) { return a->Size() < b->Size(); });
        for (std::size_t i = m_marginals.size(); i-- > 0;)
            m_restMode[i] = m_restMode[i + 1] + m_marginals[i]->ModeLogProb();
        m_ordered = true;
    }

    bool AddEmpty(std::vector<FinePeak>& peaks) const
    {
        if (m_previous > 0.0)
            peaks.push_back({0.0, 1.0});
        return true;
    }

    // Every kPollSteps steps; throws HighResolutionCancelled when told to stop.
    void Poll()
    {
        if (m_cancelled && ++m_steps % kPollSteps == 0 && m_cancelled(m_peaks->size()))
            throw HighResolutionCancelled();
    }

    bool Visit(std::size_t level, double logProb, double mass, double prob)
    {
        Poll();
        const CIsotopeMarginal& marginal = *m_marginals[level];
        const std::vector<double>& logProbs = marginal.LogProbs();
        if (level + 1 == m_marginals.size())
            return Emit(marginal, logProb, mass, prob);
        for (std::size_t i = 0; i < logProbs.size(); ++i) {
            const double reach = logProb + logProbs[i];
            if (reach + m_restMode[level + 1] < m_threshold)
                break;
            if (!Visit(level + 1, reach, mass + marginal.Masses()[i], prob * marginal.Probs()[i]))
                return false;
        }
        return true;
    }

    bool Emit(const CIsotopeMarginal& marginal, double logProb, double mass, double prob)
    {
        const std::vector<double>& logProbs = marginal.LogProbs();
        const auto below = [&](double limit) {
            return static_cast<std::size_t>(std::partition_point(logProbs.begin(), logProbs.end(),
                                                                 [&](double lp) { return logProb + lp >= limit; }) -
                                            logProbs.begin());
        };
        const std::size_t first = m_previous > 0.0 ? 0 : below(m_previous);
        const std::size_t last = below(m_threshold);
        if (last <= first)
            return true;
        if (m_peaks->size() + (last - first) > m_maxPeaks)
            return false;
        for (std::size_t i = first; i < last; ++i)
            m_peaks->push_back({mass + marginal.Masses()[i], prob * marginal.Probs()[i]});
        return true;
    }

    std::vector<std::unique_ptr<CIsotopeMarginal>> m_marginals;
    std::vector<double> m_restMode;
    double m_modeLogProb = 0.0;
    std::size_t m_maxPeaks;
    PeakListPoll m_cancelled;
    std::size_t m_steps = 0;
    bool m_ordered = false;
    std::vector<FinePeak>* m_peaks = nullptr;
    double m_threshold = 0.0;
    // The last layer's threshold; above 0 before the first layer.
    double m_previous = 1.0;
};

std::string LimitMessage(std::size_t maxPeaks, const FineStructureOptions& options)
{
    const std::string goal = options.relativeThreshold > 0.0
                                 ? "every peak above " + std::to_string(options.relativeThreshold) + " of the highest"
                                 : "a coverage of " + std::to_string(options.coverage);
    return "the fine structure needs more than " + std::to_string(maxPeaks) + " peaks for " + goal +
           " (or too long a search among the isotopes of an element that has many)" +
           "; calculate the profile spectrum instead, which needs no list of isotopologues";
}

void CheckOptions(const FineStructureOptions& options)
{
    if (options.relativeThreshold > 0.0) {
        if (!(options.relativeThreshold <= 1.0))
            throw std::invalid_argument("the relative threshold must lie in (0, 1]");
    } else if (!(options.coverage > 0.0 && options.coverage < 1.0)) {
        throw std::invalid_argument("the coverage must lie in (0, 1)");
    }
    if (options.maxPeaks == 0)
        throw std::invalid_argument("the peak limit must be at least 1");
}

// Layers down to options' goal; the peaks' masses are in u.
std::vector<FinePeak> Enumerate(const std::vector<ElementCount>& elements, const FineStructureOptions& options)
{
    CLayeredEnumeration enumeration(elements, options.maxPeaks, options.cancelled);
    std::vector<FinePeak> peaks;
    // Address space only: pages are touched as peaks arrive, and no peak is copied to grow.
    peaks.reserve(std::min<std::size_t>(options.maxPeaks, kMaxFinePeaks));
    const double mode = enumeration.ModeLogProb();
    if (options.relativeThreshold > 0.0) {
        if (!enumeration.AddLayer(mode + std::log(options.relativeThreshold), peaks))
            throw FinePeakLimitError(LimitMessage(options.maxPeaks, options));
        return peaks;
    }
    int freedom = 0;
    for (const ElementCount& e : elements)
        freedom += static_cast<int>(e.isotopes->masses.size()) - 1;
    const double tail = 1.0 - options.coverage;
    // The chi-square depth overshoots for elements with few heavy atoms
    // (H, S): start above it and let the layers go down.
    double threshold = mode - kFirstDepthShare * ChiSquareDepth(options.coverage, freedom);
    double covered = 0.0;
    std::size_t layerStart = 0;
    while (true) {
        layerStart = peaks.size();
        if (!enumeration.AddLayer(threshold, peaks))
            throw FinePeakLimitError(LimitMessage(options.maxPeaks, options));
        double layer = 0.0;
        for (std::size_t i = layerStart; i < peaks.size(); ++i)
            layer += peaks[i].probability;
        if (covered + layer >= options.coverage)
            break;
        covered += layer;
        // A tail that falls by e per unit of log probability needs this much more.
        threshold -= std::max(0.5, std::log((1.0 - covered) / tail));
    }
    KeepMostProbable(peaks, layerStart, options.coverage - covered);
    return peaks;
}

} // namespace

FineStructure CalculateFineStructure(std::span<const CompositionEntry> composition, const FineStructureOptions& options)
{
    CheckOptions(options);
    const std::vector<ElementCount> elements = MergeComposition(composition, options.table);
    FineStructure result;
    result.peaks = Enumerate(elements, options);
    for (FinePeak& peak : result.peaks) {
        result.coveredProbability += peak.probability;
        peak.mz = IonMz(peak.mz, options.charge, options.electronMass);
    }
    SortByMz(result.peaks);
    return result;
}

} // namespace quorvel
