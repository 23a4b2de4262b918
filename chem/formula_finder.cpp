/*
 * Searches for neutral formulas whose ion matches a measured m/z, then ranks them. FindFormulas
 * checks the request, resolves the ion target and element ranges, turns the m/z tolerance into a
 * neutral mass window and builds a search plan. A mass decomposer walks the element counts inside
 * the plan's bounds. It calls a CandidateCollector for each count bound and for each complete
 * decomposition. The collector counts every call against the examined limit and the cancel check,
 * rechecks mass error and enforced rules, and builds candidates up to the candidate limit.
 * RankCandidates orders the candidates that were kept.
 */
#include "chem/formula_finder.h"

#include "chem/element_ranges.h"
#include "chem/finder_error.h"
#include "chem/finder_search_plan.h"
#include "chem/finder_target.h"
#include "chem/mass_decomposer.h"
#include "chem/monoisotopic_mass.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quorvel {

namespace {

// Room for most formula texts at once.
constexpr std::size_t kFormulaReserve = 32;

// The cancel check is asked once per this many steps.
constexpr std::int64_t kCancelPollSteps = 4096;

// Rechecks each decomposition against the real masses and the enforced
// rules, and keeps those that pass.
class CandidateCollector : public DecompositionVisitor {
public:
    // The collector keeps references only, so plan, target, request and cancelled must outlive it;
    // FindFormulas holds them for the whole Decompose call. m_atoms has one entry per slot and is
    // rewritten on each Visit.
    CandidateCollector(const SearchPlan& plan, const IonTarget& target, const FinderRequest& request,
                       const std::function<bool()>& cancelled)
        : m_plan(plan), m_target(target), m_request(request), m_cancelled(cancelled),
          m_atoms(plan.slots.size(), ElementCount{0, 0})
    {
    }

    // Bound queries count as steps too, so pruning uses up maxExamined as well; a failed step
    // returns kStopSearch in place of a bound.
    int MaxCount(int slot, std::span<const int> counts) override
    {
        if (!Step())
            return kStopSearch;
        return m_plan.MaxCount(slot, counts, m_request.rules);
    }

    bool Visit(std::span<const int> counts) override
    {
        if (!Step())
            return false;
        double mass = 0.0;
        // slotsByElement lists slot indices in element order, so m_atoms ends up in element order.
        // counts are offsets above each slot's minCount, so the real count is the sum of the two.
        for (std::size_t i = 0; i < m_plan.slotsByElement.size(); ++i) {
            const SearchSlot& slot = m_plan.slots[m_plan.slotsByElement[i]];
            const int count = counts[m_plan.slotsByElement[i]] + slot.minCount;
            m_atoms[i] = {slot.element, count};
            mass += count * slot.mass;
        }
        const double mz = IonMz(m_target, mass);
        const double errorMz = m_target.mz - mz;
        // The error is measured minus computed. In ppm it is relative to the measured m/z,
        // otherwise it is in milli-daltons: measured 500 and computed 499.999 give 0.001, which is
        // 2 ppm or 1 mDa.
        const double error =
            m_target.toleranceUnit == ToleranceUnit::kPpm ? errorMz / m_target.mz * 1e6 : errorMz * 1e3;
        // A miss returns true, so the search goes on to the next decomposition.
        if (std::abs(error) > m_target.tolerance)
            return true;
        const RuleSet passed = CheckRules(m_atoms, mass, m_request.rules);
        // Only enforced rules can reject a candidate; a failed rule that is not enforced is still
        // kept out of passed.
        if ((m_request.rules.enabled & ~passed) != 0)
            return true;
        // The limit is tested only when one more passing candidate turns up, so exactly
        // maxCandidates are kept and kCandidateLimit means at least one more existed.
        if (static_cast<int>(m_found.size()) == m_request.maxCandidates) {
            m_stop = SearchStop::kCandidateLimit;
            return false;
        }
        m_found.push_back(MakeCandidate(mass, mz, errorMz, passed));
        return true;
    }

    std::vector<FormulaCandidate> TakeFound() { return std::move(m_found); }
    SearchStop Stop() const { return m_stop; }
    std::int64_t Examined() const { return m_examined; }

private:
    // The step is counted before the test, so with maxExamined N the step that stops the search is
    // number N+1, and Examined() includes it. The cancel callback runs only when it is set, and
    // then only on every kCancelPollSteps-th step.
    bool Step()
    {
        ++m_examined;
        if (m_examined > m_request.maxExamined) {
            m_stop = SearchStop::kExaminedLimit;
            return false;
        }
        if (m_cancelled && m_examined % kCancelPollSteps == 0 && m_cancelled()) {
            m_stop = SearchStop::kCancelled;
            return false;
        }
        return true;
    }

