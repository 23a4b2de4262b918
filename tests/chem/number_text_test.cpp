/*
 * Tests AtoI, AtoF, FormatFixed and FormatFixedRead against the C runtime. The checks use fixed
 * tables, a locale with a decimal comma, and 200000 random values per loop compared with
 * snprintf's "%.*f" output and strtod's result. Reads are compared bit for bit with memcmp, so the
 * sign of zero counts. FormatFixedRead must return both printf's text and the exact double that
 * text reads back as.
 */
#include "chem/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

using quorvel::AtoF;
using quorvel::AtoI;
using quorvel::FormatFixed;

TEST(NumberText, AtoIReadsLikeTheRuntime)
{
    // The table covers whitespace, signs, trailing text, empty input, and out-of-range values that
    // end at INT_MAX or INT_MIN. -2147483647 - 1 stays an int, whereas the literal 2147483648
    // would not fit one.
    const struct {
        const char* text;
        int value;
    } cases[] = {{"1", 1},
                 {" 12", 12},
                 {"-0", 0},
                 {"+7", 7},
                 {"3x", 3},
                 {"abc", 0},
                 {"", 0},
                 {"-", 0},
                 {"999", 999},
                 {"-99", -99},
                 {"2147483647", 2147483647},
                 {"1 2", 1},
                 {"\t-5", -5},
                 {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1}};
    for (const auto& c : cases)
        EXPECT_EQ(AtoI(c.text), c.value) << c.text;
}

// The "12,5" case reads as 12 even while the comma is the locale's decimal point, so AtoF stops at
// the comma.
TEST(NumberText, AtoFReadsThePrefixAndIgnoresTheLocale)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {{"0.000001", 0.000001},
                 {"79.054775 ", 79.054775},
                 {"abc", 0},
                 {"", 0},
                 {" -1.5x", -1.5},
                 {"1e3", 1000},
                 {"12,5", 12}};
    // A locale with a decimal comma must not change how numbers are read or written.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Without the locale this test would check nothing: scripts/install-deps generates it.
    ASSERT_NE(previous, nullptr) << "the de_DE.UTF-8 locale is missing; run scripts/install-deps";
    // If the decimal point were still a period, the comma case and the write below would prove
    // nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    for (const auto& c : cases)
        EXPECT_EQ(AtoF(c.text), c.value) << c.text;
    // The text must use a period even under this locale.
    EXPECT_EQ(FormatFixed(1.5, 6), "1.500000");
    // The C locale is restored so that later tests in the process read and write with a period.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(NumberText, FormatFixedMatchesPrintf)
{
    const struct {
        double value;
        int decimals;
        int width;
        const char* text;
    } cases[] = {
        {12.0, 6, 0, "12.000000"},
        {13.0033548, 6, 0, "13.003355"},
        {0.0000004, 6, 0, "0.000000"},
        {2.5, 0, 0, "2"},
        {99.999998, 6, 15, "      99.999998"},
        {-1.25, 4, 4, "-1.2500"},
        {1e20, 1, 0, "100000000000000000000.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals, c.width), c.text) << c.value;
}

TEST(NumberText, FastPathsAgreeWithTheRuntime)
{
    // Reading and writing take shortcuts for plain decimals; they must agree with strtod and printf.
    std::mt19937_64 random(11);
    // Magnitudes span 10^-7 to 10^7, every third value is negated, and one trial in four uses 0 to
    // 9 decimals instead of 6.
    std::uniform_real_distribution<double> magnitude(-7, 7);
    std::uniform_int_distribution<int> decimals(0, 9);
    char expected[512];
    for (int i = 0; i < 200000; ++i) {
        const double value = std::pow(10.0, magnitude(random)) * (i % 3 == 0 ? -1 : 1);
        const int d = i % 4 == 0 ? decimals(random) : 6;
        std::snprintf(expected, sizeof expected, "%.*f", d, value);
        ASSERT_EQ(FormatFixed(value, d), expected) << value;
        // EXPECT_EQ on doubles treats -0.0 and 0.0 as equal; the memcmp checks below do not.
        ASSERT_EQ(AtoF(expected), std::strtod(expected, nullptr)) << expected;
    }
    // Exact halves and values next to them.
    for (const double value : {0.0000005, 0.0000015, 2.5e-7, 1.0000005, 12.3456785, 0.5, 1.5, 2.5, 1e11 + 0.5, -0.0,
                               -1e-9, 999999.9999995, 123456.0000005}) {
        // Exact halves depend on printf rounding the binary value; for example, 2.5 with 0
        // decimals gives "2".
        for (const int d : {0, 1, 6, 9}) {
            std::snprintf(expected, sizeof expected, "%.*f", d, value);
            EXPECT_EQ(FormatFixed(value, d), expected) << value << " " << d;
        }
    }
    // These inputs include a hex prefix, an exponent, 2^53 and 2^53 + 1, long digit runs, a lone
    // sign or point, and "inf". Each must match strtod exactly, including the sign of zero.
    for (const char* text : {".5", "5.", "-0", "+.25", "0x1A", "1e3", "1.2.3", "0000000000000000000000012.5",
                             "9007199254740993", "9007199254740992", "0.00000000000000000000001", "  -7.25e-1",
                             "123456789012345678901234567890", "1.00000000000000000000000", "-", ".", "inf"}) {
        const double want = std::strtod(text, nullptr);
        const double got = AtoF(text);
        EXPECT_TRUE(std::memcmp(&want, &got, sizeof got) == 0) << text;
    }
}

TEST(NumberText, FormatFixedReadGivesWhatItsTextReadsBackAs)
{
    // The number comes from the digits written, not from reading them; strtod of
    // printf's text is the independent reference, compared bit for bit.
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> magnitude(-8, 13);
    std::uniform_int_distribution<int> decimals(0, 9);
    char expected[512];
    // The width goes through "%*.*f" in the same way. NaN is accepted by isnan because two NaNs
    // need not share a bit pattern.
    auto check = [&expected](double value, int d, int width) {
        std::snprintf(expected, sizeof expected, "%*.*f", width, d, value);
        const quorvel::FixedText fixed = quorvel::FormatFixedRead(value, d, width);
        const double want = std::strtod(expected, nullptr);
        EXPECT_EQ(fixed.text, expected) << value << " " << d;
        EXPECT_TRUE(std::memcmp(&want, &fixed.value, sizeof want) == 0 || (std::isnan(want) && std::isnan(fixed.value)))
            << expected << " read as " << fixed.value;
    };
    for (int i = 0; i < 200000; ++i) {
        const double value = std::pow(10.0, magnitude(random)) * (i % 3 == 0 ? -1 : 1);
        // Intensities are floats widened to double, as the pattern holds them.
        const double widened = i % 5 == 0 ? static_cast<double>(static_cast<float>(value)) : value;
        // Every seventh check pads to width 15.
        check(widened, i % 4 == 0 ? decimals(random) : 6, i % 7 == 0 ? 15 : 0);
    }
    for (const double value : {0.0000005, 0.0000015, 12.3456785, 0.5, 2.5, 1e11 + 0.5, -0.0, -1e-9, -4e-7,
                               999999.9999995, 1e12, 1e20, 1.0 / 0.0, -1.0 / 0.0, std::nan("")}) {
        for (const int d : {0, 1, 6, 9})
            check(value, d, 0);
    }
}
