// Formulas that used to be read silently into something else, or into nothing.
#include "chem/calculator.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

using quorvel::CalculationRequest;
using quorvel::CCalculator;

namespace {

// Only formula and strict are set; every other field keeps its default, so tests change charges,
// adducts and ranges on the returned copy afterwards.
CalculationRequest Request(const std::string& formula, bool strict)
{
    CalculationRequest request;
    request.formula = formula;
    request.strict = strict;
    return request;
}

// Each diagnostic becomes "caption: text", in result order, so a test can compare the whole list
// with one exact vector; a result with no diagnostics gives an empty vector.
std::vector<std::string> Messages(const quorvel::CalculationResult& result)
{
    std::vector<std::string> texts;
    for (const auto& d : result.diagnostics)
        texts.push_back(d.caption + ": " + d.text);
    return texts;
}

} // namespace

// Each case runs non-strict. A formula whose counts are all zero must give no rows and exactly one
// "Bad Formula" message, while a zero-count formula with H+ on, or one with a nonzero count, must
// give rows and no diagnostics.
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
        // The flag is written in every case, false included, so the request's default for H+ never
        // decides a case.
        request.adducts[quorvel::kHplus] = c.hplus;
        const quorvel::CalculationResult result = CCalculator().Run(request);
        // Only zero is matched exactly; the other branch checks just that some rows exist, not how
        // many.
        if (c.rows == 0) {
            EXPECT_EQ(result.rows.GetItemCount(), 0);
            EXPECT_EQ(Messages(result), std::vector<std::string>({"Formula Error: Bad Formula"}));
        } else {
            EXPECT_GT(result.rows.GetItemCount(), 0);
            EXPECT_TRUE(result.diagnostics.empty());
        }
    }
}

// Each case runs twice. Non-strict, the unmatched brackets and unknown symbols are dropped and
// listed in ignored in input order, rows are still made and nothing is reported; the plain form
// need not keep the input's element order, as Mg(OH)2)3 giving O2H2Mg3 shows. Strict, each ignored
// item becomes one diagnostic, and any diagnostic leaves no rows.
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
        // A bracket maps to "Unbalanced bracket" and any other item to "Unknown symbol" followed
        // by the item, one message per ignored entry and in the same order.
        std::vector<std::string> expected;
        for (const std::string& item : c.ignored)
            expected.push_back(item == "(" || item == ")" ? "Formula Error: Unbalanced bracket"
                                                          : "Formula Error: Unknown symbol " + item);
        EXPECT_EQ(Messages(strict), expected);
        // With nothing ignored, the strict run must make exactly as many rows as the non-strict
        // one, so strictness alone changes nothing for balanced, known formulas such as
        // C(C(CH3)2)2.
        EXPECT_EQ(strict.rows.GetItemCount(), c.ignored.empty() ? read.rows.GetItemCount() : 0);
    }
}

namespace {

// Monoisotopic masses (AME), for elements of one dominant or only isotope.
double MonoisotopicMass(const std::string& formula)
{
    // Masses are looked up with at(), so a symbol missing from this table throws std::out_of_range
    // and fails the test instead of adding zero.
    static const std::map<std::string, double> kMass = {
        {"C", 12.0},         {"H", 1.00782503207}, {"N", 14.0030740048}, {"O", 15.99491461956}, {"S", 31.97207100},
        {"F", 18.99840322},  {"Na", 22.98976928},  {"Al", 26.98153863},  {"P", 30.97376163},    {"Sc", 44.9559119},
        {"Mn", 54.9380451},  {"Co", 58.9331950},   {"As", 74.9215965},   {"Y", 88.9058483},     {"Nb", 92.9063781},
        {"Rh", 102.905504},  {"I", 126.904473},    {"Cs", 132.905452},   {"Pr", 140.9076528},   {"Tb", 158.9253468},
        {"Ho", 164.9303221}, {"Tm", 168.9342133},  {"Au", 196.9665687},  {"Bi", 208.9803987},
    };
    double mass = 0;
    // One capital, an optional lowercase letter and optional digits form a term; brackets and
    // other characters are skipped, so callers pass flat sum formulas only.
    const std::regex term("([A-Z][a-z]?)([0-9]*)");
    for (std::sregex_iterator it(formula.begin(), formula.end(), term), end; it != end; ++it)
        mass += kMass.at((*it)[1]) * ((*it)[2].length() > 0 ? std::stod((*it)[2]) : 1.0);
    return mass;
}

} // namespace

