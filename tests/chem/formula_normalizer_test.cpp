#include "chem/formula_normalizer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using quorvel::NormalizeFormulaText;

struct NormalizeCase {
    const char* name;
    const char* pasted;
    const char* read;
};

// The case's name, where gtest would print its pointer bytes (and ctest's names with them).
void PrintTo(const NormalizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class NormalizeFormula : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeFormula, GivesTheAsciiFormula)
{
    EXPECT_EQ(NormalizeFormulaText(GetParam().pasted), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, NormalizeFormula,
    testing::Values(
        // subscript digits
        NormalizeCase{"SubscriptCounts", "C\u2086H\u2086", "C6H6"},
        NormalizeCase{"SubscriptsInBrackets", "C\u2081\u2080H\u2082\u2082(OH)\u2083", "C10H22(OH)3"},
        NormalizeCase{"EverySubscriptDigit", "\u2080\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089",
                      "0123456789"},
        // hydrate dots
        NormalizeCase{"MiddleDot", "CuSO4\u00B75H2O", "CuSO4.5H2O"},
        NormalizeCase{"Bullet", "CuSO4\u20225H2O", "CuSO4.5H2O"},
        NormalizeCase{"BulletOperator", "CuSO4\u22195H2O", "CuSO4.5H2O"},
        NormalizeCase{"DotOperator", "CuSO4\u22C55H2O", "CuSO4.5H2O"},
        // full-width letters, digits and brackets
        NormalizeCase{"FullWidthLetters", "\uFF23\uFF55\uFF33\uFF2F\uFF14", "CuSO4"},
        NormalizeCase{"FullWidthRoundBrackets", "\uFF08OH\uFF09\uFF13", "(OH)3"},
        NormalizeCase{"FullWidthSquareAndCurlyBrackets", "\uFF3B2H\uFF3D\uFF5B\uFF5D", "[2H]{}"},
        NormalizeCase{"FullWidthAlphabetEnds", "\uFF41\uFF5A\uFF21\uFF3A\uFF10\uFF19", "azAZ09"},
        // dashes
        NormalizeCase{"MinusSign", "\u2212PVG\u2212", "-PVG-"}, NormalizeCase{"Hyphen", "Boc\u2010Gly", "Boc-Gly"},
        NormalizeCase{"NonBreakingHyphen", "Boc\u2011Gly", "Boc-Gly"},
        NormalizeCase{"EnAndEmDash", "H\u2013PVG\u2014OH", "H-PVG-OH"},
        // spaces
        NormalizeCase{"NoBreakSpace", "C6H6\u00A0", "C6H6 "},
        NormalizeCase{"ThinAndNarrowSpaces", "Pro\u2009Gly\u202FGlu\u3000", "Pro Gly Glu "},
        NormalizeCase{"OtherSpaces", "\u2000\u200A\u205F\u1680", "    "},
        // plain ASCII, every printable character, is untouched
        NormalizeCase{"PrintableAscii", "C12H25N2Cl2 -PVG- CuSO4.5H2O (CH3)2 ~!@#$%^&*_+=|\\:;\"'<>,?/`",
                      "C12H25N2Cl2 -PVG- CuSO4.5H2O (CH3)2 ~!@#$%^&*_+=|\\:;\"'<>,?/`"},
        NormalizeCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<NormalizeCase>& info) { return info.param.name; });

TEST(NormalizeFormula, LeavesWhatItDoesNotKnowAsItIs)
{
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"C6H6\u00B2", "C6H6\u00B2"},     // superscript two: a charge or a count, so not guessed
        {"\u00C5C\u2086", "\u00C5C6"},    // unknown letter kept, the subscript after it read
        {"\uFF01\uFF0B", "\uFF01\uFF0B"}, // full-width punctuation other than brackets
        {"C6\xE2\x82", "C6\xE2\x82"},     // a sequence cut short
        {"C\xC0\x86H", "C\xC0\x86H"},     // an overlong encoding
        // Over-long three- and four-byte forms of "·" and "₆", a surrogate, past U+10FFFF.
        {"CuSO4\xE0\x82\xB7"
         "5H2O",
         "CuSO4\xE0\x82\xB7"
         "5H2O"},
        {"C\xF0\x82\x82\x86H6", "C\xF0\x82\x82\x86H6"},
        {"C\xED\xA0\x80H6", "C\xED\xA0\x80H6"},
        {"C\xF4\x90\x80\x80", "C\xF4\x90\x80\x80"},
        {"C\xE2\x82\x86\xFF", "C6\xFF"},                  // a stray byte after a subscript
        {std::string("C\0H", 3), std::string("C\0H", 3)}, // embedded NUL
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeFormulaText(c.in), c.out) << c.in;
}

TEST(EscapeMalformedUtf8, WritesOnlyBytesOutsideUtf8AsHex)
{
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"C6H6", "C6H6"},
        {"\u20AC\u00B7\U0001F600", "\u20AC\u00B7\U0001F600"},
        {"C\xE0\x82\xB7", "C\\xE0\\x82\\xB7"},
        {"\xFF\xC3", "\\xFF\\xC3"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"\xC3\xA9\xC3", "\u00E9\\xC3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quorvel::EscapeMalformedUtf8(c.in), c.out) << c.out;
}
