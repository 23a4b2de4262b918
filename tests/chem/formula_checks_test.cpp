// Formulas that used to be read silently into something else, or into nothing.
#include "chem/calculator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quorvel::CalculationRequest;
using quorvel::CCalculator;

namespace {

CalculationRequest Request(const std::string& formula, bool strict)
{
    CalculationRequest request;
    request.formula = formula;
    request.strict = strict;
    return request;
}

std::vector<std::string> Messages(const quorvel::CalculationResult& result)
{
    std::vector<std::string> texts;
    for (const auto& d : result.diagnostics)
        texts.push_back(d.caption + ": " + d.text);
    return texts;
}

} // namespace

TEST(FormulaChecks, AFormulaOfNoAtomsIsABadFormula)
{
    const struct {
        const char* formula;
        bool positive;
        bool hplus;
        int rows; // 0: none, -1: some
    } cases[] = {
        {"C0", false, false, 0},
        {"C0H0", false, false, 0},
        {"C0H0O0", true, false, 0},
        // The proton alone still is an ion: C0 with H+ is H+.
        {"C0", true, true, -1},
        {"C0H1", false, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        CalculationRequest request = Request(c.formula, false);
        request.positive = c.positive;
        request.adducts[quorvel::kHplus] = c.hplus;
        const quorvel::CalculationResult result = CCalculator().Run(request);
        if (c.rows == 0) {
            EXPECT_EQ(result.rows.GetItemCount(), 0);
            EXPECT_EQ(Messages(result), std::vector<std::string>({"Formula Error: Bad Formula"}));
        } else {
            EXPECT_GT(result.rows.GetItemCount(), 0);
            EXPECT_TRUE(result.diagnostics.empty());
        }
    }
}

TEST(FormulaChecks, UnbalancedBracketsAreNamedAndAnErrorWhenStrict)
{
    // The plain formulas are what the reader has always made of these texts.
    const struct {
        const char* formula;
        const char* plain;
        std::vector<std::string> ignored;
    } cases[] = {
        {"CH3)2CO", "C2H32O", {")"}},     {"Mg(OH)2)3", "O2H2Mg3", {")"}}, {"C6H6(", "C6H6", {"("}},
        {"(C6H6", "C6H6", {"("}},         {"C6H6)", "C6H6", {")"}},        {")C6H6(", "C6H6", {")", "("}},
        {"C6H6Xx)", "C6H6", {")", "Xx"}}, {"C10H22(OH)3", "O3H25C10", {}}, {"C(C(CH3)2)2", "C7H12", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const quorvel::CalculationResult read = CCalculator().Run(Request(c.formula, false));
        EXPECT_EQ(read.plainFormula, c.plain);
        EXPECT_EQ(read.ignored, c.ignored);
        EXPECT_GT(read.rows.GetItemCount(), 0);
        EXPECT_TRUE(read.diagnostics.empty());

        const quorvel::CalculationResult strict = CCalculator().Run(Request(c.formula, true));
        std::vector<std::string> expected;
        for (const std::string& item : c.ignored)
            expected.push_back(item == "(" || item == ")" ? "Formula Error: Unbalanced bracket"
                                                          : "Formula Error: Unknown symbol " + item);
        EXPECT_EQ(Messages(strict), expected);
        EXPECT_EQ(strict.rows.GetItemCount(), c.ignored.empty() ? read.rows.GetItemCount() : 0);
    }
}
