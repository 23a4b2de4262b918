#pragma once

#include <optional>

namespace quorvel {

// The element ratio ranges of Kind and Fiehn, "Seven Golden Rules for
// heuristic filtering of molecular formulas obtained by accurate mass
// spectrometry", BMC Bioinformatics 8:105 (2007), Table 2: the ranges that
// hold 99.7 % (common) and 99.99 % (extended) of the formulas they examined.
enum class RatioRange { kCommon, kExtended };

// Bounds of n(element) / n(C), both included.
struct CarbonRatio {
    double low;
    double high;
};

// The ratio bounds of element (an index into kElementTable): H 0.2-3.1
// common, 0.1-6 extended; nullopt for an element the table leaves free (C, D, Na, I, ...).
std::optional<CarbonRatio> CarbonRatioLimit(int element, RatioRange range);

// The most atoms of element a formula of that neutral mass (u) may hold, by
// the same paper's Table 1 (the larger count of its two libraries) for
// masses below 500, 1000, 2000 and 3000 u: C 39 below 500, C 78 from 500 to
// below 1000. nullopt: no limit (elements outside the table, 3000 u and up).
std::optional<int> MassClassCountLimit(int element, double neutralMass);

// The largest MassClassCountLimit for any mass from low to high (u); nullopt
// when some mass there has no limit.
std::optional<int> WidestCountLimit(int element, double low, double high);

} // namespace quorvel
