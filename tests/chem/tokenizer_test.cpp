/*
 * Tests ParseFormula through a TestModel. Parse gives each formula a fresh model and zeroes its
 * entry count, since ParseFormula adds entries after any it already holds. It then parses and
 * returns the result, the stored (element, count) pairs and the diagnostics. The table covers
 * accepted and refused forms, each refusal giving one Bad Formula message; further tests cover the
 * 1000-entry limit and the appending.
 */
#include "tests/chem/test_model.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Composition = std::vector<std::pair<int, int>>;

struct ParseResult {
    int result;
    Composition composition;
    std::vector<std::string> messages;
};

ParseResult Parse(const std::string& text)
{
    TestModel model;
    // The count must start at zero because ParseFormula appends from m_nComposition, as the last
    // test shows.
    model.m_nComposition = 0;
    ParseResult r;
    r.result = model.ParseFormula(text.c_str());
    for (int i = 0; i < model.m_nComposition; ++i)
        r.composition.emplace_back(model.m_composition[i].element, model.m_composition[i].count);
    r.messages = model.Messages();
    return r;
}

const std::vector<std::string> kBad = {"Formula Error: Bad Formula"};
const std::vector<std::string> kNone = {};

} // namespace

TEST(Tokenizer, ExamplesGiveTheirComposition)
{
    // Repeated elements stay separate entries, and a written 0 or a leading zero is kept as a
    // count. 2147483647 is the largest count accepted. A refusal keeps the entries stored before
    // it: "CQ" keeps one entry and "C6H5-" keeps only the C6 entry.
    const struct {
        std::string text;
        int result;
        Composition composition;
    } cases[] = {
        {"C6H6", 1, {{7, 6}, {1, 6}}},
        {"CH3Cl", 1, {{7, 1}, {1, 3}, {18, 1}}},
        {"NaCl", 1, {{12, 1}, {18, 1}}},
        {"H2O", 1, {{1, 2}, {9, 1}}},
        {"C6H6NH4NH4", 1, {{7, 6}, {1, 6}, {8, 1}, {1, 4}, {8, 1}, {1, 4}}},
        {"C6H6Cl0", 1, {{7, 6}, {1, 6}, {18, 0}}},
        {"CH3CH3", 1, {{7, 1}, {1, 3}, {7, 1}, {1, 3}}},
        {"CCC", 1, {{7, 1}, {7, 1}, {7, 1}}},
        {"HC", 1, {{1, 1}, {7, 1}}},
        {"HCl", 1, {{1, 1}, {18, 1}}},
        {"C012", 1, {{7, 12}}},
        {"ClC", 1, {{18, 1}, {7, 1}}},
        {"C2147483647", 1, {{7, 2147483647}}},
        {"Cx2", 0, {}},
        {"CQ", 0, {{7, 1}}},
        {"C6H5-", 0, {{7, 6}}},
        {"", 0, {}},
        {"c6", 0, {}},
        {"6C", 0, {}},
        {"Uuu", 0, {}},
        {"C2h", 0, {}},
        {"Cla", 0, {}},
        {"C 6", 0, {}},
        {"C2147483648", 0, {}},
        {"C99999999999999999999", 0, {}},
        {"Q", 0, {}},
        {"C\xC3\xA9", 0, {}},
    };
    for (const auto& c : cases) {
        const ParseResult r = Parse(c.text);
        EXPECT_EQ(r.result, c.result) << c.text;
        EXPECT_EQ(r.composition, c.composition) << c.text;
        // Success leaves no message, and every refusal leaves exactly one.
        EXPECT_EQ(r.messages, c.result ? kNone : kBad) << c.text;
    }
}

TEST(Tokenizer, AFormulaPastTheEntryLimitIsRefusedWhole)
{
    // Past the old 50-entry array: read whole, no message.
    const ParseResult eighty = Parse(std::string(79, 'C') + "H");
    EXPECT_EQ(eighty.result, 1);
    EXPECT_EQ(eighty.composition.size(), 80u);
    EXPECT_EQ(eighty.composition.back(), std::make_pair(1, 1));
    EXPECT_TRUE(eighty.messages.empty());

    // 1000 entries are accepted whole, with no message.
    const ParseResult full = Parse(std::string(1000, 'C'));
    EXPECT_EQ(full.result, 1);
    EXPECT_EQ(full.composition.size(), 1000u);
    EXPECT_TRUE(full.messages.empty());

    // One entry more is refused with one message, however it ends.
    for (const char* tail : {"C", "H2", "Cl", "Cl3"}) {
        SCOPED_TRACE(tail);
        const ParseResult over = Parse(std::string(1000, 'C') + tail);
        EXPECT_EQ(over.result, 0);
        EXPECT_EQ(over.messages, std::vector<std::string>{"Formula Error: Formula too long"});
    }
}

TEST(Tokenizer, DoesNotResetTheComposition)
{
    TestModel model;
    model.m_nComposition = 0;
    ASSERT_EQ(model.ParseFormula("C"), 1);
    // The second call adds H2 after C, making two entries.
    ASSERT_EQ(model.ParseFormula("H2"), 1);
    ASSERT_EQ(model.m_nComposition, 2);
    EXPECT_EQ(model.m_composition[1].element, 1);
    EXPECT_EQ(model.m_composition[1].count, 2);
}