    FormulaCandidate MakeCandidate(double mass, double mz, double errorMz, RuleSet passed) const
    {
        static const int carbon = *FindElementIndex("C");
        FormulaCandidate candidate;
        candidate.atoms.reserve(static_cast<std::size_t>(
            std::count_if(m_atoms.begin(), m_atoms.end(), [](const ElementCount& atom) { return atom.count != 0; })));
        candidate.formula.reserve(kFormulaReserve);
        bool withCarbon = false;
        for (const ElementCount& atom : m_atoms) {
            if (atom.count == 0)
                continue;
            candidate.atoms.push_back(atom);
            withCarbon = withCarbon || atom.element == carbon;
        }
        // The hill tables hold positions in m_atoms in Hill order, so no sorting is done per
        // candidate; zero counts in them write nothing.
        for (const std::size_t place : withCarbon ? m_plan.hillWithCarbon : m_plan.hillWithoutCarbon)
            AppendAtoms(candidate.formula, m_atoms[place].element, m_atoms[place].count);
        candidate.neutralMass = mass;
        candidate.mz = mz;
        // Both error units are stored whichever unit the tolerance uses.
        candidate.errorPpm = errorMz / m_target.mz * 1e6;
        candidate.errorMilliDalton = errorMz * 1e3;
        candidate.rdbe = Rdbe(candidate.atoms);
        candidate.passed = passed;
        return candidate;
    }

    const SearchPlan& m_plan;
    const IonTarget& m_target;
    const FinderRequest& m_request;
    const std::function<bool()>& m_cancelled;
    // The current decomposition's atoms in element order, zeros included.
    std::vector<ElementCount> m_atoms;
    std::vector<FormulaCandidate> m_found;
    SearchStop m_stop = SearchStop::kComplete;
    std::int64_t m_examined = 0;
};

void CheckRequestLimits(const FinderRequest& request)
{
    if (request.maxCandidates < 1)
        throw FinderError("the candidate limit must be at least 1, not " + std::to_string(request.maxCandidates));
    if (request.maxExamined < 1)
        throw FinderError("the examined-formula limit must be at least 1, not " + std::to_string(request.maxExamined));
    // Written as a negated <= so that a NaN bound also throws.
    if (!(request.rules.rdbeMin <= request.rules.rdbeMax))
        throw FinderError("the RDBE range's lower bound must not be above its upper bound");
}

} // namespace

FinderResult FindFormulas(const FinderRequest& request, const std::function<bool()>& cancelled)
{
    CheckRequestLimits(request);
    const IonTarget target = ResolveTarget(request);
    const std::vector<ElementRange> ranges = ParseElementRanges(request.elements);
    FinderResult result;
    result.neutralMass = NeutralMass(target, request.mz);
    // An m/z width times the absolute charge gives the neutral mass width: 0.002 at charge 2 is
    // ±0.004 u around the neutral mass.
    const double halfWidth = target.toleranceMz * std::abs(target.charge);
    result.neutralLow = result.neutralMass - halfWidth;
    result.neutralHigh = result.neutralMass + halfWidth;
    const SearchPlan plan = PlanSearch(ranges, target, request.rules, result.neutralLow, result.neutralHigh);
    // With no slots the result keeps its mass window and has no candidates.
    if (plan.slots.empty())
        return result;
    const CMassDecomposer decomposer(plan.SlotMasses());
    CandidateCollector collector(plan, target, request, cancelled);
    decomposer.Decompose(plan.low, plan.high, collector);
    result.candidates = collector.TakeFound();
    result.stop = collector.Stop();
    result.examined = collector.Examined();
    RankCandidates(result.candidates, request.order);
    return result;
}

// Sorts keys, not the candidates themselves, then moves each once.
void RankCandidates(std::vector<FormulaCandidate>& candidates, CandidateOrder order)
{
    struct Key {
        double first;
        double second;
        std::size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const double error = std::abs(candidates[i].errorPpm);
        // For kScore the first key is the negated score, so higher scores sort first, with |ppm|
        // second. Otherwise |ppm| comes first and the second key is always 0. Ties in both keys go
        // to the formula text.
        keys.push_back(order == CandidateOrder::kScore ? Key{-candidates[i].score, error, i} : Key{error, 0.0, i});
    }
    // The comparator reads formulas through the indices, which is valid because no candidate has
    // been moved yet.
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.first != b.first)
            return a.first < b.first;
        if (a.second != b.second)
            return a.second < b.second;
        return candidates[a.index].formula < candidates[b.index].formula;
    });
    std::vector<FormulaCandidate> ranked;
    ranked.reserve(candidates.size());
    for (const Key& key : keys)
        ranked.push_back(std::move(candidates[key.index]));
    candidates = std::move(ranked);
}

} // namespace quorvel
