/*
 * Checks how PreprocessFormula rewrites typed formula text into a plain formula: worked and edge
 * cases, counts that saturate, the per-element term list, RemoveAtom, very long inputs and the
 * list of ignored input. Each case uses a fresh TestModel: it sets m_strFormula, calls
 * PreprocessFormula, then reads back m_strFormula, m_arrTerms, m_arrIgnored and Messages(). A
 * randomized test runs ExpandBrackets on m_strWork and compares the result with a slow reference
 * that expands one innermost group at a time. The comparison covers the work text, the joined
 * terms and the ignored list.
 */
#include "tests/chem/test_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs one preprocessing on a fresh model and returns the rewritten text; it also expects no
// messages, so a case that raises a message fails even when its text matches.
std::string Preprocess(const std::string& typed)
{
    TestModel model;
    model.m_strFormula = typed;
    model.PreprocessFormula();
    EXPECT_TRUE(model.Messages().empty()) << typed;
    return model.m_strFormula;
}

} // namespace

TEST(Preprocessor, WorkedExamples)
{
    const struct {
        const char* typed;
        const char* plain;
    } cases[] = {
        {"C12H25N2Cl2", "C12H25N2Cl2"},  {"C10H22(OH)3", "O3H25C10"}, {"C6H5O.5HCl", "H10Cl5C6O"},
        {"-PVG-", "C12H19N3O3"},         {"H-PVG-OH", "C12H21N3O4"},  {"Ph", "C6H5"},
        {"Pro, Gly, Glu", "C12H17N3O5"}, {"ProGlyGlu", "C12H17N3O5"}, {"C2(C(CH3)3)2", "C10H18"},
        {"(CH3)2C(C(CH3)3)2", "C11H24"}, {"CuSO4.5H2O", "H10O9CuS"},  {"Boc-Gly", "C7H12O3N"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Preprocess(c.typed), c.plain) << c.typed;
}

TEST(Preprocessor, EdgeCases)
{
    const struct {
        const char* typed;
        const char* plain;
    } cases[] = {
        // Unknown symbols drop silently; nothing recognised keeps the typed text.
        {"C6H5Xx", "C6H5"},
        {"c6h6", "c6h6"},
        {"", ""},
        {"()", "()"},
        // Digits before the first capital join the first element's count.
        {"2H2O", "H22O"},
        // A written 0 stays as written; merged, it counts 1 outside groups and 0 inside.
        {"C0", "C0"},
        {"C0C", "C2"},
        {"(C0)C", "C1"},
        {"Ph0", "C6H5"},
        {"C06", "C06"},
        // Dashes.
        {"C6H5-", "C6H5"},
        {"C6H5--CH3", "C7H8"},
        {"-P-V-G-", "C12H19N3O3"},
        {"D", "D"},
        {"-D-", "C4H5NO3"},
        {"G", "G"},
        {"-G-", "C2H3NO"},
        {"-pvg-", "-pvg-"},
        // Brackets.
        {"CuSO4.5(H2O)", "H2O5CuS"},
        {"((CH3)2", "C2H6"},
        {"(CH3", "CH3"},
        {"CH3)2", "CH32"},
        {"C)2(H", "C2H"},
        {"(Ph)2", "C12H10"},
        {"Ph3PO", "C18H15PO"},
        {"(N)3", "N3"},
        {"(N)", "N"},
        {"(C1)", "C1"},
        {"(NH4)2SO4", "N2H8SO4"},
        // Group rows that list elements from S or O down to C.
        {"Mtc", "S1O3H19C14"},
        {"Pbf", "S1O3H17C13"},
        {"Dde", "O2H13C10"},
        // Period part: a second period is skipped, its digits join the element before it.
        {"C.2H.3O", "H6O2C"},
        {"NaCl.H2O", "H2ONaCl"},
        // Abbreviations are case-sensitive and whole.
        {"pro", "pro"},
        {"PRO", "PO"},
        {"Prol", "Prol"},
        {"ProC", "C6H7NO"},
        {"Serp", "C3H5NO2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Preprocess(c.typed), c.plain) << c.typed;
}

TEST(Preprocessor, CountsSaturateInsteadOfWrapping)
{
    // 2^64 wraps to 0 in 64 bits; the count must stay at the largest value instead.
    EXPECT_EQ(Preprocess("(C4294967296)4294967296"), "C9223372036854775807");
    // The 23-digit count already exceeds the 64-bit maximum, and adding the second C's 1 keeps it
    // pinned at that maximum.
    EXPECT_EQ(Preprocess("C99999999999999999999999C"), "C9223372036854775807");
    // 2147483647 * 2 = 4294967294 is above the 32-bit signed range, so counts must be held in
    // something wider than that.
    EXPECT_EQ(Preprocess("(C2147483647)2"), "C4294967294");
}

TEST(Preprocessor, TermsAreOnePerElementInArrivalOrder)
{
    TestModel model;
    model.m_strFormula = "C10H22(OH)3";
    model.PreprocessFormula();
    // The group's O (3) comes first, then H25 from 22 + 3 merged H atoms, then C10; each element
    // appears once however often it was written.
    ASSERT_EQ(model.m_arrTerms.size(), 3u);
    EXPECT_EQ(model.m_arrTerms[0].symbol, "O");
    EXPECT_EQ(model.m_arrTerms[0].count, 3);
    EXPECT_EQ(model.m_arrTerms[1].text, "H25");
    EXPECT_EQ(model.m_arrTerms[1].count, 25);
    EXPECT_EQ(model.m_arrTerms[2].text, "C10");

    // A new preprocessing starts from an empty list.
    model.m_strFormula = "NaCl";
    // The second call's two terms and unchanged "NaCl" show that nothing from the C10H22(OH)3 call
    // carries over.
    model.PreprocessFormula();
    ASSERT_EQ(model.m_arrTerms.size(), 2u);
    EXPECT_EQ(model.m_strFormula, "NaCl");
}

TEST(Preprocessor, RemoveAtomCountsDownWithoutLimit)
{
    TestModel model;
    model.m_strFormula = "CH";
    model.PreprocessFormula();
    // RemoveAtom returns 1 when the element is present and rewrites the count in m_strFormula; the
    // implied 1 of "CH" drops to 0, then to -1, with no floor at zero.
    EXPECT_EQ(model.RemoveAtom("H"), 1);
    EXPECT_EQ(model.m_strFormula, "CH0");
    EXPECT_EQ(model.RemoveAtom("H"), 1);
    EXPECT_EQ(model.m_strFormula, "CH-1");

    model.m_strFormula = "C6H6";
    model.PreprocessFormula();
    EXPECT_EQ(model.RemoveAtom("H"), 1);
    EXPECT_EQ(model.m_strFormula, "C6H5");

    model.m_strFormula = "C6H1";
    model.PreprocessFormula();
    EXPECT_EQ(model.RemoveAtom("H"), 1);
    EXPECT_EQ(model.m_strFormula, "C6H0");

    model.m_strFormula = "CCl4";
    model.PreprocessFormula();
    // An element that is absent gives 0 and leaves the text unchanged.
    EXPECT_EQ(model.RemoveAtom("H"), 0);
    EXPECT_EQ(model.m_strFormula, "CCl4");
}

TEST(Preprocessor, PathologicalInputEndsQuickly)
{
    EXPECT_EQ(Preprocess(std::string(3000, '(') + "CH" + std::string(3000, ')') + "2"), "C2H2");
    // The closing brackets come before any opening one and the openings have no closing one, so
    // only N is left.
    EXPECT_EQ(Preprocess(std::string(3000, ')') + std::string(3000, '(') + "N"), "N");
    std::string groups;
    for (int i = 0; i < 1000; ++i)
        groups += "(CH2)";
    // With no multiplier after each group, the 1000 groups sum to 1000 C and 2000 H.
    EXPECT_EQ(Preprocess(groups), "C1000H2000");
}

TEST(Preprocessor, RecordsWhatItIgnoresWithoutChangingTheResult)
{
    const struct {
        std::string typed;
        std::string plain;
        // Each unrecognised symbol is listed once, in the order it first appears, as the XxC6H6Xx
        // case shows.
        std::vector<std::string> ignored;
    } cases[] = {
        {"C6H5Xx", "C6H5", {"Xx"}},
        {"C6H6Xx2Qq", "C6H6", {"Xx", "Qq"}},
        {"XxC6H6Xx", "C6H6", {"Xx"}}, // each once
        {"(CH3Xx)2", "C2H6", {"Xx"}},
        {"C(C(CH3Xx)3)2", "C9H18", {"Xx"}},
        {"CuSO4.5H2OXx", "H10O9CuS", {"Xx"}},
        {"C6H6?", "C6H6", {"?"}},
        {"C6H6\u00C5", "C6H6", {"\u00C5"}}, // a whole UTF-8 character
        {"-PXG-", "C7H10N2O2", {"X"}},
        {"-P?G-", "C7H10N2O2", {"?"}},
        // separators and formula punctuation are not ignored input
        {"Pro, Gly, Glu", "C12H17N3O5", {}},
        {"-P-V-G-", "C12H19N3O3", {}},
        {"C6H5-", "C6H5", {}},
        {"((CH3)2", "C2H6", {"("}},
        {"C12H25N2Cl2", "C12H25N2Cl2", {}},
        // nothing recognised: the text goes on whole to the tokenizer
        {"c6h6", "c6h6", {}},
        {"Xx", "Xx", {}},
    };
    for (const auto& c : cases) {
        TestModel model;
        model.m_strFormula = c.typed;
        model.PreprocessFormula();
        EXPECT_EQ(model.m_strFormula, c.plain) << c.typed;
        EXPECT_EQ(model.m_arrIgnored, c.ignored) << c.typed;
        EXPECT_TRUE(model.Messages().empty()) << c.typed;
    }
}

TEST(Preprocessor, IgnoredListIsClearedByTheNextFormula)
{
    TestModel model;
    model.m_strFormula = "C6H6Xx";
    model.PreprocessFormula();
    ASSERT_EQ(model.m_arrIgnored.size(), 1u);
    model.m_strFormula = "C6H6";
    model.PreprocessFormula();
    EXPECT_TRUE(model.m_arrIgnored.empty());
}

namespace {

// The groups read one at a time: each time the innermost group before the
// first ")", found by searching the whole text again, so quadratic in its
// length. The single pass must read every text as this does.
void ExpandBracketsOneAtATime(TestModel& model)
{
    std::string& work = model.m_strWork;
    while (work.find('(') != std::string::npos) {
        std::size_t open = work.find('(');
        const std::size_t close = work.find(')');
        // A '(' with no ')' after it is unmatched, so only that '(' is dropped and the search
        // restarts; for example "C)2(H" becomes "C)2H".
        if (close == std::string::npos || close < open) {
            work.erase(open, 1);
            continue;
        }
        // The last '(' before the first ')' opens the innermost group; when it is not the first
        // '(' in the text, the group lies inside another.
        const std::size_t innerOpen = work.rfind('(', close);
        const bool nested = innerOpen != open;
        open = innerOpen;
        const std::string inner = work.substr(open + 1, close - open - 1);
        std::size_t end = close + 1;
        std::int64_t multiplier = 0;
        while (end < work.size() && work[end] >= '0' && work[end] <= '9') {
            const int digit = work[end++] - '0';
            const std::int64_t most = std::numeric_limits<std::int64_t>::max();
            // The count saturates: when multiplier * 10 + digit would pass the int64 maximum it
            // stays at that maximum. A ')' with no digits passes 0 to ScanTermsTimes.
            multiplier = multiplier > (most - digit) / 10 ? most : multiplier * 10 + digit;
        }
        // A group with no '(' before it is scanned straight into m_arrTerms, and its text and
        // count are removed from the work text.
        if (!nested) {
            model.ScanTermsTimes(inner, multiplier);
            work.erase(open, end - open);
            continue;
        }
        // For a nested group, the collected terms are set aside so that ScanTermsTimes fills an
        // empty list. That list's joined text replaces the group in the work text, so the
        // enclosing group multiplies it again; the saved terms are then swapped back.
        std::vector<quorvel::FormulaTerm> setAside;
        setAside.swap(model.m_arrTerms);
        model.ScanTermsTimes(inner, multiplier);
        work.erase(open, end - open);
        work.insert(open, quorvel::JoinTermTexts(model.m_arrTerms));
        model.m_arrTerms.swap(setAside);
    }
}

struct Expanded {
    std::string work;
    std::string terms;
    std::vector<std::string> ignored;
    // The defaulted == compares all three fields, so the two expansions must agree on the text,
    // the terms and the ignored list.
    bool operator==(const Expanded&) const = default;
};

template <typename Expand> Expanded ExpandWith(const std::string& text, Expand expand)
{
    // Both expansions start from a fresh model whose only input is m_strWork, so any difference
    // comes from the expansion itself.
    TestModel model;
    model.m_strWork = text;
    expand(model);
    return {model.m_strWork, quorvel::JoinTermTexts(model.m_arrTerms), model.m_arrIgnored};
}

} // namespace

TEST(Preprocessor, SinglePassReadsBracketsAsOneAtATime)
{
    // Random texts of brackets, symbols, counts, group codes and separators.
    const std::vector<std::string> pieces = {"(", "(",  "(",  ")",  ")",  ")", "C", "H", "O", "Cl", "2",
                                             "3", "10", "Ph", "Me", "Xx", "?", " ", ".", "-", ")2", "(C"};
    // The fixed seed makes the same 20000 texts each run, so a failure repeats; SCOPED_TRACE
    // prints the text that failed.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 14);
    int withBrackets = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        for (int k = length(random); k > 0; --k)
            text += pieces[piece(random)];
        SCOPED_TRACE(text);
        const Expanded single = ExpandWith(text, [](TestModel& m) { m.ExpandBrackets(); });
        // ASSERT stops at the first mismatch rather than reporting thousands of follow-on
        // failures.
        ASSERT_EQ(single, ExpandWith(text, ExpandBracketsOneAtATime));
        withBrackets += text.find('(') != std::string::npos ? 1 : 0;
    }
    // More than half of the texts must contain '(' so that the comparison really exercises bracket
    // handling.
    EXPECT_GT(withBrackets, 10000);
}
