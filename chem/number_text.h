#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Number <-> text conversions with the C runtime's rules (atoi, atof, printf),
// independent of the process locale, which a GUI toolkit may change.
namespace quorvel {

// atoi: leading white space, optional sign, digits; stops at the first other
// character; 0 when there are no digits; saturates at the int limits.
int AtoI(std::string_view text);

// atof: the longest prefix that strtod accepts in the "C" locale; 0 when none.
double AtoF(std::string_view text);

// printf("%<width>.<decimals>f", value).
std::string FormatFixed(double value, int decimals, int width = 0);

// A fixed-point text and the number it reads back as (AtoF of the text).
struct FixedText {
    std::string text;
    double value = 0;
};

// FormatFixed and the AtoF of its text, the number formed from the same
// digits rather than read back: 79.0547751, 6 -> {"79.054775", 79.054775}.
FixedText FormatFixedRead(double value, int decimals, int width = 0);

// itoa(value, buffer, 10).
std::string ItoA(std::int64_t value);

} // namespace quorvel
