#pragma once

#include "chem/element_table.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quorvel {

// One peak of a pattern under construction. lowerMass and upperMass equal
// mass except in the middle of a merge.
struct PeakRecord {
    double mass;
    float intensity;
    double lowerMass;
    double upperMass;
};

// Builds an isotope pattern atom by atom: every contribution merges into the
// newest peak whose open window (mass +- 0.4) holds it, or becomes a new peak;
// patterns of 11 or more peaks are trimmed at the threshold.
//
// The merge lookup gives exactly the peak a backward scan from the newest peak
// gives, without the scan: while the peaks' masses rise with their index (the
// usual case) the matching peaks form one run of indices, found from the last
// position; otherwise a grid of 0.4 u buckets holds the candidates.
class CPatternBuilder {
public:
    static constexpr int kMaxPeaks = 5000;

    enum class Status { Ok, TooLarge, Cancelled };

    // The state between atom steps, enough to go on from it later.
    struct State {
        std::vector<PeakRecord> peaks; // the current pattern
        int start = 0;
        int resultCount = 0;
    };

    // The two pattern buffers are obtained here, once; std::bad_alloc if they cannot be.
    explicit CPatternBuilder(bool plainScan = false);

    // Starts a new pattern: a single peak of mass 0 and intensity 1.
    void Reset(float threshold);

    // Adds `count` atoms of an element (linked isotopes). `cancelled` is asked
    // after every atom step; a true answer stops the pattern.
    Status AddAtoms(const ElementRecord& element, int count, const std::function<bool()>& cancelled = {});

    State GetState() const;
    // Peaks of the current pattern, as GetState would hold them.
    int PeakCount() const { return m_currentCount; }
    void SetState(const State& state);
    // The result: the first ResultCount() peaks of the current pattern.
    int ResultCount() const { return m_resultCount; }
    std::vector<PeakRecord> ResultPeaks() const;

    // Contributions (isotope x peak products) computed since the last call.
    std::int64_t TakeContributions() { return std::exchange(m_contributions, 0); }
    // Atom steps that needed the bucket lookup (masses out of order).
    std::int64_t BucketSteps() const { return m_bucketSteps; }

private:
    // A peak between atom steps. Its lower and upper merge masses then equal
    // its mass, so they are not kept.
    struct Peak {
        double mass;
        float intensity;
    };

    Status AtomStep(const ElementRecord& element);
    template <bool kCurrentSorted> bool SortedContributions(int& i, int& k, int& n, Status& status);
    static bool MergeInto(Peak& p, double m, double w);
    int FindMatchSlow(double m) const;
    // The contributions from isotope i and peak k on, each merged into the
    // peak of the next pattern it falls on, found by a scan; n counts the next
    // pattern's peaks. TooLarge past kMaxPeaks.
    Status GeneralContributions(const ElementRecord& element, int& i, int& k, int& n);
    // Makes the next pattern of nextCount peaks current, trimmed (from 11 peaks
    // on) to its first through last peak above the threshold.
    void TrimAndSwap(int nextCount);
    void EnterBucketMode();
    void MoveInBuckets(int index);
    void LinkToBucket(int index);
    int BucketOf(double m) const;

    bool m_plainScan;
    float m_threshold = 0;
    std::unique_ptr<Peak[]> m_current;
    std::unique_ptr<Peak[]> m_next;
    // The current pattern's masses rise with the index.
    bool m_currentSorted = true;
    int m_currentCount = 0;
    int m_start = 0;
    int m_resultCount = 0;
    int m_nextCount = 0;
    std::int64_t m_contributions = 0;
    std::int64_t m_bucketSteps = 0;

    // Sorted mode: masses of m_next rise with the index.
    bool m_sorted = true;

    // Bucket mode: the range of every mass of the current step, and per bucket
    // a list of peaks; a stamp per bucket tells lists of earlier steps apart.
    const ElementRecord* m_element = nullptr;
    double m_bucketBase = 0;
    std::vector<int> m_bucketHead;
    std::vector<std::uint32_t> m_bucketStamp;
    std::vector<int> m_peakBucket;
    std::vector<int> m_peakLink;
    std::uint32_t m_stamp = 0;
};

} // namespace quorvel
