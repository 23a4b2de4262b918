// A fine or profile run of a request: its ions against the unit run's rows,
// its fine structures and centroids against IsoSpec's with IsoSpec's own table.
#include "chem/high_resolution_run.h"

#include "chem/calculator.h"
#include "chem/electron_mass.h"

#include <IsoSpec++/fixedEnvelopes.h>
#include <IsoSpec++/isoSpec++.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

// charges is either "N", which sets both chargeFrom and chargeTo to N, or "A:B". For example,
// "1:3" gives from "1" and to "3", and "3:1" is kept reversed as given. The strings are passed on
// unparsed, so the run itself must read them.
CalculationRequest Request(const std::string& formula, bool positive, std::vector<AdductId> adducts,
                           const std::string& charges = "1", bool dimer = false, bool trimer = false)
{
    CalculationRequest request;
    request.formula = formula;
    request.positive = positive;
    for (AdductId id : adducts)
        request.adducts[id] = true;
    const std::size_t colon = charges.find(':');
    request.chargeFrom = charges.substr(0, colon);
    // With no colon, substr(0, npos) is the whole text and the same text is reused as chargeTo, so
    // "2" becomes 2 to 2.
    request.chargeTo = colon == std::string::npos ? request.chargeFrom : charges.substr(colon + 1);
    request.dimer = dimer;
    request.trimer = trimer;
    return request;
}

struct PassCase {
    const char* name;
    CalculationRequest request;
};

// Each case's name becomes its test name through the lambda in the instantiation. Names must
// therefore be unique and made only of letters, digits and underscores.
class IonPassesOfUnitRun : public ::testing::TestWithParam<PassCase> {};

// Every pass that gives rows in the unit run is listed once, with the label
// and ion its rows carry, in pass order.
TEST_P(IonPassesOfUnitRun, NameTheUnitRunsRows)
{
    const CalculationRequest& request = GetParam().request;
    // The unit run is the reference. Its rows record which pass made them, so the label and ion of
    // every productive pass can be read back from them.
    const CalculationResult unit = CCalculator().Run(request);
    // Keyed by pass index, the map orders entries by pass. A pass with several rows (isotope
    // peaks) is written once per row and keeps the last row's label and ion. A pass that produced
    // no rows is absent.
    std::map<int, std::pair<std::string, RowIon>> rowPasses;
    for (int row = 0; row < unit.rows.GetItemCount(); ++row)
        rowPasses[unit.rows.Ion(row).pass] = {unit.rows.ItemText(row, 0), unit.rows.Ion(row)};

    // ListIonPasses must name the same passes without computing any pattern. It must also agree
    // with the unit run on the cleaned formula and on the diagnostics, including those of refused
    // passes.
    const IonPassList list = ListIonPasses(request);
    std::vector<std::pair<std::string, RowIon>> listed;
    for (const IonPass& pass : list.passes)
        listed.emplace_back(pass.label, pass.ion);
    std::vector<std::pair<std::string, RowIon>> expected;
    for (const auto& [pass, labelled] : rowPasses)
        expected.push_back(labelled);
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(list.plainFormula, unit.plainFormula);
    EXPECT_EQ(list.diagnostics, unit.diagnostics);
}

// The request is taken by value and returned changed, so the same Request(...) expression can be
// wrapped inline in a case list.
CalculationRequest WithOther(CalculationRequest request, const std::string& other)
{
    request.other = other;
    return request;
}

CalculationRequest Strict(CalculationRequest request)
{
    request.strict = true;
    return request;
}

