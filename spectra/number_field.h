#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::spectra {

// The text without leading and trailing spaces, tabs and carriage returns: " 12.5\r" -> "12.5".
std::string_view Trim(std::string_view text);

// A number written with a decimal point, locale-independent, the whole trimmed
// field: "1234.5678", "+1e3", " 7 "; nullopt for "", "12abc", "1,5". "nan" and
// "inf" are read as such (callers reject them by name).
std::optional<double> ParseNumber(std::string_view text);

// As ParseNumber, and a single decimal comma where no point is written:
// "1234,5678" -> 1234.5678; "1,234.5" and "1,2,3" stay unread.
std::optional<double> ParseNumberOrDecimalComma(std::string_view text);

// A whole decimal number: "1011" -> 1011, "-3" -> -3; nullopt for "1.5", "".
std::optional<std::int64_t> ParseInteger(std::string_view text);

// Why a peak value cannot be: "-2.5 is negative", "nan is not a finite number";
// empty for a finite value of at least 0.
std::string ValueProblem(double value);

// The first value of an array that is NaN, infinite or negative, described with
// its 0-based position: "intensity 3: -2.5 is negative"; empty when all are fine.
std::string ArrayValueProblem(const std::vector<double>& values, std::string_view name);

} // namespace quorvel::spectra
