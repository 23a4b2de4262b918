#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// Turns the unambiguous look-alikes that pasted formulas carry (UTF-8) into the
// ASCII the formula reader knows; everything else is copied as it is, so plain
// ASCII comes back unchanged.
//   "C₆H₆" -> "C6H6", "CuSO4·5H2O" -> "CuSO4.5H2O", "Boc‐Gly" -> "Boc-Gly",
//   "ＣＨ４" -> "CH4", "C6H6 (non-breaking space) " -> "C6H6  "
std::string NormalizeFormulaText(std::string_view text);

// The text with every byte that is not part of well-formed UTF-8 written as
// a backslash, "x" and two hex digits, so a message can show it: the bytes
// 43 E0 82 B7 (C and an over-long middle dot) become the 13 characters
// C\xE0\x82\xB7; "€" stays "€".
std::string EscapeMalformedUtf8(std::string_view text);

} // namespace quorvel
