#include "pattern_builder.h"

#include <algorithm>
#include <utility>

namespace quorvel {

namespace {

constexpr double kWindow = 0.4;
constexpr double kBucketsPerUnit = 1 / kWindow;

inline bool InWindow(const PeakRecord& p, double m)
{
    return p.mass - kWindow < m && m < p.mass + kWindow;
}

// Merges a contribution of mass m and weight w into p; returns the new mass.
inline void Merge(PeakRecord& p, double m, double w)
{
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
        // With both weights 0 (underflowed intensities) the mean is undefined: the mass stays.
        const double mass = weights != 0 ? (p.upperMass - p.lowerMass) / weights * upperWeight + p.lowerMass : p.mass;
        p.mass = mass;
        p.lowerMass = mass;
        p.upperMass = mass;
    }
    p.intensity = static_cast<float>(static_cast<double>(p.intensity) + w);
}

} // namespace

CPatternBuilder::CPatternBuilder(bool plainScan)
    : m_plainScan(plainScan), m_current(new PeakRecord[kMaxPeaks]), m_next(new PeakRecord[kMaxPeaks])
{
    Reset(0);
}

void CPatternBuilder::Reset(float threshold)
{
    m_threshold = threshold;
    m_current[0] = {0.0, 1.0f, 0.0, 0.0};
    m_currentCount = 1;
    m_start = 0;
    m_resultCount = 0;
}

CPatternBuilder::State CPatternBuilder::GetState() const
{
    return {std::vector<PeakRecord>(m_current.get(), m_current.get() + m_currentCount), m_start, m_resultCount};
}

void CPatternBuilder::SetState(const State& state)
{
    std::copy(state.peaks.begin(), state.peaks.end(), m_current.get());
    m_currentCount = static_cast<int>(state.peaks.size());
    m_start = state.start;
    m_resultCount = state.resultCount;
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
    const PeakRecord* current = m_current.get();
    PeakRecord* next = m_next.get();
    const int currentCount = m_currentCount;
    const int start = m_start;
    m_element = &element;
    m_nextCount = 0;
    m_sorted = !m_plainScan;
    ++m_stamp;
    int hint = -1; // sorted mode: the last answer of the lookup

    for (int i = 0; i < element.isotopeCount; ++i) {
        const double isotopeMass = element.firstIsotope[i].mass;
        const double abundance = element.firstIsotope[i].abundance;
        for (int k = start; k < currentCount; ++k) {
            const double m = isotopeMass + current[k].mass;
            const double w = abundance * static_cast<double>(current[k].intensity);
            int match;
            if (m_sorted) {
                // With rising masses the peaks whose lower edge lies below m form a
                // prefix and those whose upper edge lies above m a suffix: the newest
                // match, if any, is the last peak of the prefix.
                int h = hint;
                while (h + 1 < m_nextCount && next[h + 1].mass - kWindow < m)
                    ++h;
                while (h >= 0 && !(next[h].mass - kWindow < m))
                    --h;
                hint = h;
                match = h >= 0 && m < next[h].mass + kWindow ? h : -1;
            } else {
                match = FindMatchSlow(m);
            }

            if (match >= 0) {
                PeakRecord& p = next[match];
                const double before = p.mass;
                Merge(p, m, w);
                if (p.mass != before) {
                    if (m_sorted) {
                        if ((match > 0 && !(next[match - 1].mass < p.mass)) ||
                            (match + 1 < m_nextCount && !(p.mass < next[match + 1].mass)))
                            EnterBucketMode();
                    } else if (!m_plainScan) {
                        MoveInBuckets(match);
                    }
                }
                continue;
            }

            if (m_nextCount >= kMaxPeaks)
                return Status::TooLarge;
            next[m_nextCount] = {m, static_cast<float>(w), m, m};
            ++m_nextCount;
            if (m_sorted) {
                hint = m_nextCount - 1;
                if (m_nextCount > 1 && !(next[m_nextCount - 2].mass < m))
                    EnterBucketMode();
            } else if (!m_plainScan) {
                LinkToBucket(m_nextCount - 1);
            }
        }
    }
    m_contributions += static_cast<std::int64_t>(element.isotopeCount) * (currentCount - start);

    int nextCount = m_nextCount;
    int nextStart = 0;
    if (nextCount >= 11) {
        int first = -1;
        int last = -1;
        for (int k = 0; k < nextCount; ++k) {
            if (next[k].intensity > m_threshold) {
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
    std::swap(m_current, m_next);
    m_currentCount = nextCount;
    m_start = nextStart;
    m_resultCount = nextCount;
    return Status::Ok;
}

int CPatternBuilder::FindMatchSlow(double m) const
{
    const PeakRecord* next = m_next.get();
    if (m_plainScan) {
        for (int k = m_nextCount - 1; k >= 0; --k) {
            if (InWindow(next[k], m))
                return k;
        }
        return -1;
    }
    // Two buckets of margin on either side absorb any rounding at the edges.
    const int from = std::max(BucketOf(m - kWindow) - 1, 0);
    const int to = std::min(BucketOf(m + kWindow) + 1, static_cast<int>(m_bucketHead.size()) - 1);
    int best = -1;
    for (int b = from; b <= to; ++b) {
        if (m_bucketStamp[b] != m_stamp)
            continue;
        for (int k = m_bucketHead[b]; k >= 0; k = m_peakLink[k]) {
            if (k > best && InWindow(next[k], m))
                best = k;
        }
    }
    return best;
}

int CPatternBuilder::BucketOf(double m) const
{
    // Masses outside the range (none are expected) share the end buckets.
    const double b = (m - m_bucketBase) * kBucketsPerUnit;
    const int last = static_cast<int>(m_bucketHead.size()) - 1;
    if (!(b > 0))
        return 0;
    if (b >= last)
        return last;
    return static_cast<int>(b);
}

void CPatternBuilder::EnterBucketMode()
{
    m_sorted = false;
    ++m_bucketSteps;
    // Every mass of this step lies between the lightest and the heaviest
    // contribution: merged masses are weighted means of contributions.
    const ElementRecord& element = *m_element;
    double low = m_next[0].mass;
    double high = low;
    for (int k = 0; k < m_nextCount; ++k) {
        low = std::min(low, m_next[k].mass);
        high = std::max(high, m_next[k].mass);
    }
    for (int k = m_start; k < m_currentCount; ++k) {
        low = std::min(low, m_current[k].mass + element.firstIsotope[0].mass);
        high = std::max(high, m_current[k].mass + element.firstIsotope[element.isotopeCount - 1].mass);
    }
    m_bucketBase = low - 4 * kWindow;
    const double span = (high - m_bucketBase) * kBucketsPerUnit + 8;
    const auto buckets = static_cast<std::size_t>(std::clamp(span, 16.0, 4.0e6));
    if (m_bucketHead.size() != buckets) {
        m_bucketHead.assign(buckets, -1);
        m_bucketStamp.assign(buckets, 0);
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

void CPatternBuilder::MoveInBuckets(int index)
{
    const int old = m_peakBucket[index];
    if (BucketOf(m_next[index].mass) == old)
        return;
    int* link = &m_bucketHead[old];
    while (*link != index)
        link = &m_peakLink[*link];
    *link = m_peakLink[index];
    LinkToBucket(index);
}

} // namespace quorvel
