#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A range's upper count when the text gave none: as many as the mass holds.
inline constexpr int kMassLimitedCount = -1;

// The largest count a range may name.
inline constexpr int kMaxRangeCount = 100000;

// How many atoms of one element (an index into kElementTable) a formula may have.
struct ElementRange {
    int element;
    int minCount;
    // kMassLimitedCount: no limit but the target mass.
    int maxCount;

    bool operator==(const ElementRange&) const = default;
};

// Element ranges as typed, separated by spaces or commas or written together:
// "C0-100 H0-200 N0-10" -> C 0..100, H 0..200, N 0..10; a bare symbol "C" is
// 0 up to what the mass holds; a single count "Cl2" is exactly 2. Symbols as
// in the element table, case as written ("D" is deuterium). Throws FinderError
// naming the text and the character at fault for an unknown element, an
// element given twice, a lower count above the upper, a count above
// kMaxRangeCount, malformed text, or no element at all.
std::vector<ElementRange> ParseElementRanges(std::string_view text);

// The ranges written back in the same form: "C0-100 H N2".
std::string ElementRangesText(const std::vector<ElementRange>& ranges);

} // namespace quorvel
