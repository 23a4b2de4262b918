#include "chem/pattern_builder.h"

#include <algorithm>
#include <utility>

namespace quorvel {

namespace {

constexpr double kWindow = 0.4;
constexpr double kBucketsPerUnit = 1 / kWindow;

template <typename P> inline bool InWindow(const P& p, double m)
{
    return p.mass - kWindow < m && m < p.mass + kWindow;
}

} // namespace

CPatternBuilder::CPatternBuilder(bool plainScan)
    : m_plainScan(plainScan), m_current(new Peak[kMaxPeaks]), m_next(new Peak[kMaxPeaks])
{
    Reset(0);
}

void CPatternBuilder::Reset(float threshold)
{
    m_threshold = threshold;
    m_current[0] = {0.0, 1.0f};
    m_currentCount = 1;
    m_currentSorted = true;
    m_start = 0;
    m_resultCount = 0;
}

CPatternBuilder::State CPatternBuilder::GetState() const
{
    State state;
    state.peaks.reserve(static_cast<std::size_t>(m_currentCount));
    for (int k = 0; k < m_currentCount; ++k)
        state.peaks.push_back({m_current[k].mass, m_current[k].intensity, m_current[k].mass, m_current[k].mass});
    state.start = m_start;
    state.resultCount = m_resultCount;
    return state;
}

void CPatternBuilder::SetState(const State& state)
{
    m_currentCount = static_cast<int>(state.peaks.size());
    m_currentSorted = true;
    for (int k = 0; k < m_currentCount; ++k) {
        m_current[k] = {state.peaks[k].mass, state.peaks[k].intensity};
        if (k > 0 && !(m_current[k - 1].mass < m_current[k].mass))
            m_currentSorted = false;
    }
    m_start = state.start;
    m_resultCount = state.resultCount;
}

std::vector<PeakRecord> CPatternBuilder::ResultPeaks() const
{
    std::vector<PeakRecord> peaks;
    peaks.reserve(static_cast<std::size_t>(m_resultCount));
    for (int k = 0; k < m_resultCount; ++k)
        peaks.push_back({m_current[k].mass, m_current[k].intensity, m_current[k].mass, m_current[k].mass});
    return peaks;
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

// Merges a contribution of mass m and weight w into p: the merge window's ends
// are p's mass and m, and the new mass is their intensity-weighted mean,
// (upper - lower) / (upper weight + lower weight) x upper weight + lower.
// Returns whether the mass moved.
inline bool CPatternBuilder::MergeInto(Peak& p, double m, double w)
{
    const double intensity = p.intensity;
    bool moved = false;
    if (m != p.mass) {
        const bool above = m > p.mass;
        const double upper = above ? m : p.mass;
        const double lower = above ? p.mass : m;
        const double upperWeight = above ? w : intensity;
        const double lowerWeight = above ? intensity : w;
        const double weights = upperWeight + lowerWeight;
        // With both weights 0 (underflowed intensities) the mean is undefined: the mass stays.
        if (weights != 0) {
            p.mass = (upper - lower) / weights * upperWeight + lower;
            moved = true;
        }
    }
    p.intensity = static_cast<float>(intensity + w);
    return moved;
}

// The contributions of one atom step while the next pattern's masses rise with
// the index. Then the peaks whose lower window edge lies below m form a prefix
// and those whose upper edge lies above m a suffix, so the newest match, if
// any, is the last peak h of the prefix. While the current pattern rises too,
// m rises within one isotope and h only advances. Returns false, with (i, k)
// at the next contribution, when the masses fall out of order.
template <bool kCurrentSorted>
bool CPatternBuilder::SortedContributions(int& iOut, int& kOut, int& nOut, Status& status)
{
    // Locals, so that the loop keeps them in registers.
    int i = iOut;
    int k = kOut;
    int n = nOut;
    const auto leave = [&](bool done) {
        iOut = i;
        kOut = k;
        nOut = n;
        return done;
    };
    const ElementRecord& element = *m_element;
    const Peak* current = m_current.get();
    Peak* next = m_next.get();
    const int currentCount = m_currentCount;
    const int start = m_start;
    for (; i < element.isotopeCount; ++i) {
        const double isotopeMass = element.firstIsotope[i].mass;
        const double abundance = element.firstIsotope[i].abundance;
        int h = -1;
        for (k = start; k < currentCount; ++k) {
            const double m = isotopeMass + current[k].mass;
            const double w = abundance * static_cast<double>(current[k].intensity);
            while (h + 1 < n && next[h + 1].mass - kWindow < m)
                ++h;
            if (!kCurrentSorted) {
                while (h >= 0 && !(next[h].mass - kWindow < m))
                    --h;
            }
            if (h >= 0 && m < next[h].mass + kWindow) {
                if (MergeInto(next[h], m, w) && ((h > 0 && !(next[h - 1].mass < next[h].mass)) ||
                                                 (h + 1 < n && !(next[h].mass < next[h + 1].mass)))) {
                    ++k;
                    return leave(false);
                }
                continue;
            }
            if (n >= kMaxPeaks) {
                status = Status::TooLarge;
                return leave(true);
            }
            next[n] = {m, static_cast<float>(w)};
            ++n;
            h = n - 1;
            if (n > 1 && !(next[n - 2].mass < m)) {
                ++k;
                return leave(false);
            }
        }
    }
    return leave(true);
}

CPatternBuilder::Status CPatternBuilder::AtomStep(const ElementRecord& element)
{
    m_element = &element;
    m_sorted = !m_plainScan;
    ++m_stamp;
    Status status = Status::Ok;
    int n = 0;
    int i = 0;
    int k = m_start;

    bool done = false;
    if (m_sorted) {
        done =
            m_currentSorted ? SortedContributions<true>(i, k, n, status) : SortedContributions<false>(i, k, n, status);
        if (status != Status::Ok)
            return status;
        if (!done) {
            m_nextCount = n;
            EnterBucketMode();
        }
    }
    // Masses out of order (or the plain scan asked for): the general lookup.
    if (!done && GeneralContributions(element, i, k, n) != Status::Ok)
        return Status::TooLarge;
    m_nextCount = n;
    m_contributions += static_cast<std::int64_t>(element.isotopeCount) * (m_currentCount - m_start);
    TrimAndSwap(n);
    return Status::Ok;
}

CPatternBuilder::Status CPatternBuilder::GeneralContributions(const ElementRecord& element, int& i, int& k, int& n)
{
    const Peak* current = m_current.get();
    Peak* next = m_next.get();
    const int currentCount = m_currentCount;
    const int start = m_start;
    for (; i < element.isotopeCount; ++i, k = start) {
        const double isotopeMass = element.firstIsotope[i].mass;
        const double abundance = element.firstIsotope[i].abundance;
        for (; k < currentCount; ++k) {
            const double m = isotopeMass + current[k].mass;
            const double w = abundance * static_cast<double>(current[k].intensity);
            m_nextCount = n;
            const int match = FindMatchSlow(m);
            if (match >= 0) {
                if (MergeInto(next[match], m, w) && !m_plainScan)
                    MoveInBuckets(match);
                continue;
            }
            if (n >= kMaxPeaks)
                return Status::TooLarge;
            next[n] = {m, static_cast<float>(w)};
            ++n;
            if (!m_plainScan) {
                m_nextCount = n;
                LinkToBucket(n - 1);
            }
        }
    }
    return Status::Ok;
}

void CPatternBuilder::TrimAndSwap(int nextCount)
{
    const Peak* next = m_next.get();
    int nextStart = 0;
    if (nextCount >= 11) {
        int first = -1;
        int last = -1;
        for (int j = 0; j < nextCount; ++j) {
            if (next[j].intensity > m_threshold) {
                if (first < 0)
                    first = j;
                last = j;
            }
        }
        if (first >= 0) {
            nextCount = last + 1;
            nextStart = first;
        }
    }
    std::swap(m_current, m_next);
    m_currentCount = nextCount;
    m_currentSorted = m_sorted;
    m_start = nextStart;
    m_resultCount = nextCount;
}

int CPatternBuilder::FindMatchSlow(double m) const
{
    const Peak* next = m_next.get();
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
