// Resolving power, FWHM and Gaussian width by analyser, worked out by hand.
#include "chem/resolution_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

using quorvel::Analyzer;

// One analyser setting, the m/z to evaluate at, and the hand-worked power, FWHM and sigma it must
// give; name labels the generated test.
struct WidthCase {
    const char* name;
    Analyzer analyzer;
    double resolvingPower;
    double referenceMz;
    double mz;
    double expectedPower;
    double expectedFwhm;
    double expectedSigma;
};

// Googletest calls this overload to print a parameter in failure output, so a failing case shows
// its name rather than raw bytes.
void PrintTo(const WidthCase& c, std::ostream* os)
{
    *os << c.name;
}

// R(m/z) = R0 sqrt(ref / mz) (orbitrap), R0 ref / mz (FT-ICR), R0 (TOF);
// FWHM = mz / R; sigma = FWHM / 2.35482004503.
const WidthCase kWidthCases[] = {
    {"OrbitrapHalvesAtFourTimesTheMz", Analyzer::kOrbitrap, 100000, 200, 800, 50000, 0.016, 0.0067945744023},
    {"OrbitrapAtItsReference", Analyzer::kOrbitrap, 100000, 200, 200, 100000, 0.002, 0.00084932180029},
    {"OrbitrapOffReference", Analyzer::kOrbitrap, 70000, 200, 1250.5, 27994.40167944, 0.0446696455355, 0.0189694518822},
    {"FticrQuartersAtFourTimesTheMz", Analyzer::kFticr, 100000, 200, 800, 25000, 0.032, 0.0135891488046},
    {"FticrOtherReference", Analyzer::kFticr, 240000, 200, 3000, 16000, 0.1875, 0.0796239187770},
    {"TofStaysConstant", Analyzer::kTof, 30000, 200, 1500, 30000, 0.05, 0.0212330450072},
};

// Each case runs as its own instance of this fixture, with the case as its parameter.
class ResolutionWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ResolutionWidth, FollowsTheAnalyzersLaw)
{
    const WidthCase& c = GetParam();
    const quorvel::ResolutionModel model{c.analyzer, c.resolvingPower, c.referenceMz};
    // Traced for the first case: 100000 at reference 200 and m/z 800 gives 100000 × sqrt(200/800)
    // = 50000, FWHM 800/50000 = 0.016 and sigma 0.016/2.35482 = 0.0067946; power and FWHM are held
    // to one part in 1e8.
    EXPECT_NEAR(quorvel::ResolvingPowerAt(model, c.mz), c.expectedPower, 1e-8 * c.expectedPower);
    EXPECT_NEAR(quorvel::FwhmAt(model, c.mz), c.expectedFwhm, 1e-8 * c.expectedFwhm);
    // Sigma is held to 1e-10 relative plus a floor of 1e-13, since for the smallest sigma, about
    // 0.00085, the relative part alone is under 1e-13.
    EXPECT_NEAR(quorvel::GaussianSigmaAt(model, c.mz), c.expectedSigma, 1e-10 * c.expectedSigma + 1e-13);
}

// The generator makes each case's name the test's suffix; googletest needs these alphanumeric and
// unique, which the table's names are.
INSTANTIATE_TEST_SUITE_P(Cases, ResolutionWidth, ::testing::ValuesIn(kWidthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResolutionModelProblem, NamesAPowerOrReferenceThatIsNotPositive)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A valid model reports an empty problem text.
    EXPECT_STREQ(quorvel::ResolutionModelProblem({Analyzer::kOrbitrap, 100000, 200}), "");
    // Each bad value is tried in the power slot and then in the reference slot, so NaN and
    // infinity must be refused like zero and negatives, each with the message of its own field.
    for (const double bad : {0.0, -5.0, nan, inf}) {
        EXPECT_STREQ(quorvel::ResolutionModelProblem({Analyzer::kTof, bad, 200}),
                     "the resolving power must be a positive number");
        EXPECT_STREQ(quorvel::ResolutionModelProblem({Analyzer::kTof, 1000, bad}),
                     "the reference m/z must be a positive number");
    }
}

} // namespace
