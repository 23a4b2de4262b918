#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace quorvel {

// Masses are counted in whole units of this many u: the blowup of the SIRIUS
// decomposer (Duehrkop et al., "Faster mass decomposition", WABI 2013), where
// the rounding errors of C, H, N, O, P and S nearly cancel.
inline constexpr double kDecompositionPrecision = 1.0 / 5963.337687;

// What a decomposition run asks of its caller: bounds while it descends, and
// each decomposition it finds.
class DecompositionVisitor {
public:
    // A MaxCount that ends the run.
    static constexpr int kStopSearch = std::numeric_limits<int>::min();

    virtual ~DecompositionVisitor() = default;
    // The most atoms slot may take, given the counts already chosen for the
    // slots above it (counts[slot + 1] onwards; the others are undefined).
    // Below 0: no count fits, the branch is dropped; kStopSearch ends the run.
    virtual int MaxCount(int slot, std::span<const int> counts) = 0;
    // One decomposition, counts by slot; false ends the run.
    virtual bool Visit(std::span<const int> counts) = 0;
};

// Every way of writing a mass as a sum of element masses (a compomer), by
// Boecker and Liptak's round-robin extended residue table ("A fast and simple
// algorithm for the money changing problem", Algorithmica 48, 2007) over
// masses rounded to whole multiples of a precision, with the rounding error
// bounded as in Boecker, Letzel, Liptak and Pervukhin, "SIRIUS: decomposing
// isotope patterns for metabolite identification" (Bioinformatics 25, 2009),
// and the whole interval of masses decomposed in one descent through a table
// of the interval's width, as in Duehrkop, Ludwig, Meusel and Boecker,
// "Faster mass decomposition" (WABI 2013). Slot 0 is the residue modulus: put
// the lightest element there to keep the table small. The table is built
// once; Decompose may run often.
class CMassDecomposer {
public:
    // At most this many residues: a heavier slot 0 coarsens the precision.
    static constexpr std::int64_t kMaxResidues = 1 << 17;

    // masses: one per slot, in u, each at least 0.5 (C, H, N: {12, 1.007825032, 14.00307401}).
    explicit CMassDecomposer(std::span<const double> masses, double precision = kDecompositionPrecision);

    // Visits each count vector (within the visitor's bounds) whose mass
    // sum c_i m_i lies in [low, high] u, exactly once, and possibly others
    // a few rounding units outside, which the caller rechecks. False when the
    // visitor ended the run. {12, 1.007825032}, [16.03, 16.04] visits CH4 (16.0313).
    bool Decompose(double low, double high, DecompositionVisitor& visitor) const;

    int SlotCount() const { return static_cast<int>(m_integerMasses.size()); }
    // The precision in use, after the residue limit.
    double Precision() const { return 1.0 / m_blowup; }
    // The whole masses of one slot and the interval searched for [low, high].
    std::int64_t IntegerMass(int slot) const { return m_integerMasses.at(static_cast<std::size_t>(slot)); }
    std::int64_t IntegerLow(double low) const;
    std::int64_t IntegerHigh(double high) const;

private:
    // One Decompose run: the window table of its interval and the counts so far.
    struct RangeSearch {
        const std::vector<std::int64_t>& window;
        std::int64_t width;
        std::vector<int> counts;
        DecompositionVisitor& visitor;
    };

    void BuildTable();
    std::vector<std::int64_t> WindowTable(std::int64_t length) const;
    bool Reachable(int slot, std::int64_t high, std::int64_t width) const;
    bool Descend(int slot, std::int64_t high, RangeSearch& search) const;
    std::int64_t Entry(const std::vector<std::int64_t>& table, int slot, std::int64_t residue) const
    {
        return table[static_cast<std::size_t>(slot) * static_cast<std::size_t>(m_residues) +
                     static_cast<std::size_t>(residue)];
    }

    double m_blowup = 0.0;
    std::vector<std::int64_t> m_integerMasses;
    // Extremes over the slots of (blowup * m - rounded) / m: the rounding error per u.
    double m_errorLow = 0.0;
    double m_errorHigh = 0.0;
    std::int64_t m_residues = 0;
    // The extended residue table, column by column (one per slot), one row
    // per residue: the smallest whole mass of that residue the slots up to
    // the column can make.
    std::vector<std::int64_t> m_table;
};

} // namespace quorvel
