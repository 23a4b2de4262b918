#pragma once

#include "chem/isotope_data.h"
#include "chem/packed_count_set.h"

#include <array>
#include <cstdint>
#include <queue>
#include <string>
#include <unordered_set>
#include <vector>

namespace quorvel {

// The isotope configurations of n atoms of one element (how many atoms are
// each isotope), most probable first, listed as far down as asked. C2 gives
// 12C2 (p0^2), 12C13C (2 p0 p1), 13C2 (p1^2). Extending never reorders what
// is listed, so a caller may keep indices across extensions.
class CIsotopeMarginal {
public:
    // A configuration's counts packed into bits, as the set of seen ones keys it.
    using PackedCounts = CPackedCountSet::Key;

    CIsotopeMarginal(const ElementIsotopes& isotopes, std::int64_t atoms);

    // The log probability of the most probable configuration.
    double ModeLogProb() const { return m_modeLogProb; }
    // Lists every configuration of log probability at least minLogProb, or
    // stops after maxSize of them (or 2 maxSize looks at their neighbours);
    // false when it stopped short.
    bool ExtendTo(double minLogProb, std::size_t maxSize);

    std::size_t Size() const { return m_logProbs.size(); }
    // Per configuration, in order: log probability, probability, mass (u).
    const std::vector<double>& LogProbs() const { return m_logProbs; }
    const std::vector<double>& Probs() const { return m_probs; }
    const std::vector<double>& Masses() const { return m_masses; }

private:
    using Counts = std::vector<std::int64_t>;
    struct Pending {
        double logProb;
        Counts counts;
        bool operator<(const Pending& other) const { return logProb < other.logProb; }
    };

    double LogProb(const Counts& counts) const;
    double Mass(const Counts& counts) const;
    Counts FindMode() const;
    void Push(Counts counts);
    // The packed key with one atom moved from one isotope to another.
    PackedCounts Moved(PackedCounts key, std::size_t from, std::size_t to) const;
    void Append(double logProb, const Counts& counts);
    bool ExtendTwoIsotopes(double minLogProb, std::size_t maxSize);
    // The log probability of that many heavy atoms (two isotopes), -inf outside 0 to n.
    double HeavyLogProb(std::int64_t heavy) const;

    std::vector<double> m_isotopeMasses;
    std::vector<double> m_logAbundances;
    std::int64_t m_atoms;
    double m_logFactorialAtoms;
    double m_modeLogProb = 0.0;

    std::vector<double> m_logProbs;
    std::vector<double> m_probs;
    std::vector<double> m_masses;

    // Two isotopes: the listed counts of the heavier form a range around the mode.
    std::int64_t m_low = 0;
    std::int64_t m_high = 0;
    double m_belowLogProb = 0.0;
    double m_aboveLogProb = 0.0;
    // More: the configurations not listed yet next to listed ones, and all
    // seen: packed m_keyBits bits a count, m_countsPerWord to a word, or
    // (0 to a word) as bytes when they do not fit.
    std::priority_queue<Pending> m_frontier;
    int m_keyBits = 0;
    int m_countsPerWord = 0;
    std::size_t m_looks = 0;
    CPackedCountSet m_seen;
    std::unordered_set<std::string> m_seenWide;
};

} // namespace quorvel
