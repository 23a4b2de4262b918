#pragma once

#include "chem/element_ranges.h"
#include "chem/finder_target.h"
#include "chem/formula_rules.h"

#include <optional>
#include <span>
#include <vector>

namespace quorvel {

// One element of a search as the decomposer sees it: counts above the
// range's minimum, which the window has already taken off.
struct SearchSlot {
    int element = 0;
    double mass = 0.0;
    int minCount = 0;
    // The most atoms above minCount: the range, the mass and the element
    // count rule allow no more.
    int maxCount = 0;
    std::optional<CarbonRatio> ratio;
    int valence = 0;
};

// The elements in decomposition order and the window to decompose.
struct SearchPlan {
    // Slot 0 is the lightest element (the residue modulus); carbon, when it
    // is not slot 0, is the top slot, chosen first, so that the ratio rule
    // bounds the slots below it.
    std::vector<SearchSlot> slots;
    // Slot numbers in kElementTable order: masses are added in that order.
    std::vector<std::size_t> slotsByElement;
    // Places in slotsByElement in Hill order, for formulas with carbon and without.
    std::vector<std::size_t> hillWithCarbon;
    std::vector<std::size_t> hillWithoutCarbon;
    int carbonSlot = -1;
    // M less the minimum atoms' mass, in u.
    double low = 0.0;
    double high = 0.0;

    std::vector<double> SlotMasses() const;
    // The most atoms slot may take above its minimum, given counts of the
    // slots above it: with ratios enforced, N at most 1.3 C (common range);
    // with the RDBE range enforced, slot 0 of valence below 2 (H) no more
    // than keep the RDBE at its lower bound.
    int MaxCount(int slot, std::span<const int> counts, const RuleSettings& rules) const;
};

// The plan of a search of neutral masses [neutralLow, neutralHigh]; no slots
// when no formula can fit. A removal adduct (-H) raises the removed
// element's minimum to the atoms it takes (throws FinderError when the
// ranges cannot have them); enforced ratios raise carbon's to 1.
SearchPlan PlanSearch(const std::vector<ElementRange>& ranges, const IonTarget& target, const RuleSettings& rules,
                      double neutralLow, double neutralHigh);

} // namespace quorvel
