/*
 * Turns element ranges and a neutral-mass window into a SearchPlan: per-element slots that a
 * formula enumeration walks. PlanSearch first raises minimum counts for atoms a removal adduct
 * takes, and for carbon under enforced ratios. It then subtracts every minimum's mass from the
 * window and gives each slot an upper count from the mass, the range and the rules. An empty plan
 * means no formula fits. OrderSlots sorts slots by mass with carbon last and precomputes index
 * maps for Hill-order output. MaxCount narrows a slot's limit further from counts already chosen
 * in other slots.
 */
#include "chem/finder_search_plan.h"

#include "chem/element_table.h"
#include "chem/element_valence.h"
#include "chem/finder_error.h"
#include "chem/golden_rule_tables.h"
#include "chem/monoisotopic_mass.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quorvel {

namespace {

// A product that should be whole but lands just below it, such as 10.999999999999998, still floors
// to 11.
constexpr double kRatioSlack = 1e-9;

bool Enforced(const RuleSettings& rules, FormulaRule rule)
{
    return (rules.enabled & RuleBit(rule)) != 0;
}

// A removal adduct takes |n| of its atoms from M, so M must hold them.
std::vector<ElementRange> WithRemovedAtoms(std::vector<ElementRange> ranges, const IonTarget& target)
{
    // Only a negative adductCount removes atoms; added adducts leave M's ranges as given.
    if (target.adductCount >= 0)
        return ranges;
    for (const ElementCount& atom : target.adductAtoms) {
        // For [M-2H]2- with one H per adduct, adductCount is -2, so M needs at least 2 H.
        const int needed = -target.adductCount * atom.count;
        const char* symbol = kElementTable[atom.element].symbol;
        auto range = std::find_if(ranges.begin(), ranges.end(),
                                  [&](const ElementRange& r) { return r.element == atom.element; });
        if (range == ranges.end())
            throw FinderError(std::string("the ion lacks ") + std::to_string(needed) + " " + symbol +
                              " of M, but the element ranges have no " + symbol);
        if (range->maxCount != kMassLimitedCount && range->maxCount < needed)
            throw FinderError(std::string("the ion lacks ") + std::to_string(needed) + " " + symbol + " of M, but " +
                              symbol + " is at most " + std::to_string(range->maxCount));
        // The minimum is raised to what the ion needs but never lowered below what the text asked.
        range->minCount = std::max(range->minCount, needed);
    }
    return ranges;
}

// Slot's upper count above its minimum; below 0 when none fits.
int SlotMaxCount(const ElementRange& range, double mass, double shiftedHigh, const RuleSettings& rules,
                 double neutralLow, double neutralHigh)
{
    // Counts here are above minCount, because shiftedHigh already excludes every minimum's mass:
    // with 100 u left, C at 12 allows floor(8.33) = 8 more.
    const double byMass = std::floor(shiftedHigh / mass);
    double most =
        range.maxCount == kMassLimitedCount ? byMass : std::min<double>(range.maxCount - range.minCount, byMass);
    // When WidestCountLimit gives a limit for this element over the window, that limit also caps
    // the count.
    if (Enforced(rules, FormulaRule::kElementCounts)) {
        const std::optional<int> limit = WidestCountLimit(range.element, neutralLow, neutralHigh);
        if (limit)
            most = std::min<double>(most, *limit - range.minCount);
    }
    // Clamped to -1..kMaxRangeCount; -1 marks a slot no count fits, which PlanSearch rejects.
    return static_cast<int>(std::clamp(most, -1.0, static_cast<double>(kMaxRangeCount)));
}

void OrderSlots(SearchPlan& plan)
{
    // Lighter elements come first; the sort is stable, so equal masses keep the ranges' order.
    std::stable_sort(plan.slots.begin(), plan.slots.end(),
                     [](const SearchSlot& a, const SearchSlot& b) { return a.mass < b.mass; });
    const int carbon = *FindElementIndex("C");
    auto slot =
        std::find_if(plan.slots.begin(), plan.slots.end(), [&](const SearchSlot& s) { return s.element == carbon; });
    // Carbon is rotated to the end, with the other slots keeping their mass order, and carbonSlot
    // records its place. Carbon that is already slot 0 stays there. Without carbon, carbonSlot is
    // left as it was.
    if (slot != plan.slots.end() && slot != plan.slots.begin()) {
        std::rotate(slot, slot + 1, plan.slots.end());
        plan.carbonSlot = static_cast<int>(plan.slots.size()) - 1;
    } else if (slot == plan.slots.begin()) {
        plan.carbonSlot = 0;
    }
    // slotsByElement lists slot indices by ascending element index, so elements follows the same
    // order.
    plan.slotsByElement.resize(plan.slots.size());
    std::iota(plan.slotsByElement.begin(), plan.slotsByElement.end(), std::size_t{0});
    std::sort(plan.slotsByElement.begin(), plan.slotsByElement.end(),
              [&](std::size_t a, std::size_t b) { return plan.slots[a].element < plan.slots[b].element; });
    std::vector<int> elements;
    for (const std::size_t slot : plan.slotsByElement)
        elements.push_back(plan.slots[slot].element);
    for (const bool withCarbon : {true, false}) {
        std::vector<std::size_t>& places = withCarbon ? plan.hillWithCarbon : plan.hillWithoutCarbon;
        // The positions recorded for each Hill order are into the element-sorted list, not slot
        // indices; slotsByElement maps them back to slots.
        for (const int element : HillOrder(elements, withCarbon))
            places.push_back(
                static_cast<std::size_t>(std::find(elements.begin(), elements.end(), element) - elements.begin()));
    }
}

// Twice the RDBE of slot 0's atoms is at least twice the lower bound: each
// atom of valence v < 2 takes 2 - v from what the other slots give.
int RdbeBound(const SearchPlan& plan, std::span<const int> counts, double rdbeMin)
{
    const SearchSlot& bottom = plan.slots[0];
    // 2*RDBE = 2 + sum of count*(valence - 2) over all atoms. Slot 0 enters with its minimum only;
    // every other slot enters with its chosen count plus its minimum.
    long long twiceRdbe = 2 + static_cast<long long>(bottom.minCount) * (bottom.valence - 2);
    for (std::size_t i = 1; i < plan.slots.size(); ++i)
        twiceRdbe += static_cast<long long>(counts[i] + plan.slots[i].minCount) * (plan.slots[i].valence - 2);
    // Each extra slot-0 atom lowers 2*RDBE by 2 - valence. For H with C6 chosen, 2*RDBE is 14;
    // with rdbeMin -0.5, floor((14 + 1) / 1) = 15 extra H, which is C6H15 at RDBE -0.5.
    const double bound = std::floor((static_cast<double>(twiceRdbe) - 2.0 * rdbeMin) / (2 - bottom.valence));
    return static_cast<int>(std::clamp(bound, -1.0, static_cast<double>(kMaxRangeCount)));
}

// Enforced ratios need carbon: a formula without fails them.
bool WithCarbon(std::vector<ElementRange>& ranges, const RuleSettings& rules)
{
    // With ratios not enforced, the ranges pass unchanged.
    if (!Enforced(rules, FormulaRule::kElementRatios))
        return true;
    const int carbon = *FindElementIndex("C");
    auto range = std::find_if(ranges.begin(), ranges.end(), [&](const ElementRange& r) { return r.element == carbon; });
    // If no carbon is allowed, every formula would fail the ratios, so the caller returns an empty
    // plan.
    if (range == ranges.end() || range->maxCount == 0)
        return false;
    // Carbon must then be at least 1.
    range->minCount = std::max(range->minCount, 1);
    return true;
}

} // namespace

