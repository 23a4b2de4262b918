#include "pattern_builder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvel {

namespace {

constexpr double kWindow = 0.4;
constexpr double kBucketsPerUnit = 1 / kWindow;

inline bool InWindow(const PeakRecord& p, double m)
{
    return p.mass - kWindow < m && m < p.mass + kWindow;
}

} // namespace

CPatternBuilder::CPatternBuilder(float threshold, bool plainScan) : m_threshold(threshold), m_plainScan(plainScan)
{
    m_state.peaks.reserve(kMaxPeaks);
    m_state.peaks.push_back({0.0, 1.0f, 0.0, 0.0});
    m_next.resize(kMaxPeaks);
}

CPatternBuilder::Status CPatternBuilder::AddAtoms(const ElementRecord& element, int count,
                                                  const std::function<bool()>& cancelled)
{
    for (int atom = 0; atom < count; ++atom) {
        const Status status = AtomStep(element);
        if (status != Status::Ok)
            return status;
        if (cancelled && cancelled())
            return Status::Cancelled;
    }
    return Status::Ok;
}

CPatternBuilder::Status CPatternBuilder::AtomStep(const ElementRecord& element)
{
    const std::vector<PeakRecord>& current = m_state.peaks;
    const int currentCount = static_cast<int>(current.size());
    const int start = m_state.start;
    m_element = &element;
    m_nextCount = 0;
    m_sorted = !m_plainScan;
    m_hint = -1;
    ++m_stamp;

    for (int i = 0; i < element.isotopeCount; ++i) {
        const double isotopeMass = element.firstIsotope[i].mass;
        const double abundance = element.firstIsotope[i].abundance;
        for (int k = start; k < currentCount; ++k) {
            const double m = isotopeMass + current[k].mass;
            const double w = abundance * static_cast<double>(current[k].intensity);
            const int match = FindMatch(m);
            if (match >= 0) {
                MergeInto(match, m, w);
                continue;
            }
            if (m_nextCount >= kMaxPeaks)
                return Status::TooLarge;
            m_next[m_nextCount] = {m, static_cast<float>(w), m, m};
            if (m_sorted && m_nextCount > 0 && !(m_next[m_nextCount - 1].mass < m)) {
                ++m_nextCount;
                EnterBucketMode(element);
                continue;
            }
            if (!m_sorted && !m_plainScan)
                LinkToBucket(m_nextCount);
            m_hint = m_nextCount;
            ++m_nextCount;
        }
    }
    m_contributions += static_cast<std::int64_t>(element.isotopeCount) * (currentCount - start);

    int nextCount = m_nextCount;
    int nextStart = 0;
    if (nextCount >= 11) {
        int first = -1;
        int last = -1;
        for (int k = 0; k < nextCount; ++k) {
            if (m_next[k].intensity > m_threshold) {
                if (first < 0)
                    first = k;
                last = k;
            }
        }
        if (first >= 0) {
            nextCount = last + 1;
            nextStart = first;
        }
    }
    m_state.peaks.assign(m_next.begin(), m_next.begin() + nextCount);
    m_state.start = nextStart;
    m_state.resultCount = nextCount;
    return Status::Ok;
}

int CPatternBuilder::FindMatch(double m)
{
    if (m_plainScan) {
        for (int k = m_nextCount - 1; k >= 0; --k) {
            if (InWindow(m_next[k], m))
                return k;
        }
        return -1;
    }
    if (!m_sorted)
        return FindMatchInBuckets(m);

    // With rising masses the peaks whose lower edge lies below m form a prefix
    // and those whose upper edge lies above m a suffix: the newest match, if
    // any, is the last peak of the prefix.
    int h = std::min(m_hint, m_nextCount - 1);
    while (h + 1 < m_nextCount && m_next[h + 1].mass - kWindow < m)
        ++h;
    while (h >= 0 && !(m_next[h].mass - kWindow < m))
        --h;
    m_hint = h;
    if (h >= 0 && m < m_next[h].mass + kWindow)
        return h;
    return -1;
}

int CPatternBuilder::BucketOf(double m) const
{
    const double b = (m - m_bucketBase) * kBucketsPerUnit;
    const int last = static_cast<int>(m_bucketHead.size()) - 1;
    if (!(b > 0))
        return 0;
    if (b >= last)
        return last;
    return static_cast<int>(b);
}

