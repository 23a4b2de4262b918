// Profiles and centroids against the exact sum of Gaussians over IsoSpec's
// fine structure (tests/data/hires/profile_*.txt): within 1e-3 of the apex
// everywhere, centroids within 0.1 ppm. The total of several ions; a
// molecule too large to resolve against its own mean and variance.
#include "chem/profile_spectrum.h"
#include "tests/chem/hires_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using quorvel::ProfileOptions;
using quorvel::ProfilePoint;
using quorvel::testing::CompositionOf;
using quorvel::testing::ReadReference;
using quorvel::testing::Reference;

// The sampled profile read by linear interpolation; 0 outside it.
double Interpolate(const std::vector<ProfilePoint>& points, double mz)
{
    const auto right =
        std::lower_bound(points.begin(), points.end(), mz, [](const ProfilePoint& p, double x) { return p.mz < x; });
    if (right == points.begin() || right == points.end())
        return 0.0;
    const auto left = right - 1;
    const double f = (mz - left->mz) / (right->mz - left->mz);
    return left->intensity + f * (right->intensity - left->intensity);
}

ProfileOptions OptionsFor(const Reference& ref)
{
    ProfileOptions options;
    options.table = ref.table;
    options.resolution = {quorvel::Analyzer::kOrbitrap, ref.resolvingPower, 200.0};
    options.electronMass = ref.electronMass;
    return options;
}

// The largest |profile - reference| over the reference's grid, in percent of the apex.
double LargestCurveError(const std::vector<ProfilePoint>& points, const Reference& ref)
{
    double largest = 0.0;
    for (std::size_t j = 0; j < ref.curve.size(); ++j) {
        const double mz = ref.curveStart + static_cast<double>(j) * ref.curveStep;
        largest = std::max(largest, std::abs(Interpolate(points, mz) - ref.curve[j]));
    }
    return largest;
}

// The reference curve as points.
std::vector<ProfilePoint> ReferencePoints(const Reference& ref, double scale = 1.0)
{
    std::vector<ProfilePoint> points;
    for (std::size_t j = 0; j < ref.curve.size(); ++j)
        points.push_back({ref.curveStart + static_cast<double>(j) * ref.curveStep, scale * ref.curve[j]});
    return points;
}

// How far a maximum rises above the higher of the lowest points between it
// and the next maximum (or the curve's end) on either side.
double Prominence(const quorvel::Centroid& c, const std::vector<quorvel::Centroid>& all,
                  const std::vector<ProfilePoint>& curve)
{
    double left = -1e300, right = 1e300;
    for (const auto& other : all) {
        if (other.mz < c.mz)
            left = std::max(left, other.mz);
        else if (other.mz > c.mz)
            right = std::min(right, other.mz);
    }
    double leftLow = c.intensity, rightLow = c.intensity;
    for (const ProfilePoint& p : curve) {
        if (p.mz > left && p.mz < c.mz)
            leftLow = std::min(leftLow, p.intensity);
        if (p.mz > c.mz && p.mz < right)
            rightLow = std::min(rightLow, p.intensity);
    }
    return c.intensity - std::max(leftLow, rightLow);
}

// Each maximum of `from` of at least 0.1 % that rises more than 0.2 % above
// its surroundings has one in `in` within 0.1 ppm and 0.1 % intensity. (A
// curve within 0.1 % may lose or gain a maximum that rises less: a ripple on
// the steep side of an envelope.)
void ExpectMatched(const std::vector<quorvel::Centroid>& from, const std::vector<ProfilePoint>& fromCurve,
                   const std::vector<quorvel::Centroid>& in, const char* what)
{
    for (const auto& c : from) {
        if (c.intensity < 0.1 || Prominence(c, from, fromCurve) < 0.2)
            continue;
        const auto nearest = std::min_element(in.begin(), in.end(), [&](const auto& a, const auto& b) {
            return std::abs(a.mz - c.mz) < std::abs(b.mz - c.mz);
        });
        ASSERT_NE(nearest, in.end()) << what;
        EXPECT_NEAR(nearest->mz, c.mz, 1e-7 * c.mz) << what << " at " << c.mz;
        EXPECT_NEAR(nearest->intensity, c.intensity, 0.1) << what << " at " << c.mz;
    }
}

class ProfileReference : public ::testing::TestWithParam<std::string> {};

TEST_P(ProfileReference, IsWithinATenthPercentOfTheApexWithCentroidsWithinATenthPpm)
{
    const Reference ref = ReadReference(GetParam());
    const auto ion = quorvel::CalculateIonProfile(CompositionOf(ref.formula), ref.charge, OptionsFor(ref));
    EXPECT_TRUE(ion.withinTolerance);
    const double error = LargestCurveError(ion.points, ref);
    EXPECT_LE(error, 0.1);
    // The profile's own bound holds; the reference leaves out 1e-4 of the
    // probability, which moves it by up to about 0.01 % of the apex.
    EXPECT_LE(error, 100.0 * (ion.modelError + ion.samplingError) + 0.01);
    // Where the reference is below 1e-7 of its apex, so is the profile within the tolerance.
    const double refEnd = ref.curveStart + static_cast<double>(ref.curve.size() - 1) * ref.curveStep;
    for (const ProfilePoint& p : ion.points) {
        if (p.mz < ref.curveStart || p.mz > refEnd) {
            ASSERT_LE(p.intensity, 0.1) << "at " << p.mz;
        }
    }
    ExpectMatched(ref.centroids, ReferencePoints(ref), ion.centroids, "reference centroid");
    ExpectMatched(ion.centroids, ion.points, ref.centroids, "profile centroid");
    RecordProperty("largest_error_percent", std::to_string(error));
    RecordProperty("method", ion.method == quorvel::ProfileMethod::kFineStructure ? "fine" : "groups");
    RecordProperty("bound_percent", std::to_string(100.0 * (ion.modelError + ion.samplingError)));
}