// Each case sets at most one adduct, a single charge and the dimer or trimer flag, then looks up
// the row whose first column is the expected label. A label that is not found leaves first at 0,
// which then fails the comparison.
TEST(FormulaChecks, LongIonsAreCalculatedWhole)
{
    // Each ion's first m/z is its monoisotopic mass over its charge, from the
    // ion's own sum formula; a dropped atom moves it by at least 1/60 u.
    const std::string insulin = "C254H377N65O75S6";
    const std::string long82 = "C20H30N5O6F30Na20Al20P20Sc20Mn20Co20As20Y20Nb20Rh20I20Cs20Pr20Tb20Ho20Tm20Au20Bi20";
    const std::string long41 = "C20H30N5O6F3NaAlPScMnCoAsYNbRhICsPrTbHoTm";
    const std::string long28 = "C20H30N5O6F3NaAlPScMnCoAsYNb";
    // The ion formulas are the whole sums: insulin with (NH4+)22 adds 22 N and 88 H, giving N65 +
    // 22 = N87 and H377 + 88 = H465.
    const struct {
        std::string formula;
        quorvel::AdductId adduct; // kAdductCount: none
        const char* other;
        int charge;
        bool dimer, trimer;
        std::string label;
        std::string ion;
    } cases[] = {
        {insulin, quorvel::kOther, "C2H3N", 20, false, false, insulin + "+(C2H3N+)20", "C294H437N85O75S6"},
        {insulin, quorvel::kNH4plus, "", 22, false, false, insulin + "+(NH4+)22", "C254H465N87O75S6"},
        {insulin, quorvel::kNH4plus, "", 60, false, false, insulin + "+(NH4+)60", "C254H617N125O75S6"},
        {insulin, quorvel::kOther, "H", 60, false, false, insulin + "+(H+)60", "C254H437N65O75S6"},
        {long82, quorvel::kAdductCount, "", 1, false, false, long82 + "+", long82},
        {long41, quorvel::kAdductCount, "", 1, true, false, "(" + long41 + ")2+", long41 + long41},
        {long28, quorvel::kAdductCount, "", 1, false, true, "(" + long28 + ")3+", long28 + long28 + long28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CalculationRequest request = Request(c.formula, false);
        request.positive = true;
        // kAdductCount stands for no adduct here, so no adduct flag is set for the plain, dimer
        // and trimer cases.
        if (c.adduct != quorvel::kAdductCount)
            request.adducts[c.adduct] = true;
        request.other = c.other;
        // Equal ends of the charge range ask for one charge state only.
        request.chargeFrom = request.chargeTo = std::to_string(c.charge);
        request.dimer = c.dimer;
        request.trimer = c.trimer;
        const quorvel::CalculationResult result = CCalculator().Run(request);
        EXPECT_TRUE(result.diagnostics.empty());
        double first = 0;
        // Rows are scanned by the label in column 0, and the first match is used.
        for (int row = 0; row < result.rows.GetItemCount(); ++row) {
            if (result.rows.GetItemText(row, 0) == c.label) {
                first = result.rows.Mz(row);
                break;
            }
        }
        EXPECT_NEAR(first, MonoisotopicMass(c.ion) / c.charge, 1e-3);
    }
}

TEST(FormulaChecks, AnIonPastTheCompositionLimitHasNoRows)
{
    // Other "CH" adds two entries a charge: C6H6 with 499 of them is 1000
    // entries and calculated; with 500 it is 1002 and refused, alone.
    CalculationRequest request = Request("C6H6", false);
    request.positive = true;
    request.adducts[quorvel::kOther] = true;
    request.other = "CH";
    // The range 499 to 500 gives two charge states, one just inside the composition limit and one
    // just past it.
    request.chargeFrom = "499";
    request.chargeTo = "500";
    const quorvel::CalculationResult result = CCalculator().Run(request);
    EXPECT_EQ(Messages(result), std::vector<std::string>({"Formula Error: Formula too long"}));
    // Matches are counted rather than stopping at the first; only a nonzero count is checked.
    int at499 = 0;
    for (int row = 0; row < result.rows.GetItemCount(); ++row) {
        const std::string label = result.rows.GetItemText(row, 0);
        EXPECT_NE(label, "C6H6+(CH+)500");
        at499 += label == "C6H6+(CH+)499" ? 1 : 0;
    }
    EXPECT_GT(at499, 0);
}

// Non-strict, each invalid sequence is dropped and listed once in ignored, written as \x hex
// escapes; strict, the run gives no rows and one Unknown symbol message naming the same escaped
// text, e.g. "C6H6\xFF" reads as C6H6 with ignored "\\xFF".
TEST(FormulaChecks, BytesOutsideUtf8AreIgnoredAndNamed)
{
    // Over-long forms of "·" and "₆" are not those characters: their bytes are
    // named as ignored, and strict runs refuse them.
    const struct {
        const char* formula;
        const char* plain;
        const char* item;
    } cases[] = {
        {"CuSO4\xE0\x82\xB7"
         "5H2O",
         "CuSO46H2", "\\xE0\\x82\\xB7"},
        {"C\xF0\x82\x82\x86H6", "CH6", "\\xF0\\x82\\x82\\x86"},
        {"C6H6\xFF", "C6H6", "\\xFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const quorvel::CalculationResult read = CCalculator().Run(Request(c.formula, false));
        EXPECT_EQ(read.plainFormula, c.plain);
        EXPECT_EQ(read.ignored, std::vector<std::string>({c.item}));
        const quorvel::CalculationResult strict = CCalculator().Run(Request(c.formula, true));
        EXPECT_EQ(strict.rows.GetItemCount(), 0);
        EXPECT_EQ(Messages(strict), std::vector<std::string>({std::string("Formula Error: Unknown symbol ") + c.item}));
    }
}
