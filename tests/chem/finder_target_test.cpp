/*
 * Tests the formula finder end to end. FindFormulas must list the known formula of each compound,
 * passing all rules, within 3 ppm. ResolveTarget turns a request's charge and adduct into an
 * IonTarget, which NeutralMass and IonMz convert in both directions. Invalid requests must throw
 * FinderError with an exact message. Candidate and examined limits, cancelling and candidate order
 * are checked as well. Requests are plain FinderRequest values, and the helpers take copies and
 * change one field each.
 */
#include "chem/finder_error.h"
#include "chem/finder_target.h"
#include "chem/formula_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace {

using namespace quorvel;

// The sign of the charge gives the polarity, and the adduct's polarity must agree with it.
// elements is element-range text, and formula is in Hill order, the form the candidates' formula
// field is compared in.
struct KnownCase {
    const char* name;
    double mz;
    int charge;
    const char* adduct;
    const char* elements;
    const char* formula;
};

// Prints the case's name in gtest messages instead of the struct's bytes.
void PrintTo(const KnownCase& c, std::ostream* os)
{
    *os << c.name;
}

// Measured peaks: the m/z of each compound worked out by hand from the
// monoisotopic masses, rounded to 4 decimals as a spectrum would give it.
// me = 0.000548579909065, H = 1.007825032.
const KnownCase kKnownCases[] = {
    // Caffeine C8H10N4O2: 8*12 + 10*1.007825032 + 4*14.00307401 + 2*15.99491462
    // = 96 + 10.07825032 + 56.01229604 + 31.98982924 = 194.0803756;
    // [M+H]+ = 194.0803756 + 1.007825032 - 0.000548579909 = 195.087652052.
    {"Caffeine", 195.0877, 1, "H+", "C H N O P S", "C8H10N4O2"},
    // Reserpine C33H40N2O9: 396 + 40.31300128 + 28.00614802 + 143.95423158
    // = 608.27338088; [M+H]+ = 608.27338088 + 1.007825032 - 0.000548579909 = 609.280657332.
    {"Reserpine", 609.2807, 1, "H+", "C H N O P S", "C33H40N2O9"},
    // Diclofenac C14H11Cl2NO2: 168 + 11.086075352 + 2*34.96885271 (69.93770542)
    // + 14.00307401 + 31.98982924 = 295.016684022; [M+H]+ = 296.023960474.
    {"Diclofenac", 296.0240, 1, "H+", "C H N O P S Cl", "C14H11Cl2NO2"},
    // Fluoxetine C17H18F3NO: 204 + 18.140850576 + 3*18.9984032 (56.9952096)
    // + 14.00307401 + 15.99491462 = 309.134048806; [M+H]+ = 310.141325258.
    {"Fluoxetine", 310.1413, 1, "H+", "C H N O P S F", "C17H18F3NO"},
    // Bromazepam C14H10BrN3O: 168 + 10.07825032 + 78.9183376 + 3*14.00307401
    // (42.00922203) + 15.99491462 = 315.00072457; [M+H]+ = 316.008001022.
    {"Bromazepam", 316.0080, 1, "H+", "C H N O P S Br", "C14H10BrN3O"},
    // Ibuprofen C13H18O2: 156 + 18.140850576 + 31.98982924 = 206.130679816;
    // [M-H]- = 206.130679816 - 1.007825032 + 0.000548579909 = 205.123403364.
    {"IbuprofenDeprotonated", 205.1234, -1, "-H", "C H N O P S", "C13H18O2"},
};

class KnownCompoundTest : public testing::TestWithParam<KnownCase> {};