std::vector<double> SearchPlan::SlotMasses() const
{
    std::vector<double> masses;
    for (const SearchSlot& slot : slots)
        masses.push_back(slot.mass);
    return masses;
}

int SearchPlan::MaxCount(int slot, std::span<const int> counts, const RuleSettings& rules) const
{
    const SearchSlot& s = slots[static_cast<std::size_t>(slot)];
    int most = s.maxCount;
    // Only slot 0 with valence below 2 gets an RDBE bound, since each such atom only lowers the
    // RDBE; the bound reads every other slot's count from counts.
    if (slot == 0 && s.valence < 2 && Enforced(rules, FormulaRule::kRdbeRange))
        most = std::min(most, RdbeBound(*this, counts, rules.rdbeMin));
    // The ratio bound reads carbon's count from counts and applies only to slots below carbonSlot.
    if (s.ratio && carbonSlot > slot && Enforced(rules, FormulaRule::kElementRatios)) {
        const auto carbonIndex = static_cast<std::size_t>(carbonSlot);
        const int carbons = counts[carbonIndex] + slots[carbonIndex].minCount;
        // For ratio high 2, 6 carbons and minCount 1: floor(12 + slack) - 1 = 11 extra atoms.
        const double bound = std::floor(s.ratio->high * carbons + kRatioSlack) - s.minCount;
        most = std::min(most, static_cast<int>(std::max(bound, -1.0)));
    }
    return most;
}

SearchPlan PlanSearch(const std::vector<ElementRange>& ranges, const IonTarget& target, const RuleSettings& rules,
                      double neutralLow, double neutralHigh)
{
    std::vector<ElementRange> needed = WithRemovedAtoms(ranges, target);
    if (!WithCarbon(needed, rules))
        return {};
    SearchPlan plan;
    // The mass of every required atom; the window is shifted down by it so that slots count only
    // atoms above their minimums.
    double minimumMass = 0.0;
    for (const ElementRange& range : needed)
        minimumMass += range.minCount * MonoisotopicMass(range.element);
    plan.low = neutralLow - minimumMass;
    plan.high = neutralHigh - minimumMass;
    // If the minimums alone weigh more than the window's top, no formula fits.
    if (plan.high < 0.0)
        return {};
    for (const ElementRange& range : needed) {
        SearchSlot slot;
        slot.element = range.element;
        slot.mass = MonoisotopicMass(range.element);
        slot.minCount = range.minCount;
        slot.maxCount = SlotMaxCount(range, slot.mass, plan.high, rules, neutralLow, neutralHigh);
        slot.ratio = CarbonRatioLimit(range.element, rules.ratioRange);
        slot.valence = ElementValence(range.element);
        // One slot with no room leaves the whole plan empty.
        if (slot.maxCount < 0)
            return {};
        plan.slots.push_back(slot);
    }
    OrderSlots(plan);
    return plan;
}

} // namespace quorvel
