#include "chem/finder_error.h"
#include "chem/formula_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace quorvel;

// Verdicts worked out by hand from each rule's definition, with valences
// C 4, H 1, N 3, O 2, P 3, S 2, halogens 1, Si 4 and Fe counted 2.
struct RuleCase {
    const char* formula;
    double rdbe;
    bool senior;
    bool rdbeInteger;
    bool nitrogen;
    bool ratiosCommon;
    bool ratiosExtended;
    bool counts;
};

void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.formula;
}

const RuleCase kRuleCases[] = {
    // Glucose: RDBE 1 + 6 - 12/2 = 1; valence sum 24 + 12 + 12 = 48, even,
    // >= 2*4, >= 2*(24-1); nominal 180 even, N 0 even; H/C 2, O/C 1.
    {"C6H12O6", 1, true, true, true, true, true, true},
    // Caffeine: 1 + 8 - 5 + 2 = 6; sum 32 + 10 + 12 + 4 = 58 >= 46; 194 even, N 4.
    {"C8H10N4O2", 6, true, true, true, true, true, true},
    // Reserpine: 1 + 33 - 20 + 1 = 15; sum 196 >= 2*83; 608 even, N 2; H/C 1.21, O/C 0.27.
    {"C33H40N2O9", 15, true, true, true, true, true, true},
    // Methyl radical: 1 + 1 - 1.5 = 0.5; sum 7 is odd; nominal 15 odd, N 0.
    {"CH3", 0.5, false, false, false, true, true, true},
    // CH5: 1 + 1 - 2.5 = -0.5; sum 9 odd; nominal 17 odd; H/C 5 above 3.1, within 6.
    {"CH5", -0.5, false, false, false, false, true, true},
    // C2H8: 1 + 2 - 4 = -1; sum 16 < 2*(10-1); nominal 32 even; H/C 4.
    {"C2H8", -1, false, true, true, false, true, true},
    // Pyridine: 1 + 5 - 2.5 + 0.5 = 4; sum 20 + 5 + 3 = 28; nominal 79 odd, N 1 odd.
    {"C5H5N", 4, true, true, true, true, true, true},
    // One H more: 3.5; sum 29 odd; nominal 80 even, N 1 odd.
    {"C5H6N", 3.5, false, false, false, true, true, true},
    // Oxalic acid: O/C 2 above 1.2, within 3.
    {"C2H2O4", 2, true, true, true, false, true, true},
    // Methylphosphonic acid: P/C 1 above 0.3; O/C 3 at the extended bound; H/C 5.
    {"CH5O3P", 0, true, true, true, false, true, true},
    // Urea: N/C 2 above 1.3; H/C 4.
    {"CH4N2O", 1, true, true, true, false, true, true},
    // Carbon tetrachloride: H/C 0 below 0.1; Cl/C 4 above 2.
    {"CCl4", 0, true, true, true, false, false, true},
    // Water: no carbon, no ratios.
    {"H2O", 0, true, true, true, false, false, true},
    // A lone carbon atom: sum 4 < 2*4.
    {"C", 2, false, true, true, false, false, true},
    // Diclofenac: 1 + 14 - 13/2 + 1/2 = 9; Cl/C 0.14.
    {"C14H11Cl2NO2", 9, true, true, true, true, true, true},
    // Tetramethylsilane: 1 + 4 + 1 - 6 = 0; Si/C 0.25.
    {"C4H12Si", 0, true, true, true, true, true, true},
    // Ferrocene, Fe counted 2: 1 + 10 - 5 = 6; nominal 120 + 10 + 56 = 186 even.
    {"C10H10Fe", 6, true, true, true, true, true, true},
    // 480 + 2.016 = 482.0 u is below 500: C at most 39.
    {"C40H2", 40, true, true, true, false, false, false},
    // 480 + 20.157 = 500.2 u: C at most 78.
    {"C40H20", 31, true, true, true, true, true, true},
    // 120 + 10.08 + 11*31.972 = 481.8 u: S at most 10. S/C 1.1 above 0.8.
    {"C10H10S11", 6, true, true, true, false, true, false},
    // 1200 + 20.16 = 1220.2 u: C at most 156; H/C 0.2 at the common bound.
    {"C100H20", 91, true, true, true, true, true, true},
    // 1920 + 100.78 = 2020.8 u and 1980 + 100.78 = 2080.8 u: C at most 162.
    {"C160H100", 111, true, true, true, true, true, true},
    {"C165H100", 116, true, true, true, true, true, false},
    // 4081 u: no count limit at 3000 u and above. 1 + 340 - 0.5 = 340.5.
    {"C340H", 340.5, false, false, false, false, false, true},
};

