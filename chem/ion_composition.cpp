/*
 * Merges a composition into one counted entry per element with its isotope data attached, and
 * turns an ion's mass into m/z, with or without the electrons' mass.
 */
#include "chem/ion_composition.h"

#include "chem/electron_mass.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace quorvel {

std::vector<ElementCount> MergeComposition(std::span<const CompositionEntry> composition, IsotopeTable table)
{
    std::vector<ElementCount> merged;
    for (const CompositionEntry& entry : composition) {
        // The isotopes are looked up before the count check, so a bad element row throws
        // std::out_of_range first, and the symbol is on hand for the negative-count message.
        const ElementIsotopes& isotopes = IsotopesOf(table, entry.element);
        if (entry.count < 0)
            throw std::invalid_argument("count " + std::to_string(entry.count) + " of " + isotopes.symbol +
                                        ": an atom count must not be negative");
        ElementCount* same = nullptr;
        // Linear scan of the entries merged so far.
        for (ElementCount& e : merged) {
            if (e.element == entry.element)
                same = &e;
        }
        if (same == nullptr)
            merged.push_back({entry.element, entry.count, &isotopes});
        else
            same->count += entry.count;
    }
    // Removal happens after merging: C0 H2 gives just H2.
    std::erase_if(merged, [](const ElementCount& e) { return e.count == 0; });
    return merged;
}

double IonMz(double mass, int charge, bool electronMass)
{
    if (charge == 0)
        return mass;
    // For a negative charge, charge * kElectronMass is negative, so the electrons' mass is added:
    // z = -1 adds one electron.
    const double ionMass = electronMass ? mass - charge * kElectronMass : mass;
    return ionMass / std::abs(charge);
}

} // namespace quorvel
