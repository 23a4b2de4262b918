/*
 * Lists the isotope configurations of n atoms of one element, each with its multinomial
 * log-probability, probability and mass, down to a log-probability floor. The constructor finds
 * the most probable configuration by greedy single-atom moves. A two-isotope element then grows a
 * contiguous range of heavy-isotope counts outward from the mode; other elements run a search that
 * pops a frontier and pushes every unseen neighbour (one atom moved between isotopes). A seen set,
 * keyed by bit-packed counts or by raw bytes, blocks duplicates. ExtendTo appends to the parallel
 * m_logProbs, m_probs and m_masses, returns false when its size cap stops it, and a later call
 * resumes from the kept state.
 */
#include "chem/isotope_marginal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace quorvel {

namespace {

// The counts of every isotope but the first (which the others fix), `bits`
// bits each, perWord of them to a word.
CIsotopeMarginal::PackedCounts Pack(const std::vector<std::int64_t>& counts, int bits, int perWord)
{
    // Zeroed key; counts[0] is left out because it equals the atoms minus the others.
    CIsotopeMarginal::PackedCounts key{};
    for (std::size_t i = 1; i < counts.size(); ++i) {
        // Example: 4 bits and 16 per word put isotope 3 in slot 2, word 0, shifted 8 bits.
        const auto slot = static_cast<int>(i - 1);
        key[static_cast<std::size_t>(slot / perWord)] |= static_cast<std::uint64_t>(counts[i])
                                                         << static_cast<unsigned>((slot % perWord) * bits);
    }
    return key;
}

// The bytes of a configuration, for counts too wide to pack.
std::string WideKey(const std::vector<std::int64_t>& counts)
{
    // The raw bytes of the int64 counts, distinct for distinct configurations of the same element.
    return {reinterpret_cast<const char*>(counts.data()), counts.size() * sizeof(std::int64_t)};
}

} // namespace

CIsotopeMarginal::CIsotopeMarginal(const ElementIsotopes& isotopes, std::int64_t atoms)
    : m_isotopeMasses(isotopes.masses), m_atoms(atoms),
      m_logFactorialAtoms(std::lgamma(static_cast<double>(atoms) + 1.0))
{
    for (double abundance : isotopes.abundances)
        m_logAbundances.push_back(std::log(abundance));
    // Counts up to the atoms fit in bits(atoms) bits; packed when all fit in the words of a key.
    m_keyBits = std::max(1, static_cast<int>(std::bit_width(static_cast<std::uint64_t>(atoms))));
    m_countsPerWord = 64 / m_keyBits;
    const int packedCounts = static_cast<int>(isotopes.masses.size()) - 1;
    // If the slots do not fit the key's words, a countsPerWord of 0 switches Push and ExtendTo to
    // wide string keys.
    if (m_countsPerWord * static_cast<int>(PackedCounts{}.size()) < packedCounts)
        m_countsPerWord = 0;
    const Counts mode = FindMode();
    m_modeLogProb = LogProb(mode);
    if (m_isotopeMasses.size() == 2) {
        // The heavy-count range starts as the mode alone, with the log-probabilities just below
        // and above it cached for ExtendTwoIsotopes.
        m_low = m_high = mode[1];
        m_belowLogProb = HeavyLogProb(m_low - 1);
        m_aboveLogProb = HeavyLogProb(m_high + 1);
        Append(m_modeLogProb, mode);
    } else {
        Push(mode);
    }
}

double CIsotopeMarginal::LogProb(const Counts& counts) const
{
    // Multinomial: log n! + sum of (k_i log a_i - log k_i!). Zero counts are skipped, so a zero
    // abundance (log -inf) times 0 never makes NaN.
    double logProb = m_logFactorialAtoms;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] > 0)
            logProb +=
                static_cast<double>(counts[i]) * m_logAbundances[i] - std::lgamma(static_cast<double>(counts[i]) + 1.0);
    }
    return logProb;
}

double CIsotopeMarginal::Mass(const Counts& counts) const
{
    double mass = 0.0;
    for (std::size_t i = 0; i < counts.size(); ++i)
        mass += static_cast<double>(counts[i]) * m_isotopeMasses[i];
    return mass;
}

// The counts nearest n times the abundances, then single atoms moved from
// one isotope to another while that raises the probability.
CIsotopeMarginal::Counts CIsotopeMarginal::FindMode() const
{
    const std::size_t isotopeCount = m_isotopeMasses.size();
    Counts counts(isotopeCount, 0);
    std::int64_t placed = 0;
    for (std::size_t i = 1; i < isotopeCount; ++i) {
        // Truncated toward zero, with the remainder going to the first isotope: 100 C atoms at
        // 0.0111 give 1 heavy and 99 light.
        counts[i] = static_cast<std::int64_t>(static_cast<double>(m_atoms) * std::exp(m_logAbundances[i]));
        placed += counts[i];
    }
    counts[0] = m_atoms - placed;
    for (bool moved = true; moved;) {
        moved = false;
        for (std::size_t from = 0; from < isotopeCount; ++from) {
            for (std::size_t to = 0; to < isotopeCount; ++to) {
                if (from == to || counts[from] == 0)
                    continue;
                // log of the ratio p(counts with one atom moved) / p(counts)
                const double gain = std::log(static_cast<double>(counts[from])) -
                                    std::log(static_cast<double>(counts[to] + 1)) + m_logAbundances[to] -
                                    m_logAbundances[from];
                // The small margin keeps rounding noise from moving an atom back and forth
                // forever.
                if (gain > 1e-12) {
                    --counts[from];
                    ++counts[to];
                    moved = true;
                }
            }
        }
    }
    return counts;
}