INSTANTIATE_TEST_SUITE_P(Files, ProfileReference, ::testing::ValuesIn(quorvel::testing::ReferenceNames("profile_")),
                         [](const auto& info) { return info.param; });

// Insulin at charges 1 and 4 (abundances 1 and 2) far apart on one grid: each
// stretch of the total is its ion's reference curve, scaled by abundance times apex.
TEST(ProfileSpectrum, TotalIsTheIonsWeightedByAbundance)
{
    const Reference z1 = ReadReference("profile_insulin_z1_r100k");
    const Reference z4 = ReadReference("profile_insulin_z4_r100k");
    const std::vector<quorvel::ProfileIon> ions = {{CompositionOf(z1.formula), 1, 1.0},
                                                   {CompositionOf(z4.formula), 4, 2.0}};
    const auto spectrum = quorvel::CalculateProfileSpectrum(ions, OptionsFor(z1));
    ASSERT_EQ(spectrum.ions.size(), 2u);
    const double apex = std::max(z1.apex, 2.0 * z4.apex);
    for (const auto& [ref, weight] : {std::pair{&z1, 1.0}, std::pair{&z4, 2.0}}) {
        const double scale = weight * ref->apex / apex;
        Reference scaled = *ref;
        for (double& v : scaled.curve)
            v *= scale;
        EXPECT_LE(LargestCurveError(spectrum.total, scaled), 0.1) << ref->name;
        std::vector<quorvel::Centroid> centroids = ref->centroids;
        for (auto& c : centroids)
            c.intensity *= scale;
        ExpectMatched(centroids, ReferencePoints(*ref, scale), spectrum.totalCentroids, ref->name.c_str());
    }
    ASSERT_FALSE(spectrum.totalCentroids.empty());
    EXPECT_NEAR(std::max_element(spectrum.totalCentroids.begin(), spectrum.totalCentroids.end(),
                                 [](const auto& a, const auto& b) { return a.intensity < b.intensity; })
                    ->intensity,
                100.0, 1e-9);
}

// Titin with one proton at 100,000 @ 200 (orbitrap): the peak (FWHM about
// 5,200 at m/z 3.8 million) hides the isotope envelope, so the profile is one
// Gaussian at the mean m/z with variance sigma^2 + the mass variance, both
// summed atom by atom from the table here.
TEST(ProfileSpectrum, UnresolvedEnvelopeIsOneGaussianOfItsMoments)
{
    const std::string formula = "C169719H270465N45688O52237S911";
    double mean = 0.0;
    double variance = 0.0;
    for (const auto& entry : CompositionOf(formula)) {
        const auto& isotopes = quorvel::IsotopesOf(quorvel::IsotopeTable::kClassic, entry.element);
        double m1 = 0.0, m2 = 0.0;
        for (std::size_t i = 0; i < isotopes.masses.size(); ++i) {
            m1 += isotopes.abundances[i] * isotopes.masses[i];
            m2 += isotopes.abundances[i] * isotopes.masses[i] * isotopes.masses[i];
        }
        mean += entry.count * m1;
        variance += entry.count * (m2 - m1 * m1);
    }
    ProfileOptions options;
    const auto ion = quorvel::CalculateIonProfile(CompositionOf(formula), 1, options);
    const double sigma = quorvel::GaussianSigmaAt(options.resolution, mean);
    const double width = std::sqrt(sigma * sigma + variance);
    ASSERT_EQ(ion.centroids.size(), 1u);
    EXPECT_NEAR(ion.centroids[0].mz, mean, 1e-7 * mean);
    for (const double t : {-3.0, -1.5, -0.5, 0.0, 0.7, 2.0, 4.0}) {
        const double mz = mean + t * width;
        EXPECT_NEAR(Interpolate(ion.points, mz), 100.0 * std::exp(-0.5 * t * t), 0.1) << t;
    }
}

// Allowed too few isotopologues for the fine structure a high resolution
// needs, the profile keeps its nominal groups and says it is not within tolerance.
TEST(ProfileSpectrum, TooFewFinePeaksAllowedIsReported)
{
    const Reference ref = ReadReference("profile_insulin_z1_r500k");
    ProfileOptions options = OptionsFor(ref);
    options.maxFinePeaks = 100;
    const auto ion = quorvel::CalculateIonProfile(CompositionOf(ref.formula), 1, options);
    EXPECT_EQ(ion.method, quorvel::ProfileMethod::kNominalGroups);
    EXPECT_FALSE(ion.withinTolerance);
    EXPECT_GT(ion.modelError, 0.5 * options.tolerance);
    // The bound is honest: the curve is off by more than the tolerance's model share.
    EXPECT_GT(LargestCurveError(ion.points, ref), 0.05);
}

TEST(ProfileSpectrum, RejectsBadOptions)
{
    const auto benzene = CompositionOf("C6H6");
    ProfileOptions options;
    options.tolerance = 0.0;
    EXPECT_THROW(quorvel::CalculateIonProfile(benzene, 1, options), std::invalid_argument);
    options = {};
    options.resolution.resolvingPower = -1.0;
    EXPECT_THROW(quorvel::CalculateIonProfile(benzene, 1, options), std::invalid_argument);
    options = {};
    options.samplesPerFwhm = -3.0;
    EXPECT_THROW(quorvel::CalculateIonProfile(benzene, 1, options), std::invalid_argument);
    const std::vector<quorvel::ProfileIon> ions = {{benzene, 1, -1.0}};
    EXPECT_THROW(quorvel::CalculateProfileSpectrum(ions, ProfileOptions{}), std::invalid_argument);
}

} // namespace