int CPatternBuilder::FindMatchInBuckets(double m) const
{
    // Two buckets of margin on either side absorb any rounding at the edges.
    const int from = std::max(BucketOf(m - kWindow) - 1, 0);
    const int to = std::min(BucketOf(m + kWindow) + 1, static_cast<int>(m_bucketHead.size()) - 1);
    int best = -1;
    for (int b = from; b <= to; ++b) {
        if (m_bucketStamp[b] != m_stamp)
            continue;
        for (int k = m_bucketHead[b]; k >= 0; k = m_peakLink[k]) {
            if (k > best && InWindow(m_next[k], m))
                best = k;
        }
    }
    return best;
}

void CPatternBuilder::EnterBucketMode(const ElementRecord& element)
{
    m_sorted = false;
    ++m_bucketSteps;
    // Every mass of this step lies between the lightest and the heaviest
    // contribution: merged masses are weighted means of contributions.
    double low = m_next[0].mass;
    double high = low;
    for (int k = 0; k < m_nextCount; ++k) {
        low = std::min(low, m_next[k].mass);
        high = std::max(high, m_next[k].mass);
    }
    const std::vector<PeakRecord>& current = m_state.peaks;
    for (int k = m_state.start; k < static_cast<int>(current.size()); ++k) {
        low = std::min(low, current[k].mass + element.firstIsotope[0].mass);
        high = std::max(high, current[k].mass + element.firstIsotope[element.isotopeCount - 1].mass);
    }
    m_bucketBase = low - 4 * kWindow;
    const double span = (high - m_bucketBase) * kBucketsPerUnit + 8;
    // Out-of-range masses clamp to the end buckets, so a huge span only costs memory.
    const auto buckets = static_cast<std::size_t>(std::clamp(span, 16.0, 4.0e6));
    if (m_bucketHead.size() < buckets) {
        m_bucketHead.resize(buckets);
        m_bucketStamp.resize(buckets, 0);
    }
    m_peakBucket.resize(kMaxPeaks);
    m_peakLink.resize(kMaxPeaks);
    ++m_stamp;
    for (int k = 0; k < m_nextCount; ++k)
        LinkToBucket(k);
}

void CPatternBuilder::LinkToBucket(int index)
{
    const int b = BucketOf(m_next[index].mass);
    if (m_bucketStamp[b] != m_stamp) {
        m_bucketStamp[b] = m_stamp;
        m_bucketHead[b] = -1;
    }
    m_peakLink[index] = m_bucketHead[b];
    m_bucketHead[b] = index;
    m_peakBucket[index] = b;
}

void CPatternBuilder::UnlinkFromBucket(int index, int bucket)
{
    int* link = &m_bucketHead[bucket];
    while (*link != index)
        link = &m_peakLink[*link];
    *link = m_peakLink[index];
}

void CPatternBuilder::MergeInto(int index, double m, double w)
{
    PeakRecord& p = m_next[index];
    if (m != p.mass) {
        double upperWeight = 0;
        double lowerWeight = 0;
        if (m > p.upperMass) {
            p.upperMass = m;
            upperWeight = w;
            lowerWeight = p.intensity;
        } else if (m < p.lowerMass) {
            p.lowerMass = m;
            lowerWeight = w;
            upperWeight = p.intensity;
        }
        const double weights = upperWeight + lowerWeight;
        double mass = p.mass;
        if (weights != 0) {
            // Intensity-weighted mean of the old mass and m.
            mass = (p.upperMass - p.lowerMass) / weights * upperWeight + p.lowerMass;
        }
        // With both weights 0 (underflowed intensities) the mean is undefined: the mass stays.
        p.mass = mass;
        p.lowerMass = mass;
        p.upperMass = mass;
        if (m_sorted) {
            if ((index > 0 && !(m_next[index - 1].mass < mass)) ||
                (index + 1 < m_nextCount && !(mass < m_next[index + 1].mass)))
                EnterBucketMode(*m_element);
        } else if (!m_plainScan) {
            const int b = BucketOf(mass);
            if (b != m_peakBucket[index]) {
                UnlinkFromBucket(index, m_peakBucket[index]);
                LinkToBucket(index);
            }
        }
    }
    p.intensity = static_cast<float>(static_cast<double>(p.intensity) + w);
}

} // namespace quorvel
