/*
 * Reorders fine-structure peak lists. KeepMostProbable trims a tail to the fewest most probable
 * peaks reaching a probability goal, by repeated three-way partitioning. SortByMz orders peaks by
 * m/z with a bucket sort, and falls back to std::sort for small lists or a zero or non-finite m/z
 * span.
 */
#include "chem/fine_peak_order.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

void KeepMostProbable(std::vector<FinePeak>& peaks, std::size_t first, double need)
{
    // [first, low) is kept; [low, high) is still open; from high on is dropped.
    std::size_t low = first;
    std::size_t high = peaks.size();
    while (need > 0.0 && low < high) {
        // Trace for 0.5 0.1 0.3 0.1 with need 0.75: the pivot is 0.3 and the above part sums to
        // 0.5, so need drops to 0.25. Taking the equal 0.3 leaves need at -0.05, so 0.5 and 0.3
        // are kept.
        const double pivot = peaks[low + (high - low) / 2].probability;
        // Three parts: above the pivot, equal to it, below it.
        const auto begin = peaks.begin() + static_cast<std::ptrdiff_t>(low);
        const auto end = peaks.begin() + static_cast<std::ptrdiff_t>(high);
        const auto aboveEnd = std::partition(begin, end, [&](const FinePeak& p) { return p.probability > pivot; });
        const auto equalEnd = std::partition(aboveEnd, end, [&](const FinePeak& p) { return p.probability == pivot; });
        double above = 0.0;
        for (auto p = begin; p != aboveEnd; ++p)
            above += p->probability;
        // When the peaks above the pivot already reach need, the answer lies among them. Moving
        // high drops the equal and lower peaks, and the next round partitions only the above part.
        if (above >= need) {
            high = static_cast<std::size_t>(aboveEnd - peaks.begin());
            continue;
        }
        need -= above;
        low = static_cast<std::size_t>(aboveEnd - peaks.begin());
        // Equal peaks one by one, then the ones below.
        while (need > 0.0 && low < static_cast<std::size_t>(equalEnd - peaks.begin())) {
            // Equal peaks are interchangeable, so any order keeps the count minimal. If they fall
            // short, low ends at equalEnd and the next round partitions the lower peaks.
            need -= peaks[low].probability;
            ++low;
        }
        if (need <= 0.0)
            high = low;
    }
    // When need <= 0 from the start, low is still first, so every peak from first on is dropped.
    peaks.resize(need > 0.0 ? high : low);
}

void SortByMz(std::vector<FinePeak>& peaks)
{
    const auto byMz = [](const FinePeak& a, const FinePeak& b) { return a.mz < b.mz; };
    constexpr std::size_t kSmall = 4096;
    if (peaks.size() < kSmall) {
        std::sort(peaks.begin(), peaks.end(), byMz);
        return;
    }
    const auto [lightest, heaviest] = std::minmax_element(peaks.begin(), peaks.end(), byMz);
    const double low = lightest->mz;
    const double width = heaviest->mz - low;
    // !(width > 0) also catches NaN, and all peaks at one m/z give width 0.
    if (!(width > 0.0) || !std::isfinite(width)) {
        std::sort(peaks.begin(), peaks.end(), byMz);
        return;
    }
    const std::size_t buckets = peaks.size();
    // There is one bucket per peak: the lightest maps to bucket 0 and the heaviest to buckets - 1.
    // The min guards against rounding past the last bucket.
    const double perMz = static_cast<double>(buckets - 1) / width;
    const auto bucketOf = [&](const FinePeak& p) {
        return std::min(buckets - 1, static_cast<std::size_t>((p.mz - low) * perMz));
    };
    std::vector<std::size_t> starts(buckets + 1, 0);
    for (const FinePeak& p : peaks)
        ++starts[bucketOf(p) + 1];
    // These prefix sums make bucket b span [starts[b], starts[b + 1]) in sorted.
    for (std::size_t b = 0; b < buckets; ++b)
        starts[b + 1] += starts[b];
    std::vector<FinePeak> sorted(peaks.size());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (const FinePeak& p : peaks)
        sorted[next[bucketOf(p)]++] = p;
    for (std::size_t b = 0; b < buckets; ++b) {
        if (starts[b + 1] - starts[b] > 1)
            std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(starts[b]),
                      sorted.begin() + static_cast<std::ptrdiff_t>(starts[b + 1]), byMz);
    }
    peaks = std::move(sorted);
}

} // namespace quorvel
