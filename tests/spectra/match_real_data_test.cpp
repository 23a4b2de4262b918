// YLYEIAR 2+ in Debian's BSA1.mzML.gz (python-pymzml-doc), read in place. The
// expectations are printed by tests/spectra/match_reference.py: the calculated
// patterns by a plain convolution of IUPAC isotopes, the spectrum where the
// ion's monoisotopic peak is highest and its peaks as pymzml reads them, the
// scores by the README formulas written again in Python.
#include "spectra/isotope_match.h"
#include "spectra/peak_list.h"
#include "spectra/spectrum_file.h"
#include "tests/spectra/spectra_testing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace quorvel::spectra;
using namespace quorvel::spectra::testing;

// [M+2H]2+, nominal groups down to 0.01 of the highest (match_reference.py).
// clang-format off
const std::vector<TheoreticalPeak> kYlyeiar = {
    {464.250360269781, 100.0}, {464.75184251975196, 52.45870056699148}, {465.2531908521942, 15.96140872631437},
    {465.754492544307, 3.562016894062175}, {466.2557643319571, 0.6406870543922324},
    {466.75701623827575, 0.09761290563592359}, {467.2582539245035, 0.012986486062757768}};
// The same nominal mass, its monoisotopic m/z 0.79 ppm from a measured peak whose
// M+1 and M+2 are not there.
const std::vector<TheoreticalPeak> kChanceHit = {
    {464.23804074187603, 100.0}, {464.7394459433564, 36.700131632762194}, {465.2405582132268, 11.284476238599005},
    {465.74177008392354, 2.493143379733756}, {466.2428996723398, 0.48044714532442184},
    {466.7440579610244, 0.07917714924312685}, {467.24518651135116, 0.011764531831594635}};
// The same nominal mass, every peak on YLYEIAR's measured ones, 1.7 to 3.1 ppm off and M+1 40.5.
const std::vector<TheoreticalPeak> kNearMiss = {
    {464.2512855071662, 100.0}, {464.75265779231466, 40.52313946179814}, {465.2538205307558, 11.919752000141202},
    {465.75501520169547, 2.6120044018690387}, {466.25616756510436, 0.4816177579577695},
    {466.7573216160661, 0.07647709299369669}, {467.25846199458834, 0.010805142451088316}};
// pymzml's m/z of the measured peaks nearest YLYEIAR's first four.
const double kMeasuredMz[] = {464.25011635250235, 464.75123462591296, 465.2525325862639, 465.7542230522122};
// clang-format on

TEST(MatchRealData, YlyeiarInItsBestScanOutscoresDecoysOfItsNominalMass)
{
    SKIP_WITHOUT_PYMZML_DATA();
    CSpectrumFile file(PymzmlData("BSA1.mzML.gz"));
    const Spectrum spectrum = file.ReadById("spectrum=1481");
    ASSERT_EQ(spectrum.info.msLevel, 1);
    const PeakList peaks = MeasuredPeaks(spectrum);
    ASSERT_EQ(peaks.mz.size(), 223u);
    EXPECT_NEAR(SmallestIntensity(peaks), 3692.0947, 1e-3);

    const IonMatch ylyeiar = MatchIon(kYlyeiar, peaks);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(ylyeiar.peaks[k].matched);
        EXPECT_EQ(ylyeiar.peaks[k].measuredMz, kMeasuredMz[k]);
        if (k < 3) {
            EXPECT_LT(std::abs(ylyeiar.peaks[k].errorPpm), 2.0);
        }
    }
    // match_reference.py: 66.79460523160967, cosine 0.9999265788530544
    EXPECT_NEAR(ylyeiar.summary.score, 66.794605, 1e-4);
    EXPECT_NEAR(ylyeiar.summary.cosine, 0.999927, 1e-6);
    EXPECT_EQ(ylyeiar.summary.considered, 4u);
    EXPECT_EQ(ylyeiar.summary.matched, 4u);

    // 2.7801712758313264 and 6.531934398980033, cosines 0.933 and 0.994.
    const IonSummary chance = MatchIon(kChanceHit, peaks).summary;
    const IonSummary nearMiss = MatchIon(kNearMiss, peaks).summary;
    EXPECT_EQ(chance.matched, 1u);
    EXPECT_NEAR(chance.score, 2.780171, 1e-4);
    EXPECT_NEAR(nearMiss.score, 6.531934, 1e-4);
    EXPECT_GT(nearMiss.cosine, 0.99);
    EXPECT_GT(ylyeiar.summary.score, 10 * nearMiss.score);
}

} // namespace
