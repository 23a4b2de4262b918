/*
 * Turns paired m/z and intensity arrays into peak lists sorted by m/z. SortedPeaks pairs the
 * arrays and orders them. CentroidProfile sorts first, then reduces each local maximum to the
 * vertex of a parabola through it and its neighbours. MeasuredPeaks picks between the two by the
 * recorded mode and treats Unknown as centroid.
 */
#include "spectra/peak_list.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace quorvel::spectra {

namespace {

struct Apex {
    double mz;
    double intensity;
};

// The vertex of the parabola through three points, x taken from the middle one;
// the middle point itself when the parabola does not open downwards.
Apex ParabolaApex(double x0, double y0, double x1, double y1, double x2, double y2)
{
    // Coordinates are taken relative to the middle point, so the parabola is y - y1 = a·u² + b·u
    // and each neighbour gives one equation. Worked: (100.0, 1), (100.1, 4), (100.2, 3) give u0 =
    // -0.1, u2 = 0.1, d0 = -3, d2 = -1, a = -200, b = 10, offset 0.025, apex 100.125 at 4.125.
    const double u0 = x0 - x1;
    const double u2 = x2 - x1;
    const double d0 = y0 - y1;
    const double d2 = y2 - y1;
    const double a = (d0 * u2 - d2 * u0) / (u0 * u2 * (u0 - u2));
    // The negated test also sends NaN back to the middle point, such as the NaN from a neighbour
    // with the same m/z and a zero divisor.
    if (!(a < 0))
        return {x1, y1};
    const double b = (d0 - a * u0 * u0) / u0;
    const double offset = -b / (2 * a);
    // A local maximum's vertex lies between its neighbours; rounding aside.
    if (!(offset >= u0 && offset <= u2))
        return {x1, y1};
    return {x1 + offset, y1 - b * b / (4 * a)};
}

} // namespace

PeakList SortedPeaks(const std::vector<double>& mz, const std::vector<double>& intensity)
{
    // Entries past the end of the shorter array are dropped.
    const std::size_t count = std::min(mz.size(), intensity.size());
    PeakList peaks;
    // Input that is already ascending is copied without building an index.
    if (std::is_sorted(mz.begin(), mz.begin() + static_cast<std::ptrdiff_t>(count))) {
        peaks.mz.assign(mz.begin(), mz.begin() + static_cast<std::ptrdiff_t>(count));
        peaks.intensity.assign(intensity.begin(), intensity.begin() + static_cast<std::ptrdiff_t>(count));
        return peaks;
    }
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The sort is stable, so peaks with equal m/z keep their file order.
    std::stable_sort(order.begin(), order.end(), [&mz](std::size_t a, std::size_t b) { return mz[a] < mz[b]; });
    peaks.mz.reserve(count);
    peaks.intensity.reserve(count);
    for (const std::size_t i : order) {
        peaks.mz.push_back(mz[i]);
        peaks.intensity.push_back(intensity[i]);
    }
    return peaks;
}

PeakList CentroidProfile(const std::vector<double>& mz, const std::vector<double>& intensity)
{
    const PeakList points = SortedPeaks(mz, intensity);
    const std::vector<double>& x = points.mz;
    const std::vector<double>& y = points.intensity;
    PeakList sticks;
    const std::size_t n = x.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The test is strict on the left and not strict on the right. In 1, 4, 4, 1 only the first
        // 4 is a maximum, so a flat top gives one stick and two maxima are never adjacent.
        const bool aboveLeft = i == 0 || y[i] > y[i - 1];
        const bool notBelowRight = i + 1 == n || y[i] >= y[i + 1];
        // Zero, negative and NaN points never become sticks.
        if (!(y[i] > 0) || !aboveLeft || !notBelowRight)
            continue;
        Apex apex{x[i], y[i]};
        // Maxima at i and i+2 share point i+1, and each vertex stays within its own neighbours, so
        // the sticks come out in ascending m/z.
        if (i > 0 && i + 1 < n)
            apex = ParabolaApex(x[i - 1], y[i - 1], x[i], y[i], x[i + 1], y[i + 1]);
        sticks.mz.push_back(apex.mz);
        sticks.intensity.push_back(apex.intensity);
    }
    return sticks;
}

PeakList MeasuredPeaks(const Spectrum& spectrum)
{
    if (spectrum.info.mode == SpectrumMode::Profile)
        return CentroidProfile(spectrum.mz, spectrum.intensity);
    return SortedPeaks(spectrum.mz, spectrum.intensity);
}

PeakList MeasuredPeaks(const SpectrumSum& sum)
{
    if (sum.mode == SpectrumMode::Profile)
        return CentroidProfile(sum.mz, sum.intensity);
    return SortedPeaks(sum.mz, sum.intensity);
}

double SmallestIntensity(const PeakList& peaks)
{
    double smallest = 0;
    for (const double value : peaks.intensity) {
        // 0 stands for "none found yet"; zero, negative and NaN intensities never pass value > 0.
        if (value > 0 && (smallest == 0 || value < smallest))
            smallest = value;
    }
    return smallest;
}

} // namespace quorvel::spectra
