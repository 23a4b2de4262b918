#pragma once

namespace quorvel {

// A group abbreviation: the code as typed, its atoms as a plain formula,
// and a readable name that only documents the row.
struct GroupRecord {
    const char* code;
    const char* formula;
    const char* description;
};

inline constexpr int kGroupCount = 128;
// Rows 0 to 107 are abbreviations; rows 108 to 127 are one-letter amino-acid codes.
inline constexpr int kAbbreviationRows = 108;
inline constexpr int kOneLetterFirstRow = 108;

extern const GroupRecord kGroupTable[kGroupCount];

} // namespace quorvel
