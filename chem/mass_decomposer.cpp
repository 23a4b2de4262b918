#include "chem/mass_decomposer.h"

#include "chem/finder_error.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>

namespace quorvel {

namespace {

constexpr std::int64_t kUnreachable = std::numeric_limits<std::int64_t>::max();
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
            std::int64_t n = kUnreachable;
            for (std::int64_t q = p; q < m_residues; q += cycles)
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

bool CMassDecomposer::Decompose(double low, double high, DecompositionVisitor& visitor) const
{
    if (!(high >= 0.0) || !(low <= high))
        return true;
    const int top = SlotCount() - 1;
    std::vector<int> counts(m_integerMasses.size(), 0);
    for (std::int64_t mass = IntegerLow(low); mass <= IntegerHigh(high); ++mass) {
        if (Smallest(top, mass % m_residues) > mass)
            continue;
        if (!Descend(top, mass, counts, visitor))
            return false;
    }
    return true;
}

// Tries every count of slot whose remainder the slots below can still make.
bool CMassDecomposer::Descend(int slot, std::int64_t mass, std::vector<int>& counts,
                              DecompositionVisitor& visitor) const
{
    const int most = visitor.MaxCount(slot, counts);
    if (most == DecompositionVisitor::kStopSearch)
        return false;
    if (slot == 0) {
        const std::int64_t count = mass / m_residues;
        if (mass % m_residues != 0 || count > most)
            return true;
        counts[0] = static_cast<int>(count);
        return visitor.Visit(counts);
    }
    const std::int64_t step = m_integerMasses[static_cast<std::size_t>(slot)];
    const std::int64_t residueStep = step % m_residues;
    std::int64_t residue = mass % m_residues;
    for (std::int64_t count = 0, rest = mass; count <= most && rest >= 0; ++count, rest -= step) {
        if (Smallest(slot - 1, residue) <= rest) {
            counts[static_cast<std::size_t>(slot)] = static_cast<int>(count);
            if (!Descend(slot - 1, rest, counts, visitor))
                return false;
        }
        residue -= residueStep;
        if (residue < 0)
            residue += m_residues;
    }
    return true;
}

} // namespace quorvel