TEST_P(KnownCompoundTest, TheFormulaIsAmongTheCandidatesAtThreePpm)
{
    const KnownCase& c = GetParam();
    // Only m/z, charge, adduct, tolerance and elements are set; every other field keeps its
    // default.
    FinderRequest request;
    request.mz = c.mz;
    request.charge = c.charge;
    request.adduct = c.adduct;
    request.tolerance = 3;
    request.elements = c.elements;
    const FinderResult result = FindFormulas(request);
    // The result must not be cut off, so a missing formula cannot be put down to a limit.
    EXPECT_FALSE(result.Truncated());
    const auto it = std::find_if(result.candidates.begin(), result.candidates.end(),
                                 [&](const FormulaCandidate& f) { return f.formula == c.formula; });
    ASSERT_NE(it, result.candidates.end()) << c.formula << " not among " << result.candidates.size();
    // passed must equal kAllRules, so the formula passed every rule.
    EXPECT_EQ(it->passed, kAllRules);
    // Rounding to 4 decimals moves an m/z by at most 5e-5. For caffeine, 195.0877 against
    // 195.087652052 is 0.000047948 / 195.0877, about 0.25 ppm.
    EXPECT_LT(std::abs(it->errorPpm), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Compounds, KnownCompoundTest, testing::ValuesIn(kKnownCases),
                         [](const testing::TestParamInfo<KnownCase>& info) { return info.param.name; });

// The neutral mass of an ion and back, against the hand-worked values above
// and Na 22.98976967, Cl 34.96885271.
TEST(IonTarget, NeutralMassAndMzFollowTheIonFormula)
{
    struct Case {
        int charge;
        const char* adduct;
        double mz;
        double neutral;
    };
    // The m/z values are the exact ions with electron mass worked out above, so both directions
    // can be held to 1e-9.
    const Case cases[] = {
        {1, "H+", 195.087652052090935, 194.0803756},
        {-1, "-H", 205.123403363909065, 206.130679816},
        // [M+Na]+ of caffeine: 194.0803756 + 22.98976967 - 0.000548579909065 = 217.069596690.
        {1, "Na+", 217.069596690090935, 194.0803756},
        // [M+Cl]- of caffeine: 194.0803756 + 34.96885271 + 0.000548579909065 = 229.049776890.
        {-1, "Cl-", 229.049776889909065, 194.0803756},
        // [M+2H]2+ of reserpine: (608.27338088 + 2*1.007825032 - 2*0.000548579909065) / 2
        // = (608.27338088 + 2.015650064 - 0.00109715981813) / 2 = 305.143966892.
        {2, "H+", 305.143966892090935, 608.27338088},
        // M+. of caffeine: 194.0803756 - 0.000548579909065.
        {1, "", 194.079827020090935, 194.0803756},
    };
    for (const Case& c : cases) {
        FinderRequest request;
        request.mz = c.mz;
        request.charge = c.charge;
        request.adduct = c.adduct;
        // ResolveTarget is called with only charge, adduct and m/z set, and the rest of the
        // request left at its defaults.
        const IonTarget target = ResolveTarget(request);
        EXPECT_NEAR(NeutralMass(target, c.mz), c.neutral, 1e-9) << c.adduct << " " << c.charge;
        EXPECT_NEAR(IonMz(target, c.neutral), c.mz, 1e-9) << c.adduct << " " << c.charge;
    }
}

TEST(IonTarget, WithoutElectronMassTheIonIsSumsOfAtoms)
{
    // With electronMass off, the [M+H]+ m/z is the neutral mass plus one H atom, with no electron
    // taken off.
    FinderRequest request;
    request.mz = 195.0877;
    request.adduct = "H+";
    request.electronMass = false;
    // 194.0803756 + 1.007825032 = 195.088200632.
    EXPECT_NEAR(IonMz(ResolveTarget(request), 194.0803756), 195.088200632, 1e-9);
}

struct BadRequest {
    const char* name;
    FinderRequest request;
    const char* message;
};

void PrintTo(const BadRequest& c, std::ostream* os)
{
    *os << c.name;
}

// Sets the six fields a bad-request case needs; everything else keeps FinderRequest's defaults.
FinderRequest Request(double mz, int charge, const char* adduct, double tolerance, ToleranceUnit unit,
                      const char* elements)
{
    FinderRequest request;
    request.mz = mz;
    request.charge = charge;
    request.adduct = adduct;
    request.tolerance = tolerance;
    request.toleranceUnit = unit;
    request.elements = elements;
    return request;
}

// The request is taken and returned by value, so each kBadRequests entry holds its own copy.
FinderRequest WithOther(FinderRequest request, const char* other)
{
    request.other = other;
    return request;
}

FinderRequest WithRdbe(FinderRequest request, double low, double high)
{
    request.rules.rdbeMin = low;
    request.rules.rdbeMax = high;
    return request;
}

FinderRequest WithLimit(FinderRequest request, int candidates)
{
    request.maxCandidates = candidates;
    return request;
}

constexpr ToleranceUnit kPpm = ToleranceUnit::kPpm;
constexpr ToleranceUnit kMDa = ToleranceUnit::kMilliDalton;

// Each message is compared whole. For ToleranceTooWideMDa, 500 mDa is 0.5 u, and 0.5 / 200 is 2500
// ppm, so an mDa tolerance is checked against the ppm limit at that m/z. For TooHeavy, with no
// adduct, 60000 * 2 plus two electron masses of 0.000548579909 each gives 120000.0011 u. In
// RemovedHydrogenTooFew, -H at charge -2 removes 2 H, more than the range H0-1 allows.
const BadRequest kBadRequests[] = {
    {"MzZero", Request(0, 1, "H+", 5, kPpm, "C H"), "m/z must be a number above 0, not 0"},
    {"MzNegative", Request(-5, 1, "H+", 5, kPpm, "C H"), "m/z must be a number above 0, not -5"},
    {"MzNotANumber", Request(std::nan(""), 1, "H+", 5, kPpm, "C H"), "m/z must be a number above 0, not nan"},
    {"ChargeZero", Request(100, 0, "", 5, kPpm, "C H"), "charge must not be 0: its sign gives the polarity"},
    {"ChargeTooLarge", Request(100, 1000, "", 5, kPpm, "C H"), "charge 1000 is beyond 999 either way"},
    {"ToleranceZero", Request(100, 1, "H+", 0, kPpm, "C H"), "tolerance must be a number above 0 ppm, not 0"},
    {"ToleranceNegativeMDa", Request(100, 1, "H+", -2, kMDa, "C H"), "tolerance must be a number above 0 mDa, not -2"},
    {"ToleranceTooWide", Request(100, 1, "H+", 1001, kPpm, "C H"), "tolerance 1001 ppm is above the limit of 1000 ppm"},
    {"ToleranceTooWideMDa", Request(200, 1, "H+", 500, kMDa, "C H"),
     "tolerance 500 mDa is 2500 ppm of m/z 200, which is above the limit of 1000 ppm"},
    {"UnknownAdduct", Request(100, 1, "Li+", 5, kPpm, "C H"),
     "adduct 'Li+' is not one of: none, H+, NH4+, Na+, K+, Other, -H, Cl-"},
    {"AdductOfOtherPolarity", Request(100, -1, "H+", 5, kPpm, "C H"),
     "adduct H+ makes positive ions, but charge -1 is negative"},
    {"NegativeAdductPositiveCharge", Request(100, 2, "Cl-", 5, kPpm, "C H"),
     "adduct Cl- makes negative ions, but charge 2 is positive"},
    {"BadOther", WithOther(Request(100, 1, "Other", 5, kPpm, "C H"), "C2H5?"),
     "Other adduct: formula 'C2H5?': unexpected '?' at character 5"},
    {"NothingLeft", Request(20, 1, "K+", 5, kPpm, "C H"),
     "m/z 20 at charge 1 with K+ leaves a neutral mass of -18.96315832 u"},
    {"TooHeavy", Request(60000, 2, "", 5, kPpm, "C H"),
     "m/z 60000 at charge 2 gives a neutral mass of 120000.0011 u, above the limit of 100000 u"},
    {"UnknownElement", Request(100, 1, "H+", 5, kPpm, "C0-10 Xx0-3"),
     "element ranges 'C0-10 Xx0-3': unknown element 'Xx' at character 7"},
    {"LowerAboveUpper", Request(100, 1, "H+", 5, kPpm, "C10-2 H"),
     "element ranges 'C10-2 H': lower count 10 above upper count 2 at character 5"},
    {"RemovedHydrogenMissing", Request(100, -1, "-H", 5, kPpm, "C N O"),
     "the ion lacks 1 H of M, but the element ranges have no H"},
    {"RemovedHydrogenTooFew", Request(100, -2, "-H", 5, kPpm, "C H0-1 O"),
     "the ion lacks 2 H of M, but H is at most 1"},
    {"RdbeRangeReversed", WithRdbe(Request(100, 1, "H+", 5, kPpm, "C H"), 5, 1),
     "the RDBE range's lower bound must not be above its upper bound"},
    {"NoCandidatesAllowed", WithLimit(Request(100, 1, "H+", 5, kPpm, "C H"), 0),
     "the candidate limit must be at least 1, not 0"},
};

// Each instance takes one BadRequest.
class BadRequestTest : public testing::TestWithParam<BadRequest> {};

TEST_P(BadRequestTest, ThrowsAMessageNamingTheValue)
{
    try {
        // The request is expected to throw before any search result comes back; FAIL ends the test
        // if it does not.
        FindFormulas(GetParam().request);
        FAIL() << "no exception";
    } catch (const FinderError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, BadRequestTest, testing::ValuesIn(kBadRequests),
                         [](const testing::TestParamInfo<BadRequest>& info) { return info.param.name; });

// Reserpine's [M+H]+ at 5 of tolerance with every rule switched off, so that enough candidates
// come back to go past the limits tested below.
FinderRequest Unfiltered608()
{
    FinderRequest request;
    request.mz = 609.2807;
    request.adduct = "H+";
    request.tolerance = 5;
    request.elements = "C H N O P S";
    request.rules.enabled = kNoRules;
    return request;
}

// More candidates than the limit: exactly the limit come back, the result
// says it was cut, and each is one of the complete search's.
TEST(FinderLimits, CandidateLimitCutsAndSaysSo)
{
    FinderRequest complete = Unfiltered608();
    const FinderResult all = FindFormulas(complete);
    ASSERT_FALSE(all.Truncated());
    // More than 100 candidates are needed for the limit of 100 below to cut anything.
    ASSERT_GT(all.candidates.size(), 100U);

    // A copy of the complete request with only the candidate limit changed.
    FinderRequest cut = complete;
    cut.maxCandidates = 100;
    const FinderResult some = FindFormulas(cut);
    EXPECT_EQ(some.stop, SearchStop::kCandidateLimit);
    EXPECT_TRUE(some.Truncated());
    EXPECT_EQ(some.candidates.size(), 100U);

    // Exactly as many as there are: complete, not cut.
    FinderRequest exact = complete;
    // A limit equal to the number found does not count as cut: the result is truncated only when
    // there are more candidates than the limit.
    exact.maxCandidates = static_cast<int>(all.candidates.size());
    EXPECT_FALSE(FindFormulas(exact).Truncated());
}

TEST(FinderLimits, ExaminedLimitAndCancelStopTheSearch)
{
    FinderRequest request = Unfiltered608();
    // examined may reach 1001, one past the limit, so the limit is checked after the count goes
    // up.
    request.maxExamined = 1000;
    const FinderResult limited = FindFormulas(request);
    EXPECT_EQ(limited.stop, SearchStop::kExaminedLimit);
    EXPECT_LE(limited.examined, 1001);

    int asked = 0;
    // The callback says cancel on its second call; asked staying at 2 shows that the search stops
    // calling it once it has returned true.
    const FinderResult cancelled = FindFormulas(Unfiltered608(), [&] { return ++asked == 2; });
    EXPECT_EQ(cancelled.stop, SearchStop::kCancelled);
    EXPECT_EQ(asked, 2);
}

TEST(FinderOrder, ByAbsoluteErrorThenByScore)
{
    // Unscored results come back sorted by ascending absolute ppm error.
    FinderResult result = FindFormulas(Unfiltered608());
    for (std::size_t i = 1; i < result.candidates.size(); ++i)
        EXPECT_LE(std::abs(result.candidates[i - 1].errorPpm), std::abs(result.candidates[i].errorPpm));
    // A scorer's values reorder the list; equal scores keep the error order.
    std::vector<FormulaCandidate> scored(result.candidates.begin(), result.candidates.begin() + 4);
    // Only entries 3 and 1 get scores. Sorting by score puts 3 (0.9) before 1 (0.5). Entries 0 and
    // 2 are left at their default score and tie, so they keep their error order, with 0 ahead.
    scored[3].score = 0.9;
    scored[1].score = 0.5;
    const std::string first = scored[3].formula, second = scored[1].formula, third = scored[0].formula;
    RankCandidates(scored, CandidateOrder::kScore);
    EXPECT_EQ(scored[0].formula, first);
    EXPECT_EQ(scored[1].formula, second);
    EXPECT_EQ(scored[2].formula, third);
}

} // namespace
