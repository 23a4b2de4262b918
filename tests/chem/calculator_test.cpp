/*
 * Tests CCalculator: a request made of a formula, a polarity and chosen adducts goes through Run
 * to a CalculationResult with rows, diagnostics, ignored symbols, list lines and a cancelled flag.
 * State can carry from one run to the next. With keepIons, a run's rows merge into the previous
 * table unless TakeResult has emptied it. Diagnostics and cancellation belong to each run alone.
 */
#include "chem/calculator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quorvel::CalculationRequest;
using quorvel::CCalculator;
using quorvel::RowIon;

namespace {

// Builds a positive-mode request with exactly one adduct switched on; every other field keeps
// CalculationRequest's defaults.
CalculationRequest Positive(const std::string& formula, quorvel::AdductId adduct)
{
    CalculationRequest request;
    request.formula = formula;
    request.positive = true;
    request.adducts[adduct] = true;
    return request;
}

// Whether any row's label names the ion (alone or merged: "C6H6+; C6H6+H").
bool HasIon(const quorvel::CResultTable& rows, const std::string& label)
{
    for (int r = 0; r < rows.GetItemCount(); ++r) {
        const std::string& text = rows.ItemText(r, 0);
        // Every occurrence is tried, because an earlier one may fail the boundary check while a
        // later one passes.
        for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
            const std::size_t end = at + label.size();
            // In "C6H6+; C6H6+H", the label "C6H6+" at 0 is followed by ';' and matches. In
            // "C6H6+H" alone it is followed by 'H' and does not.
            if ((at == 0 || text[at - 1] == ' ') && (end == text.size() || text[end] == ';'))
                return true;
        }
    }
    return false;
}

// Answers yes at the first progress check, so the run returns with no rows.
struct CancelAtOnce : quorvel::CalculationObserver {
    bool Cancelled(const quorvel::RunProgress& /*progress*/) override { return true; }
};

} // namespace

// 6 x 12 + 7 x 1.007825032 = 79.054775224: the first row of C6H6 with H+.
TEST(Calculator, ARunReturnsRowsWithNumbersIonsAndTexts)
{
    CCalculator calculator;
    const quorvel::CalculationResult result = calculator.Run(Positive("C6H5CH3", quorvel::kHplus));
    EXPECT_EQ(result.typedFormula, "C6H5CH3");
    EXPECT_EQ(result.plainFormula, "C7H8");
    ASSERT_GT(result.rows.GetItemCount(), 1);
    // 7 x 12 + 9 x 1.007825032 = 93.070425288
    EXPECT_EQ(result.rows.ItemText(0, 1), "93.070425");
    // Mz equals the value rounded to six decimals, as in the text column, not 93.070425288.
    EXPECT_EQ(result.rows.Mz(0), 93.070425);
    EXPECT_EQ(result.rows.Intensity(0), 100.0);
    EXPECT_EQ(result.rows.Ion(0), (RowIon{RowIon::Kind::kAdduct, quorvel::kHplus, 1, 0}));
    EXPECT_TRUE(result.diagnostics.empty());
    EXPECT_FALSE(result.cancelled);
    // The list line carries the plain formula, not the typed one, with the adduct's H appended.
    EXPECT_EQ(result.listLines, (std::vector<std::string>{"Quorvel Model for :", "C7H8H"}));
}

TEST(Calculator, DiagnosticsAreCodedAndBelongToTheirRun)
{
    CCalculator calculator;
    CalculationRequest strict = Positive("C6H6Xx", quorvel::kHplus);
    strict.strict = true;
    const quorvel::CalculationResult result = calculator.Run(strict);
    ASSERT_EQ(result.diagnostics.size(), 1u);
    EXPECT_EQ(result.diagnostics[0].code, quorvel::DiagnosticCode::kUnknownSymbol);
    EXPECT_EQ(result.diagnostics[0].caption, "Formula Error");
    EXPECT_EQ(result.diagnostics[0].text, "Unknown symbol Xx");
    // Under strict, the unknown symbol fails the run with no rows and is still listed as ignored.
    EXPECT_EQ(result.ignored, (std::vector<std::string>{"Xx"}));
    EXPECT_EQ(result.rows.GetItemCount(), 0);
    // The next run starts with no diagnostics of its own.
    EXPECT_TRUE(calculator.Run(Positive("C6H6", quorvel::kHplus)).diagnostics.empty());
}

TEST(Calculator, KeepIonsMergesIntoTheLastRunUnlessItsResultWasTaken)
{
    CCalculator calculator;
    calculator.Calculate(Positive("C6H6", quorvel::kHplus));
    CalculationRequest sodium = Positive("C6H6", quorvel::kNaplus);
    sodium.keepIons = true;
    const quorvel::CalculationResult kept = calculator.Run(sodium);
    EXPECT_TRUE(HasIon(kept.rows, "C6H6+H"));
    EXPECT_TRUE(HasIon(kept.rows, "C6H6+Na"));

    // TakeResult moves the merged table out and leaves m_listResults empty. The next keepIons run
    // therefore has nothing to merge with and holds only the Na ion.
    const quorvel::CalculationResult taken = calculator.TakeResult();
    EXPECT_EQ(taken.rows.GetItemCount(), kept.rows.GetItemCount());
    EXPECT_EQ(calculator.Model().m_listResults.GetItemCount(), 0);
    const quorvel::CalculationResult fresh = calculator.Run(sodium);
    EXPECT_FALSE(HasIon(fresh.rows, "C6H6+H"));
    EXPECT_TRUE(HasIon(fresh.rows, "C6H6+Na"));
}

TEST(Calculator, AnObserverCancelsAndTheNextRunIsNotCancelled)
{
    CCalculator calculator;
    CancelAtOnce cancel;
    const quorvel::CalculationResult cancelled = calculator.Run(Positive("C6H6", quorvel::kHplus), &cancel);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.rows.GetItemCount(), 0);
    CalculationRequest strict = Positive("C6H6Xx", quorvel::kHplus);
    strict.strict = true;
    // This run has no observer, and the flag from the cancelled run does not carry over, even
    // though the strict formula error fails this run.
    EXPECT_FALSE(calculator.Run(strict).cancelled);
}
