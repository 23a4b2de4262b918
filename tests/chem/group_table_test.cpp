/*
 * Checks the group table's layout. Spot rows across its ranges must hold the expected codes and
 * formulas. Every abbreviation row must carry a unique code made of one capital followed only by
 * lowercase letters. The rows from kOneLetterFirstRow to kGroupCount must carry distinct
 * single-character codes, twenty of them.
 */
#include "chem/group_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using quorvel::kGroupTable;

// Spot checks fall in each range. Rows 33 and 56 share one formula, row 101 holds a bracketed
// isotope formula rather than plain elements, and rows 108 and 127 already hold one-letter codes.
TEST(GroupTable, RangesHoldTheirCodes)
{
    EXPECT_STREQ(kGroupTable[0].code, "Ala");
    EXPECT_STREQ(kGroupTable[18].code, "Pro");
    EXPECT_STREQ(kGroupTable[56].formula, "C3H5NO2"); // Serp keeps the formula of Ser
    EXPECT_STREQ(kGroupTable[33].formula, "C3H5NO2");
    EXPECT_STREQ(kGroupTable[101].code, "D");
    EXPECT_STREQ(kGroupTable[101].formula, "[2H]");
    EXPECT_STREQ(kGroupTable[107].code, "Cp");
    EXPECT_STREQ(kGroupTable[108].code, "A");
    EXPECT_STREQ(kGroupTable[111].formula, "C4H5NO3");
    EXPECT_STREQ(kGroupTable[127].code, "V");
}

TEST(GroupTable, CodesAreUniqueWithinEachRangeAndWellFormed)
{
    std::set<std::string> abbreviations;
    // insert's second is false when the code is already in the set, so a duplicate fails. The row
    // number is streamed so that a failure names the row.
    for (int row = 0; row < quorvel::kAbbreviationRows; ++row) {
        EXPECT_TRUE(abbreviations.insert(kGroupTable[row].code).second) << row;
        const char* code = kGroupTable[row].code;
        EXPECT_TRUE(code[0] >= 'A' && code[0] <= 'Z') << row;
        for (const char* c = code + 1; *c != '\0'; ++c)
            EXPECT_TRUE(*c >= 'a' && *c <= 'z') << row;
    }
    std::set<std::string> oneLetter;
    for (int row = quorvel::kOneLetterFirstRow; row < quorvel::kGroupCount; ++row) {
        EXPECT_EQ(std::strlen(kGroupTable[row].code), 1u) << row;
        EXPECT_TRUE(oneLetter.insert(kGroupTable[row].code).second) << row;
    }
    // Each row must add a new code, so with no duplicates the set's size equals the number of
    // one-letter rows, and this pins that range at 20 rows.
    EXPECT_EQ(oneLetter.size(), 20u);
}