// The cases cover a reversed charge range, charge 0 and hydrogen-poor deprotonation, an unreadable
// Other adduct, peptide notation, and strict mode with an unknown symbol. In these, some passes
// give no rows, and the list must skip them in the same way.
INSTANTIATE_TEST_SUITE_P(
    Requests, IonPassesOfUnitRun,
    ::testing::Values(PassCase{"BenzeneH", Request("C6H6", true, {kHplus})},
                      PassCase{"CationsChargesOneToThreeDimerTrimer",
                               Request("C10H22(OH)3", true, {kNaplus, kKplus, kNH4plus}, "1:3", true, true)},
                      PassCase{"MolecularCationChargeTwo", Request("C6H6", true, {}, "2")},
                      PassCase{"AnionsChargesZeroToTwo", Request("C6H5COOH", false, {kHminus, kClminus}, "0:2")},
                      PassCase{"MolecularAnion", Request("C6H6", false, {}, "1")},
                      PassCase{"DeprotonatedWithoutEnoughHydrogen", Request("CH2Cl2", false, {kHminus}, "1:3")},
                      PassCase{"ReversedCharges", Request("C2H6O", true, {kHplus}, "3:1")},
                      PassCase{"OtherAdductMethyl", WithOther(Request("C6H6", true, {kOther}, "1:2"), "CH3")},
                      PassCase{"OtherAdductUnreadable", WithOther(Request("C6H6", true, {kOther, kHplus}), "x")},
                      PassCase{"Peptide", Request("-PVG-", true, {kHplus}, "1:2")},
                      PassCase{"StrictUnknownSymbolAndBracket", Strict(Request("C6H6Xx(", true, {kHplus}))},
                      PassCase{"DroppedUnknownSymbol", Request("Xx", true, {kHplus})}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

// IsoSpec's fine structure of a plain formula with its own element table:
// ion m/z and probability, sorted by m/z.
std::vector<FinePeak> IsoSpecPeaks(const std::string& formula, double coverage, int charge, bool electronMass)
{
    // IsoSpec collects isotopologues of the formula until their probabilities reach coverage. Each
    // mass is the neutral formula's mass, so the electron correction and the division by charge
    // below turn it into an ion m/z.
    IsoSpec::FixedEnvelope envelope = IsoSpec::FixedEnvelope::FromTotalProb(IsoSpec::Iso(formula), coverage, true);
    std::vector<FinePeak> peaks;
    for (std::size_t i = 0; i < envelope.confs_no(); ++i) {
        // Subtracting charge electrons removes them for cations and adds them for anions. For C6H7
        // at +1 the mass drops by one electron mass; for C6H5Cl2 at -1 it gains one. Dividing by
        // |charge| then gives a positive m/z at any sign.
        const double mass = envelope.masses()[i] - (electronMass ? charge * kElectronMass : 0.0);
        peaks.push_back({mass / std::abs(charge), envelope.probs()[i]});
    }
    // The envelope is not in m/z order. Sorting lets the peaks be compared index by index with the
    // run's fine peaks, which this test therefore expects in ascending m/z.
    std::sort(peaks.begin(), peaks.end(), [](const FinePeak& a, const FinePeak& b) { return a.mz < b.mz; });
    return peaks;
}

// electronMass is applied both to the run's settings and to the IsoSpec reference, so each case
// checks one setting on both sides.
struct FineCase {
    const char* name;
    CalculationRequest request;
    bool electronMass;
    // The ions' formulas as IsoSpec reads them, and their charges.
    std::vector<std::pair<std::string, int>> ions;
};

class FineRunAgainstIsoSpec : public ::testing::TestWithParam<FineCase> {};

// The same peaks as IsoSpec: m/z within 1e-9 relative, probabilities within
// 1e-6 of the highest (the current table holds IsoSpec's abundances as floats).
TEST_P(FineRunAgainstIsoSpec, SamePeaks)
{
    const FineCase& c = GetParam();
    HighResolutionSettings settings;
    settings.mode = PatternMode::kFine;
    settings.electronMass = c.electronMass;
    // Both sides use the default settings.coverage, so the two peak lists should cut off at the
    // same isotopologue and have equal sizes.
    const HighResolutionResult result = RunHighResolution(c.request, settings);
    ASSERT_EQ(result.ions.size(), c.ions.size());
    for (std::size_t i = 0; i < c.ions.size(); ++i) {
        const auto& [formula, charge] = c.ions[i];
        SCOPED_TRACE(formula);
        EXPECT_EQ(result.ions[i].pass.charge, charge);
        const std::vector<FinePeak> expected = IsoSpecPeaks(formula, settings.coverage, charge, c.electronMass);
        const std::vector<FinePeak>& peaks = result.ions[i].fine.peaks;
        ASSERT_EQ(peaks.size(), expected.size());
        // Probabilities are scaled by the largest reference probability. This makes the 1e-6
        // tolerance relative to the tallest line rather than to each small peak.
        const double highest = std::max_element(expected.begin(), expected.end(), [](auto a, auto b) {
                                   return a.probability < b.probability;
                               })->probability;
        for (std::size_t k = 0; k < peaks.size(); ++k) {
            // m/z must agree to within 1e-9 of its value. At m/z 79 that is about 8e-8.
            EXPECT_NEAR(peaks[k].mz, expected[k].mz, 1e-9 * expected[k].mz) << k;
            EXPECT_NEAR(peaks[k].probability / highest, expected[k].probability / highest, 1e-6) << k;
        }
    }
}

// Each case's ions are listed in adduct order with the formula IsoSpec is given. H- removes one
// hydrogen from C6H5Cl (C6H4Cl1), Cl- adds a chlorine (C6H5Cl2), and at charge 2 each adduct is
// added twice (C8H12N4O2, C8H10N4O2Na2).
INSTANTIATE_TEST_SUITE_P(
    Requests, FineRunAgainstIsoSpec,
    ::testing::Values(FineCase{"BenzeneHWithElectron", Request("C6H6", true, {kHplus}), true, {{"C6H7", 1}}},
                      FineCase{"BenzeneHWithoutElectron", Request("C6H6", true, {kHplus}), false, {{"C6H7", 1}}},
                      FineCase{"CaffeineNaAtTwo",
                               Request("C8H10N4O2", true, {kHplus, kNaplus}, "2"),
                               true,
                               {{"C8H12N4O2", 2}, {"C8H10N4O2Na2", 2}}},
                      FineCase{"ChloroAnions",
                               Request("C6H5Cl", false, {kHminus, kClminus}),
                               true,
                               {{"C6H4Cl1", -1}, {"C6H5Cl2", -1}}}),
    [](const ::testing::TestParamInfo<FineCase>& info) { return std::string(info.param.name); });

// Fully resolved at 2,000,000 @ 200, the centroids are IsoSpec's peaks: m/z
// within 0.1 ppm, heights relative to the highest within 1e-4 (the lines'
// widths differ by a few ppm).
TEST(ProfileRun, ResolvedCentroidsAreTheFinePeaks)
{
    HighResolutionSettings settings;
    // The resolution is given as analyzer, resolving power and the m/z at which that power holds.
    // At 2,000,000 at m/z 200 the lines are narrow enough that each isotopologue stays its own
    // centroid.
    settings.resolution = {Analyzer::kOrbitrap, 2000000.0, 200.0};
    const HighResolutionResult result = RunHighResolution(Request("C6H6", true, {kHplus}), settings);
    ASSERT_EQ(result.ions.size(), 1U);
    // After sorting, expected[0] is the lightest isotopologue, which for C6H7 is also the most
    // probable. Dividing by its probability therefore matches centroid heights that are scaled to
    // 100.
    const std::vector<FinePeak> expected = IsoSpecPeaks("C6H7", 0.99999, 1, true);
    const std::vector<Centroid>& centroids = result.ions[0].profile.centroids;
    for (const FinePeak& peak : expected) {
        // Only lines of at least 1e-4 probability are looked up; fainter ones are not checked.
        if (peak.probability < 1e-4)
            continue;
        SCOPED_TRACE(peak.mz);
        // The nearest centroid is chosen by absolute m/z distance. min_element returns end only
        // when there are no centroids, which the next assertion catches.
        const auto near = std::min_element(centroids.begin(), centroids.end(), [&peak](auto a, auto b) {
            return std::abs(a.mz - peak.mz) < std::abs(b.mz - peak.mz);
        });
        ASSERT_NE(near, centroids.end());
        EXPECT_NEAR(near->mz, peak.mz, 1e-7 * peak.mz);
        EXPECT_NEAR(near->intensity / 100.0, peak.probability / expected[0].probability, 1e-4);
    }
}

// Two charge states of benzene + H: each ion's isotopologues weigh 1 and a
// line's height is its probability, so in the total the monoisotopic peaks
// stand at 100 (C6H7+) and 100 x 0.999885 (C6H8 2+, one more 1H; IUPAC
// abundance), isolated: the next line is 0.5 or 1 u away, FWHM 0.004 and less.
TEST(ProfileRun, TotalHoldsEveryIonAtItsWeight)
{
    HighResolutionSettings settings;
    settings.resolution = {Analyzer::kTof, 20000.0, 200.0};
    // Charges 1 to 2 give two ions, C6H7+ and C6H8 2+. Each ion's lines enter totalCentroids at
    // their own probabilities, with no rescaling per ion.
    const HighResolutionResult result = RunHighResolution(Request("C6H6", true, {kHplus}, "1:2"), settings);
    ASSERT_EQ(result.ions.size(), 2U);
    // 80.0626 is the neutral C6H8 mass. It becomes m/z (80.0626 - 2 electrons) / 2, about 40.031,
    // well apart from the C6H7+ line near 79.05.
    const std::pair<double, double> expected[] = {{79.0547750 - kElectronMass, 100.0},
                                                  {(80.0626 - 2 * kElectronMass) / 2, 99.9885}};
    for (const auto& [mz, height] : expected) {
        // A centroid within 1e-3 of the expected m/z is accepted. Given the stated line spacing
        // and widths, only the intended line falls in that window.
        const auto near = std::find_if(result.totalCentroids.begin(), result.totalCentroids.end(),
                                       [mz = mz](const Centroid& c) { return std::abs(c.mz - mz) < 1e-3; });
        ASSERT_NE(near, result.totalCentroids.end()) << mz;
        EXPECT_NEAR(near->intensity, height, 1e-3) << mz;
    }
}

// A fine structure past the peak limit names the ion and suggests the profile.
TEST(FineRun, PastThePeakLimitSuggestsTheProfile)
{
    HighResolutionSettings settings;
    settings.mode = PatternMode::kFine;
    // Insulin with H+ lists well over 1000 isotopologues at the default coverage, so a limit of
    // 1000 must stop the fine structure.
    settings.maxFinePeaks = 1000;
    try {
        RunHighResolution(Request("C254H377N65O75S6", true, {kHplus}), settings);
        FAIL() << "no error";
    } catch (const FinePeakLimitError& e) {
        const std::string text = e.what();
        // The message starts from the pass label (formula, then "+H"). The check only requires
        // that label followed by a colon to appear somewhere in the text.
        EXPECT_NE(text.find("C254H377N65O75S6+H: "), std::string::npos) << text;
        EXPECT_NE(text.find("profile"), std::string::npos) << text;
    }
}

TEST(HighResolutionRun, RejectsBadSettings)
{
    HighResolutionSettings settings;
    // A coverage of 1.0 is refused.
    settings.coverage = 1.0;
    EXPECT_THROW(RunHighResolution(Request("C6H6", true, {kHplus}), settings), std::invalid_argument);
    // Each step restores the previous bad field first, so each throw comes from the one field just
    // changed: the negative resolving power, then the kUnit mode, which a high-resolution run does
    // not take.
    settings.coverage = 0.999;
    settings.resolution.resolvingPower = -5;
    EXPECT_THROW(RunHighResolution(Request("C6H6", true, {kHplus}), settings), std::invalid_argument);
    settings.resolution.resolvingPower = 1000;
    settings.mode = PatternMode::kUnit;
    EXPECT_THROW(RunHighResolution(Request("C6H6", true, {kHplus}), settings), std::invalid_argument);
}

} // namespace
} // namespace quorvel
