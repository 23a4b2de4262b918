/*
 * Pulls a scan number out of a native id string by looking for "scan=", "scanId=" or "spectrum="
 * followed by digits, in that order of keys.
 */
#include "spectra/native_id.h"

#include <cctype>
#include <string>

namespace quorvel::spectra {

namespace {

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsNamePart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The number after the first whole "key=" followed by digits.
std::optional<std::int64_t> NumberAfter(std::string_view text, std::string_view key)
{
    // For example, the key "scan" gives the pattern "scan=".
    const std::string pattern = std::string(key) + "=";
    for (std::size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, at + 1)) {
        // A match preceded by a letter, digit or underscore is skipped, so "subscan=5" does not
        // count as "scan=5".
        if (at > 0 && IsNamePart(text[at - 1]))
            continue;
        std::size_t end = at + pattern.size();
        std::int64_t number = 0;
        const std::size_t first = end;
        // At most 18 digits, so that the number cannot overflow.
        while (end < text.size() && IsDigit(text[end]) && end - first < 18)
            number = number * 10 + (text[end++] - '0');
        // A match needs at least one digit and must end at a non-name character or at the end of
        // the text. For example, "scan=12a" is skipped and the search goes on.
        if (end > first && (end == text.size() || !IsNamePart(text[end])))
            return number;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::int64_t> ScanNumberFromId(std::string_view nativeId)
{
    // The first key that yields a number wins, so "scan=3 spectrum=7" gives 3.
    for (const std::string_view key : {"scan", "scanId", "spectrum"}) {
        if (const auto number = NumberAfter(nativeId, key))
            return number;
    }
    return std::nullopt;
}

} // namespace quorvel::spectra
