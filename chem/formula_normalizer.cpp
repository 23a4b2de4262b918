#include "chem/formula_normalizer.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvel {

namespace {

constexpr char32_t kSubscriptZero = 0x2080;
constexpr char32_t kSubscriptNine = 0x2089;
constexpr char32_t kFullWidthFirst = 0xFF01; // full-width forms of ASCII 0x21..0x7E
constexpr char32_t kFullWidthLast = 0xFF5E;
constexpr char32_t kFullWidthOffset = 0xFF01 - 0x21;

bool IsFullWidthKept(char32_t ascii)
{
    return (ascii >= '0' && ascii <= '9') || (ascii >= 'A' && ascii <= 'Z') || (ascii >= 'a' && ascii <= 'z') ||
           ascii == '(' || ascii == ')' || ascii == '[' || ascii == ']' || ascii == '{' || ascii == '}' ||
           ascii == '-' || ascii == '.';
}

// The ASCII character a code point stands for in a formula, if it is one of
// the look-alikes we read.
std::optional<char> AsciiFor(char32_t cp)
{
    if (cp >= kSubscriptZero && cp <= kSubscriptNine)
        return static_cast<char>('0' + (cp - kSubscriptZero));
    if (cp >= kFullWidthFirst && cp <= kFullWidthLast) {
        const char32_t ascii = cp - kFullWidthOffset;
        if (IsFullWidthKept(ascii))
            return static_cast<char>(ascii);
        return std::nullopt;
    }
    switch (cp) {
    case 0x00B7: // middle dot
    case 0x2022: // bullet
    case 0x2219: // bullet operator
    case 0x22C5: // dot operator
        return '.';
    case 0x2212: // minus sign
    case 0x2010: // hyphen
    case 0x2011: // non-breaking hyphen
    case 0x2013: // en dash
    case 0x2014: // em dash
        return '-';
    case 0x00A0: // no-break space
    case 0x1680: // ogham space mark
    case 0x202F: // narrow no-break space
    case 0x205F: // medium mathematical space
    case 0x3000: // ideographic space
        return ' ';
    default:
        if (cp >= 0x2000 && cp <= 0x200A) // en quad .. hair space
            return ' ';
        return std::nullopt;
    }
}

// Decodes one well-formed UTF-8 sequence of two to four bytes at text[i];
// returns its code point and length, or nothing for any other byte sequence.
std::optional<std::pair<char32_t, std::size_t>> DecodeAt(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    std::size_t length = 0;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (i + length > text.size())
        return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Over-long forms (E0 82 B7 for U+00B7), surrogates and code points past
    // U+10FFFF are not UTF-8.
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    return std::pair{cp, length};
}

} // namespace

std::string NormalizeFormulaText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<std::uint8_t>(text[i]) < 0x80) {
            out += text[i++];
            continue;
        }
        const auto decoded = DecodeAt(text, i);
        const std::optional<char> ascii = decoded ? AsciiFor(decoded->first) : std::nullopt;
        if (ascii) {
            out += *ascii;
            i += decoded->second;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string EscapeMalformedUtf8(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        const auto decoded = lead < 0x80 ? std::nullopt : DecodeAt(text, i);
        if (lead < 0x80 || decoded) {
            const std::size_t length = decoded ? decoded->second : 1;
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\\x";
            out += kHex[lead >> 4];
            out += kHex[lead & 0x0F];
            ++i;
        }
    }
    return out;
}

} // namespace quorvel
