/*
 * Adds spectra into a running sum by merging sorted peak lists. Each spectrum's peaks are sorted
 * by m/z and merged with the sum's ascending arrays, and equal m/z values are combined into one
 * peak. The combined mode and the list of added indices are carried along.
 */
#include "spectra/spectrum_sum.h"

#include <algorithm>
#include <utility>

namespace quorvel::spectra {

namespace {

// The spectrum's peaks by ascending m/z, equal m/z added together.
std::vector<std::pair<double, double>> SortedPeaks(const Spectrum& spectrum)
{
    // Extra entries of the longer array are dropped.
    std::vector<std::pair<double, double>> peaks(std::min(spectrum.mz.size(), spectrum.intensity.size()));
    for (std::size_t i = 0; i < peaks.size(); ++i)
        peaks[i] = {spectrum.mz[i], spectrum.intensity[i]};
    const auto byMz = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(peaks.begin(), peaks.end(), byMz))
        std::stable_sort(peaks.begin(), peaks.end(), byMz);
    return peaks;
}

SpectrumMode CombinedMode(const SpectrumSum& sum, SpectrumMode added)
{
    // The first spectrum sets the mode. Any disagreement after that gives Unknown, which then
    // stays Unknown.
    if (sum.indices.empty())
        return added;
    return sum.mode == added ? added : SpectrumMode::Unknown;
}

} // namespace

SpectrumSum AddSpectrum(SpectrumSum sum, const Spectrum& spectrum)
{
    const std::vector<std::pair<double, double>> peaks = SortedPeaks(spectrum);
    SpectrumSum result;
    result.mz.reserve(sum.mz.size() + peaks.size());
    result.intensity.reserve(sum.mz.size() + peaks.size());
    const auto append = [&result](double mz, double intensity) {
        // Equal m/z values arrive next to each other, so they become one peak here, whether they
        // come from the sum and the spectrum or from within the spectrum.
        if (!result.mz.empty() && result.mz.back() == mz) {
            result.intensity.back() += intensity;
        } else {
            result.mz.push_back(mz);
            result.intensity.push_back(intensity);
        }
    };
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < sum.mz.size() || b < peaks.size()) {
        // Both lists ascend, so taking the smaller head each time keeps the result ascending; on a
        // tie the sum's peak goes first. Worked: {100: 2, 101: 1} plus {100: 3, 102: 5} gives
        // {100: 5, 101: 1, 102: 5}.
        if (b == peaks.size() || (a < sum.mz.size() && sum.mz[a] <= peaks[b].first)) {
            append(sum.mz[a], sum.intensity[a]);
            ++a;
        } else {
            append(peaks[b].first, peaks[b].second);
            ++b;
        }
    }
    result.mode = CombinedMode(sum, spectrum.info.mode);
    result.indices = std::move(sum.indices);
    result.indices.push_back(spectrum.info.index);
    return result;
}

} // namespace quorvel::spectra
