/*
 * Reads user text as request numbers with std::from_chars, which ignores the locale. Each function
 * returns false instead of throwing and leaves range checks to ResolveTarget.
 */
#include "chem/finder_text.h"

#include <charconv>
#include <string_view>

namespace quorvel {

bool ReadMz(const std::string& text, double& mz)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, mz, std::chars_format::general);
    // stop == end rejects trailing characters, so "12x" fails although "12" parses.
    return error == std::errc() && stop == end && !text.empty();
}

bool ReadTolerance(const std::string& text, double& value, ToleranceUnit& unit)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // Fixed format takes no exponent, so "1e3ppm" stops at "e" and fails the unit match.
    const auto [unitStart, error] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (error != std::errc() || unitStart == begin)
        return false;
    std::string_view rest(unitStart, static_cast<std::size_t>(end - unitStart));
    // Only spaces may separate the number from the unit. Trailing spaces fail.
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest == "ppm")
        unit = ToleranceUnit::kPpm;
    else if (rest == "mDa" || rest == "mda")
        unit = ToleranceUnit::kMilliDalton;
    else
        return false;
    return true;
}

} // namespace quorvel
