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

} // namespace quorvel
