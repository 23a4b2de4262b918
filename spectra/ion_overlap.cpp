/*
 * Finds pairs of ions whose matched calculated peaks landed on the same measured peak.
 * FindOverlaps first indexes each measured peak to the ions that took it, then expands each such
 * list into all its pairs. Because std::map iterates in key order, each pair's peak list comes out
 * ascending and the pairs come out by first then second. FindOverlapsBySpectrum groups ions by
 * spectrum, runs FindOverlaps on copies of each group, maps the local indices back to global ones
 * and sorts the result.
 */
#include "spectra/ion_overlap.h"

#include <algorithm>
#include <map>
#include <utility>

namespace quorvel::spectra {

std::vector<IonOverlap> FindOverlaps(const std::vector<IonMatch>& ions)
{
    // measured peak -> the ions that took it, each once, ascending
    std::map<std::size_t, std::vector<std::size_t>> takers;
    for (std::size_t ion = 0; ion < ions.size(); ++ion) {
        for (const PeakMatch& peak : ions[ion].peaks) {
            if (!peak.matched)
                continue;
            std::vector<std::size_t>& list = takers[peak.measuredIndex];
            // Ions are visited in ascending order, so a repeat from the same ion (two of its
            // calculated peaks taking one measured peak) can only be the last entry; checking
            // back() keeps each ion once and the list ascending.
            if (list.empty() || list.back() != ion)
                list.push_back(ion);
        }
    }
    std::map<std::pair<std::size_t, std::size_t>, std::vector<std::size_t>> shared;
    // Each list is ascending, so list[a] < list[b] and first < second holds. For example, measured
    // peak 7 taken by ions {0, 2, 3} adds 7 to the pairs (0,2), (0,3) and (2,3).
    for (const auto& [measured, list] : takers) {
        for (std::size_t a = 0; a < list.size(); ++a) {
            for (std::size_t b = a + 1; b < list.size(); ++b)
                shared[{list[a], list[b]}].push_back(measured);
        }
    }
    std::vector<IonOverlap> overlaps;
    overlaps.reserve(shared.size());
    // Peaks are moved out of the map because it is not used again.
    for (auto& [pair, peaks] : shared)
        overlaps.push_back({pair.first, pair.second, std::move(peaks)});
    return overlaps;
}

std::vector<IonOverlap> FindOverlapsBySpectrum(const std::vector<IonMatch>& ions,
                                               const std::vector<std::optional<std::size_t>>& spectrumOfIon)
{
    std::map<std::size_t, std::vector<std::size_t>> ionsOf;
    // Ions past the end of spectrumOfIon, and ions whose entry is empty, belong to no group and
    // are never paired.
    for (std::size_t ion = 0; ion < ions.size() && ion < spectrumOfIon.size(); ++ion) {
        if (spectrumOfIon[ion])
            ionsOf[*spectrumOfIon[ion]].push_back(ion);
    }
    std::vector<IonOverlap> overlaps;
    for (const auto& [spectrum, members] : ionsOf) {
        std::vector<IonMatch> matches;
        matches.reserve(members.size());
        for (std::size_t ion : members)
            matches.push_back(ions[ion]);
        for (IonOverlap overlap : FindOverlaps(matches)) {
            // The members list is ascending, so mapping the local indices back keeps first <
            // second.
            overlap.first = members[overlap.first];
            overlap.second = members[overlap.second];
            overlaps.push_back(std::move(overlap));
        }
    }
    // Results are appended one spectrum at a time, so they must be re-sorted by first then second;
    // each ion is in one group only, so no pair repeats.
    std::sort(overlaps.begin(), overlaps.end(),
              [](const auto& a, const auto& b) { return std::pair(a.first, a.second) < std::pair(b.first, b.second); });
    return overlaps;
}

} // namespace quorvel::spectra
