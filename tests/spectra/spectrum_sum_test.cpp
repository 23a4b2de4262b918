// AddSpectrum: a sorted union where exactly equal m/z values add, worked by hand.
#include "spectra/spectrum_sum.h"

#include <gtest/gtest.h>

namespace {

using namespace quorvel::spectra;

// Builds small spectra by hand with Peaks and feeds them through AddSpectrum, moving each returned
// SpectrumSum back in so the sum grows across calls. The cases check that peaks at equal m/z add
// and others interleave in sorted order, that repeats within one spectrum merge the same way, that
// an empty spectrum's index is still recorded, and that mixed modes give Unknown.
Spectrum Peaks(std::size_t index, SpectrumMode mode, std::vector<double> mz, std::vector<double> intensity)
{
    Spectrum spectrum;
    spectrum.info.index = index;
    spectrum.info.mode = mode;
    spectrum.mz = std::move(mz);
    spectrum.intensity = std::move(intensity);
    return spectrum;
}

TEST(SpectrumSum, EqualMzAddsOthersInterleave)
{
    SpectrumSum sum = AddSpectrum({}, Peaks(3, SpectrumMode::Centroid, {100, 101}, {2, 1}));
    // 100 is in both spectra, so its intensities add, 2 + 3 = 5; 100.5 and 101 each occur once and
    // keep 4 and 1.
    sum = AddSpectrum(std::move(sum), Peaks(7, SpectrumMode::Centroid, {100, 100.5}, {3, 4}));
    EXPECT_EQ(sum.mz, (std::vector<double>{100, 100.5, 101}));
    EXPECT_EQ(sum.intensity, (std::vector<double>{5, 4, 1}));
    EXPECT_EQ(sum.indices, (std::vector<std::size_t>{3, 7}));
    EXPECT_EQ(sum.mode, SpectrumMode::Centroid);
}

TEST(SpectrumSum, UnsortedPeaksAndRepeatsInOneSpectrum)
{
    // The two peaks at 102 merge, 1 + 0.5 = 1.5, and sorting puts them last after 100 and 101.
    const SpectrumSum sum = AddSpectrum({}, Peaks(0, SpectrumMode::Profile, {102, 100, 102, 101}, {1, 2, 0.5, 4}));
    EXPECT_EQ(sum.mz, (std::vector<double>{100, 101, 102}));
    EXPECT_EQ(sum.intensity, (std::vector<double>{2, 4, 1.5}));
    EXPECT_EQ(sum.mode, SpectrumMode::Profile);
}

TEST(SpectrumSum, MixedModesAreUnknownAndEmptySpectraCount)
{
    SpectrumSum sum = AddSpectrum({}, Peaks(0, SpectrumMode::Profile, {100}, {1}));
    sum = AddSpectrum(std::move(sum), Peaks(1, SpectrumMode::Centroid, {}, {}));
    EXPECT_EQ(sum.mz, (std::vector<double>{100}));
    EXPECT_EQ(sum.indices.size(), 2u);
    EXPECT_EQ(sum.mode, SpectrumMode::Unknown);
}

} // namespace