class RuleVerdictTest : public testing::TestWithParam<RuleCase> {};

TEST_P(RuleVerdictTest, EachRuleAsWorkedOutByHand)
{
    const RuleCase& c = GetParam();
    const Composition atoms = ParsePlainFormula(c.formula);
    EXPECT_DOUBLE_EQ(Rdbe(atoms), c.rdbe);
    RuleSettings common;
    RuleSettings extended;
    extended.ratioRange = RatioRange::kExtended;
    const RuleSet verdicts = CheckRules(atoms, common);
    auto passes = [&](FormulaRule rule) { return (verdicts & RuleBit(rule)) != 0; };
    EXPECT_EQ(passes(FormulaRule::kLewisSenior), c.senior);
    EXPECT_EQ(passes(FormulaRule::kRdbeInteger), c.rdbeInteger);
    EXPECT_EQ(passes(FormulaRule::kNitrogenRule), c.nitrogen);
    EXPECT_EQ(passes(FormulaRule::kElementRatios), c.ratiosCommon);
    EXPECT_EQ(passes(FormulaRule::kElementCounts), c.counts);
    EXPECT_EQ((CheckRules(atoms, extended) & RuleBit(FormulaRule::kElementRatios)) != 0, c.ratiosExtended);
    EXPECT_EQ(passes(FormulaRule::kRdbeRange), c.rdbe >= 0 && c.rdbe <= 40);
}

INSTANTIATE_TEST_SUITE_P(Formulas, RuleVerdictTest, testing::ValuesIn(kRuleCases),
                         [](const testing::TestParamInfo<RuleCase>& info) { return info.param.formula; });

TEST(RdbeRange, BoundsAreIncluded)
{
    struct Case {
        const char* formula;
        double low;
        double high;
        bool passes;
    };
    // Caffeine 6, CH5 -0.5.
    const Case cases[] = {
        {"C8H10N4O2", 6, 6, true}, {"C8H10N4O2", 6.5, 7, false}, {"C8H10N4O2", 0, 5.5, false},
        {"CH5", 0, 40, false},     {"CH5", -0.5, 40, true},      {"CH5", -1, -0.5, true},
    };
    for (const Case& c : cases) {
        RuleSettings settings;
        settings.rdbeMin = c.low;
        settings.rdbeMax = c.high;
        EXPECT_EQ(PassesRule(FormulaRule::kRdbeRange, ParsePlainFormula(c.formula), 100.0, settings), c.passes)
            << c.formula << " " << c.low << " to " << c.high;
    }
}

// Mass classes: a formula of 499.99 u is counted below 500 u, of 500 u not.
TEST(ElementCountRule, TheMassClassDecides)
{
    const Composition atoms = ParsePlainFormula("C40H20");
    const RuleSettings settings;
    EXPECT_FALSE(PassesRule(FormulaRule::kElementCounts, atoms, 499.99, settings));
    EXPECT_TRUE(PassesRule(FormulaRule::kElementCounts, atoms, 500.0, settings));
}

TEST(RuleKeys, ReadAndWritten)
{
    EXPECT_EQ(ParseRuleKeys("senior,rdbe"), RuleBit(FormulaRule::kLewisSenior) | RuleBit(FormulaRule::kRdbeRange));
    EXPECT_EQ(ParseRuleKeys("all"), kAllRules);
    EXPECT_EQ(ParseRuleKeys("none"), kNoRules);
    EXPECT_EQ(RuleKeys(kAllRules), "counts,senior,rdbe,rdbe-integer,nitrogen,ratios");
    EXPECT_EQ(RuleKeys(ParseRuleKeys("ratios,nitrogen")), "nitrogen,ratios");
    try {
        ParseRuleKeys("senior,golden");
        FAIL() << "no exception";
    } catch (const FinderError& error) {
        EXPECT_EQ(std::string(error.what()), "rules 'senior,golden': unknown rule 'golden' (known: all, none, "
                                             "counts,senior,rdbe,rdbe-integer,nitrogen,ratios)");
    }
}

} // namespace