void CIsotopeMarginal::Push(Counts counts)
{
    // Only a configuration seen for the first time is scored and queued.
    const bool added = m_countsPerWord > 0 ? m_seen.Insert(Pack(counts, m_keyBits, m_countsPerWord))
                                           : m_seenWide.insert(WideKey(counts)).second;
    if (added) {
        const double logProb = LogProb(counts);
        m_frontier.push({logProb, std::move(counts)});
    }
}

CIsotopeMarginal::PackedCounts CIsotopeMarginal::Moved(PackedCounts key, std::size_t from, std::size_t to) const
{
    // Returns the value of one count in the isotope's slot and sets word to the key word holding
    // it.
    const auto unit = [&](std::size_t isotope, std::uint64_t& word) -> std::uint64_t {
        const int slot = static_cast<int>(isotope) - 1;
        word = static_cast<std::uint64_t>(slot / m_countsPerWord);
        return std::uint64_t{1} << static_cast<unsigned>((slot % m_countsPerWord) * m_keyBits);
    };
    std::uint64_t word = 0;
    // The first isotope has no slot, so a move to or from it changes only one word.
    if (from > 0) {
        const std::uint64_t one = unit(from, word);
        key[word] -= one;
    }
    if (to > 0) {
        const std::uint64_t one = unit(to, word);
        key[word] += one;
    }
    return key;
}

void CIsotopeMarginal::Append(double logProb, const Counts& counts)
{
    m_logProbs.push_back(logProb);
    m_probs.push_back(std::exp(logProb));
    m_masses.push_back(Mass(counts));
}

double CIsotopeMarginal::HeavyLogProb(std::int64_t heavy) const
{
    // Outside 0 to atoms the log-probability is -inf, which stops the range from growing on that
    // side.
    if (heavy < 0 || heavy > m_atoms)
        return -std::numeric_limits<double>::infinity();
    return LogProb({m_atoms - heavy, heavy});
}

bool CIsotopeMarginal::ExtendTwoIsotopes(double minLogProb, std::size_t maxSize)
{
    // The binomial is unimodal: the next most probable count is next to the range.
    while (true) {
        // The side with the higher cached log-probability grows; a tie grows upward.
        const bool down = m_belowLogProb > m_aboveLogProb;
        const double best = down ? m_belowLogProb : m_aboveLogProb;
        // Both ends at -inf, or the best below the floor, means done; the negation also treats NaN
        // as done.
        if (!(best >= minLogProb))
            return true;
        // false: the cap was hit while entries above the floor remain; the range and cached ends
        // are kept for a later call.
        if (m_logProbs.size() >= maxSize)
            return false;
        const std::int64_t heavy = down ? --m_low : ++m_high;
        Append(best, {m_atoms - heavy, heavy});
        if (down)
            m_belowLogProb = HeavyLogProb(m_low - 1);
        else
            m_aboveLogProb = HeavyLogProb(m_high + 1);
    }
}

bool CIsotopeMarginal::ExtendTo(double minLogProb, std::size_t maxSize)
{
    // A single isotope has exactly one configuration, appended on the first call only.
    if (m_isotopeMasses.size() == 1) {
        if (m_logProbs.empty())
            Append(m_modeLogProb, {m_atoms});
        return true;
    }
    if (m_isotopeMasses.size() == 2)
        return ExtendTwoIsotopes(minLogProb, maxSize);
    while (!m_frontier.empty() && m_frontier.top().logProb >= minLogProb) {
        // Each listed configuration looks at all its neighbours (90 for tin):
        // the looks count against the limit too, two to a listed one.
        if (m_logProbs.size() >= maxSize || m_looks >= 2 * maxSize)
            return false;
        // Each configuration is appended when it leaves the frontier; its neighbours are queued
        // afterward.
        const Pending next = m_frontier.top();
        m_frontier.pop();
        Append(next.logProb, next.counts);
        const bool packed = m_countsPerWord > 0;
        const PackedCounts key = packed ? Pack(next.counts, m_keyBits, m_countsPerWord) : PackedCounts{};
        for (std::size_t from = 0; from < next.counts.size(); ++from) {
            for (std::size_t to = 0; to < next.counts.size(); ++to) {
                if (from == to || next.counts[from] == 0)
                    continue;
                // m_looks counts neighbour examinations, including those already seen.
                ++m_looks;
                // Packed keys: looked up before any configuration is built.
                if (packed && !m_seen.Insert(Moved(key, from, to)))
                    continue;
                Counts neighbour = next.counts;
                --neighbour[from];
                ++neighbour[to];
                if (!packed && !m_seenWide.insert(WideKey(neighbour)).second)
                    continue;
                // p(one atom moved from `from` to `to`) / p = k_from / (k_to + 1) * a_to / a_from
                const double logProb = next.logProb + std::log(static_cast<double>(next.counts[from])) -
                                       std::log(static_cast<double>(neighbour[to])) + m_logAbundances[to] -
                                       m_logAbundances[from];
                m_frontier.push({logProb, std::move(neighbour)});
            }
        }
    }
    return true;
}

} // namespace quorvel
