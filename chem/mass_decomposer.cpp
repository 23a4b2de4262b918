#include "chem/mass_decomposer.h"

#include "chem/finder_error.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>

namespace quorvel {

namespace {

// Far above any whole mass, with room to add and subtract one.
constexpr std::int64_t kUnreachable = std::numeric_limits<std::int64_t>::max() / 4;
constexpr double kMinSlotMass = 0.5;

} // namespace

CMassDecomposer::CMassDecomposer(std::span<const double> masses, double precision)
{
    if (masses.empty())
        throw FinderError("mass decomposition needs at least one element");
    if (!(precision > 0.0) || !std::isfinite(precision))
        throw FinderError("mass decomposition precision must be above 0");
    for (const double mass : masses) {
        if (!(mass >= kMinSlotMass) || !std::isfinite(mass))
            throw FinderError("mass decomposition: element mass " + std::to_string(mass) + " is below 0.5 u");
    }
    m_blowup = std::min(1.0 / precision, static_cast<double>(kMaxResidues) / masses[0]);
    m_errorLow = std::numeric_limits<double>::max();
    m_errorHigh = std::numeric_limits<double>::lowest();
    for (const double mass : masses) {
        const double scaled = m_blowup * mass;
        const auto rounded = static_cast<std::int64_t>(std::llround(scaled));
        m_integerMasses.push_back(std::max<std::int64_t>(rounded, 1));
        const double error = (scaled - static_cast<double>(m_integerMasses.back())) / mass;
        m_errorLow = std::min(m_errorLow, error);
        m_errorHigh = std::max(m_errorHigh, error);
    }
    m_residues = m_integerMasses[0];
    BuildTable();
}

// Round robin: each new slot's column starts as the previous one and is
// improved along the cycles r -> r + a_i (mod a_0), each walked once from its
// smallest entry.
void CMassDecomposer::BuildTable()
{
    const auto rows = static_cast<std::size_t>(m_residues);
    m_table.assign(rows * m_integerMasses.size(), kUnreachable);
    m_table[0] = 0;
    for (std::size_t slot = 1; slot < m_integerMasses.size(); ++slot) {
        std::int64_t* column = m_table.data() + slot * rows;
        std::copy_n(column - rows, rows, column);
        const std::int64_t step = m_integerMasses[slot];
        const std::int64_t residueStep = step % m_residues;
        const std::int64_t cycles = std::gcd(m_residues, step);
        for (std::int64_t p = 0; p < cycles; ++p) {
            // Mass 0 makes residue 0: the cycle through it starts there.
            std::int64_t n = p == 0 ? 0 : kUnreachable;
            for (std::int64_t q = p; p != 0 && q < m_residues; q += cycles)
                n = std::min(n, column[q]);
            if (n == kUnreachable)
                continue;
            // Residues follow n without a division per step.
            std::int64_t r = n % m_residues;
            for (std::int64_t i = 1; i < m_residues / cycles; ++i) {
                n += step;
                r += residueStep;
                if (r >= m_residues)
                    r -= m_residues;
                n = std::min(n, column[r]);
                column[r] = n;
            }
        }
    }
}

// A compomer of real mass m has whole mass blowup*m - sum c_i m_i e_i, where
// the sum lies between m * m_errorLow and m * m_errorHigh.
std::int64_t CMassDecomposer::IntegerLow(double low) const
{
    return static_cast<std::int64_t>(std::floor(std::max(low, 0.0) * (m_blowup - m_errorHigh)));
}

std::int64_t CMassDecomposer::IntegerHigh(double high) const
{
    return static_cast<std::int64_t>(std::ceil(high * (m_blowup - m_errorLow)));
}

// The smallest m + j over 0 <= j < length such that m - j is a whole mass of
// residue r - j the slots up to each column can make: a mass of [m - length + 1, m]
// is decomposable if and only if the entry of m's residue is at most m
// (Duehrkop et al. 2013). A sliding minimum of N[s] - s over the residues
// unrolled, one pass per column.
std::vector<std::int64_t> CMassDecomposer::WindowTable(std::int64_t length) const
{
    struct Candidate {
        std::int64_t s;
        std::int64_t value;
    };
    const std::int64_t window = std::min(length, m_residues);
    const auto rows = static_cast<std::size_t>(m_residues);
    // The top slot's column is read once, at the start of a run.
    std::vector<std::int64_t> table(m_table.size() - rows);
    std::vector<Candidate> queue(rows + static_cast<std::size_t>(window));
    for (std::size_t slot = 0; slot + 1 < m_integerMasses.size(); ++slot) {
        const std::int64_t* column = m_table.data() + slot * rows;
        std::int64_t* out = table.data() + slot * rows;
        std::size_t head = 0;
        std::size_t tail = 0;
        std::int64_t residue = m_residues - window + 1;
        if (residue == m_residues)
            residue = 0;
        for (std::int64_t s = 1 - window; s < m_residues; ++s) {
            const std::int64_t value = column[residue] - s;
            if (++residue == m_residues)
                residue = 0;
            while (tail > head && queue[tail - 1].value >= value)
                --tail;
            queue[tail++] = {s, value};
            if (s < 0)
                continue;
            while (queue[head].s <= s - window)
                ++head;
            out[s] = queue[head].value + s;
        }
    }
    return table;
}

bool CMassDecomposer::Decompose(double low, double high, DecompositionVisitor& visitor) const
{
    if (!(high >= 0.0) || !(low <= high))
        return true;
    const std::int64_t top = IntegerHigh(high);
    const std::vector<std::int64_t> window = WindowTable(top - IntegerLow(low) + 1);
    RangeSearch search{window, top - IntegerLow(low), std::vector<int>(m_integerMasses.size(), 0), visitor};
    const int last = SlotCount() - 1;
    if (!Reachable(last, top, search.width))
        return true;
    return Descend(last, top, search);
}

// Whether the slots up to slot make some whole mass of [high - width, high].
bool CMassDecomposer::Reachable(int slot, std::int64_t high, std::int64_t width) const
{
    for (std::int64_t mass = high; mass >= std::max<std::int64_t>(high - width, 0); --mass) {
        if (Entry(m_table, slot, mass % m_residues) <= mass)
            return true;
    }
    return false;
}

// Tries every count of slot for which the slots below can still make some
// mass of [high - width, high] minus its atoms.
bool CMassDecomposer::Descend(int slot, std::int64_t high, RangeSearch& search) const
{
    const int most = search.visitor.MaxCount(slot, search.counts);
    if (most == DecompositionVisitor::kStopSearch)
        return false;
    if (slot == 0) {
        const std::int64_t low = std::max<std::int64_t>(high - search.width, 0);
        const std::int64_t last = std::min<std::int64_t>(high / m_residues, most);
        for (std::int64_t count = (low + m_residues - 1) / m_residues; count <= last; ++count) {
            search.counts[0] = static_cast<int>(count);
            if (!search.visitor.Visit(search.counts))
                return false;
        }
        return true;
    }
    const std::int64_t step = m_integerMasses[static_cast<std::size_t>(slot)];
    const std::int64_t residueStep = step % m_residues;
    std::int64_t residue = high % m_residues;
    for (std::int64_t count = 0, rest = high; count <= most && rest >= 0; ++count, rest -= step) {
        if (Entry(search.window, slot - 1, residue) <= rest) {
            search.counts[static_cast<std::size_t>(slot)] = static_cast<int>(count);
            if (!Descend(slot - 1, rest, search))
                return false;
        }
        residue -= residueStep;
        if (residue < 0)
            residue += m_residues;
    }
    return true;
}

} // namespace quorvel
