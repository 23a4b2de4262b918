#pragma once

#include "chem/ion_composition.h"
#include "chem/isotope_data.h"
#include "chem/model.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace quorvel {

// The isotopologues of a composition that have the same number of nucleons
// over the all-lightest one, taken together: their probability and the mean
// and central moments of their masses (u, u^2, u^3, u^4).
struct NominalGroup {
    int offset;
    double probability;
    double meanMass;
    double variance;
    double thirdMoment;
    double fourthMoment;
};

// Probability-weighted power sums of the masses of one nominal distribution,
// bin by bin: sums[b][r] = sum of p * d^r over the bin's isotopologues, d the
// mass less the all-lightest mass less (first + b) * kNominalSpacing.
struct NominalSums {
    int first = 0;
    std::vector<std::array<double, 5>> sums;
};

// The mass per nucleon that each bin's deviations are measured from (13C - 12C).
inline constexpr double kNominalSpacing = 1.0033548352;

// The nominal groups of compositions, calculated without listing
// isotopologues: each element's distribution (a binomial directly, otherwise
// one atom's distribution raised to the count by squaring) is combined with
// the others by convolution carrying each bin's power sums, elements in row
// order. Element distributions and the products of each element with those
// after it are kept for later compositions of the same calculator.
class CNominalGroupCalculator {
public:
    explicit CNominalGroupCalculator(IsotopeTable table) : m_table(table) {}

    // The groups of at least minRelative of the most probable one, by offset:
    // C2 (classic) -> 0: 0.977963 at 24.0; 1: 0.021914 at 25.003355 (variance
    // 0); 2: 0.000123 at 26.006710. Throws std::invalid_argument as
    // MergeComposition does.
    std::vector<NominalGroup> Calculate(std::span<const CompositionEntry> composition, double minRelative = 1e-12);

private:
    using Suffix = std::vector<std::pair<int, std::int64_t>>;
    const NominalSums& ElementSums(int element, std::int64_t count);
    const NominalSums& Product(const std::vector<ElementCount>& elements);

    IsotopeTable m_table;
    std::map<std::pair<int, std::int64_t>, NominalSums> m_elements;
    // Products of the elements from one on, elements in row order.
    std::map<Suffix, NominalSums> m_products;
};

// The nominal groups of one composition (see CNominalGroupCalculator::Calculate).
std::vector<NominalGroup> CalculateNominalGroups(std::span<const CompositionEntry> composition, IsotopeTable table,
                                                 double minRelative = 1e-12);

} // namespace quorvel
