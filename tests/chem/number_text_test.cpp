#include <number_text.h>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using quorvel::AtoF;
using quorvel::AtoI;
using quorvel::FormatFixed;

TEST(NumberText, AtoIReadsLikeTheRuntime)
{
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
    for (const auto& c : cases)
        EXPECT_EQ(AtoF(c.text), c.value) << c.text;
    EXPECT_EQ(FormatFixed(1.5, 6), "1.500000");
    if (previous != nullptr)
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
