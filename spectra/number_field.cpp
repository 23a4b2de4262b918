/*
 * Reads numeric text fields and describes peak values that cannot be used. Trim strips a field,
 * and ParseNumber and ParseInteger then read the whole trimmed field with std::from_chars, which
 * ignores the locale and accepts no leading '+'. The decimal-comma reader rewrites its one comma
 * to a point and hands the text to ParseNumber. ValueProblem and ArrayValueProblem share one test:
 * finite and at least 0.
 */
#include "spectra/number_field.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace quorvel::spectra {

std::string_view Trim(std::string_view text)
{
    // Only these four characters count, so a vertical tab or form feed stays part of the field.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<double> ParseNumber(std::string_view text)
{
    text = Trim(text);
    // std::from_chars rejects a leading '+', so one is dropped here. "+-5" keeps its '+' and
    // fails, and a lone "+" is also left to fail.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Out of range ("1e999") is a number too large to be a peak, read as infinity so that it is named.
    if (error == std::errc::result_out_of_range && end == text.data() + text.size())
        return text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseNumberOrDecimalComma(std::string_view text)
{
    text = Trim(text);
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return ParseNumber(text);
    if (text.find(',', comma + 1) != std::string_view::npos || text.find('.') != std::string_view::npos)
        return std::nullopt;
    // Digits on both sides: ",5" and "5," are not numbers written with a comma.
    if (comma == 0 || comma + 1 == text.size() || !std::isdigit(static_cast<unsigned char>(text[comma - 1])) ||
        !std::isdigit(static_cast<unsigned char>(text[comma + 1])))
        return std::nullopt;
    // "12,5" becomes "12.5" here and is read as 12.5; a copy is made because the view cannot be
    // written to.
    std::string pointed(text);
    pointed[comma] = '.';
    return ParseNumber(pointed);
}

std::optional<std::int64_t> ParseInteger(std::string_view text)
{
    text = Trim(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An overflowing "99999999999999999999" gives result_out_of_range, and "1.5" stops at the
    // point, so both end here as nullopt.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string ValueProblem(double value)
{
    if (std::isfinite(value) && value >= 0)
        return {};
    char text[64];
    // %.17g prints enough digits to tell any two doubles apart, so the message shows the exact
    // value that was read.
    std::snprintf(text, sizeof text, "%.17g", value);
    return std::string(text) + (std::isfinite(value) ? " is negative" : " is not a finite number");
}

std::string ArrayValueProblem(const std::vector<double>& values, std::string_view name)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The test first: a problem's text is made only for the value that has one.
        if (!(std::isfinite(values[i]) && values[i] >= 0))
            return std::string(name) + " " + std::to_string(i) + ": " + ValueProblem(values[i]);
    }
    return {};
}

} // namespace quorvel::spectra
