#include "chem/number_text.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <system_error>

namespace quorvel {

namespace {

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Where the digits of a number begin: after white space and one sign.
std::size_t SkipSpaceAndSign(std::string_view text, bool& negative)
{
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

int AtoI(std::string_view text)
{
    bool negative = false;
    std::size_t i = SkipSpaceAndSign(text, negative);
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Plain decimals ("79.054775", " -0.5", "40.031300 ") read exactly without
// strtod: a mantissa below 2^53 divided by an exact power of ten is one
// correctly rounded operation. False for anything else.
bool ReadPlainDecimal(std::string_view text, double& value)
{
    bool negative = false;
    std::size_t i = SkipSpaceAndSign(text, negative);
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            if (mantissa > (std::uint64_t{1} << 53))
                return false;
            ++digits;
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            // An exponent or a hexadecimal number goes on where this reading stops.
            if (c == 'e' || c == 'E' || c == 'x' || c == 'X')
                return false;
            break;
        }
    }
    if (digits == 0 || decimals > 22)
        return false;
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

// printf("%.<decimals>f") of values well inside the double's exact integer
// range, by rounding value x 10^decimals to an integer n. The product carries an
// error far below 0.001, so away from a half the rounding is the exact
// value's rounding. Also gives what the text reads back as: n / 10^decimals,
// the one division ReadPlainDecimal makes of the same digits. False near a
// half or out of range.
bool WritePlainFixed(double value, int decimals, char* buffer, std::size_t& length, double& readBack)
{
    if (!(decimals >= 0 && decimals <= 9) || !std::isfinite(value))
        return false;
    const double scaled = std::fabs(value) * kPowersOfTen[decimals];
    if (!(scaled < 1e12))
        return false;
    const double fraction = scaled - std::floor(scaled);
    if (std::fabs(fraction - 0.5) < 1e-3)
        return false;
    std::uint64_t n = static_cast<std::uint64_t>(std::floor(scaled)) + (fraction > 0.5 ? 1 : 0);
    const double magnitude = static_cast<double>(n) / kPowersOfTen[decimals];
    readBack = std::signbit(value) ? -magnitude : magnitude;
    char digits[32];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (count <= decimals)
        digits[count++] = '0';
    length = 0;
    if (std::signbit(value))
        buffer[length++] = '-';
    for (int k = count - 1; k >= 0; --k) {
        buffer[length++] = digits[k];
        if (k == decimals && decimals > 0)
            buffer[length++] = '.';
    }
    return true;
}

} // namespace

double AtoF(std::string_view text)
{
    double value = 0;
    if (ReadPlainDecimal(text, value))
        return value;
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, CLocale());
}

namespace {

// printf("%.<decimals>f", value) padded to width; plainValue is what the text
// reads back as when the plain writer made it, else empty.
std::string WriteFixed(double value, int decimals, int width, std::optional<double>& plainValue)
{
    // Large enough for any double in fixed notation.
    char buffer[400];
    std::size_t length = 0;
    double readBack = 0;
    if (WritePlainFixed(value, decimals, buffer, length, readBack)) {
        plainValue = readBack;
    } else {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        length = static_cast<std::size_t>(result.ptr - buffer);
    }
    std::string text(buffer, length);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

} // namespace

std::string FormatFixed(double value, int decimals, int width)
{
    std::optional<double> unused;
    return WriteFixed(value, decimals, width, unused);
}

FixedText FormatFixedRead(double value, int decimals, int width)
{
    std::optional<double> plainValue;
    FixedText fixed{WriteFixed(value, decimals, width, plainValue)};
    fixed.value = plainValue ? *plainValue : AtoF(fixed.text);
    return fixed;
}

std::string ItoA(std::int64_t value)
{
    return std::to_string(value);
}

} // namespace quorvel
