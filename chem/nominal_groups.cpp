/*
 * Computes a composition's isotopologue groups by nominal mass without listing the isotopologues.
 * Each element's count becomes a distribution of bins, one per extra nucleon, and each bin carries
 * the power sums of its mass deviations. These distributions are convolved in element order. Bins
 * that are negligible are pruned along the way. A calculator caches element distributions and the
 * products of element suffixes, so later compositions that share a tail reuse them. The final sums
 * are turned into each group's probability, mean mass and central moments.
 */
#include "chem/nominal_groups.h"

#include "chem/ion_composition.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Bins below this fraction of the largest are cut from a distribution's ends.
constexpr double kPrune = 1e-16;

using Sums = std::array<double, 5>;

// The sums of one isotopologue class of probability p and deviation d.
Sums Powers(double p, double d)
{
    // Entry r holds p·d^r for r = 0..4. Entry 0 is the probability itself.
    return {p, p * d, p * d * d, p * d * d * d, p * d * d * d * d};
}

// The power sums of the sums of independent deviations: sum_s C(r,s) a_s b_(r-s).
void AddProduct(Sums& out, const Sums& a, const Sums& b)
{
    // Deviations add under convolution, so (da + db)^r is expanded binomially. For r = 2 that
    // gives a2·b0 + 2·a1·b1 + a0·b2.
    out[0] += a[0] * b[0];
    out[1] += a[1] * b[0] + a[0] * b[1];
    out[2] += a[2] * b[0] + 2.0 * a[1] * b[1] + a[0] * b[2];
    out[3] += a[3] * b[0] + 3.0 * (a[2] * b[1] + a[1] * b[2]) + a[0] * b[3];
    out[4] += a[4] * b[0] + 4.0 * (a[3] * b[1] + a[1] * b[3]) + 6.0 * a[2] * b[2] + a[0] * b[4];
}

// Cuts bins below kPrune of the largest from both ends.
void Prune(NominalSums& d)
{
    double largest = 0.0;
    for (const Sums& s : d.sums)
        largest = std::max(largest, s[0]);
    const auto keep = [&](const Sums& s) { return s[0] >= kPrune * largest; };
    const auto begin = std::find_if(d.sums.begin(), d.sums.end(), keep);
    const auto end = std::find_if(d.sums.rbegin(), d.sums.rend(), keep).base();
    // `begin` and `end` only meet when there are no bins at all; the distribution is then left
    // unchanged.
    if (begin >= end)
        return;
    // `first` moves up by the number of bins cut from the low end, so the kept bins keep their
    // true offsets.
    d.first += static_cast<int>(begin - d.sums.begin());
    d.sums = std::vector<Sums>(begin, end);
}

NominalSums Convolve(const NominalSums& a, const NominalSums& b)
{
    NominalSums out;
    out.first = a.first + b.first;
    // Bin i of a and bin j of b land in bin i + j, so the result spans both lengths minus one. Its
    // offset is the sum of the two offsets.
    out.sums.assign(a.sums.size() + b.sums.size() - 1, Sums{});
    for (std::size_t i = 0; i < a.sums.size(); ++i) {
        // A zero-probability bin adds nothing to any sum, so it is skipped.
        if (a.sums[i][0] == 0.0)
            continue;
        for (std::size_t j = 0; j < b.sums.size(); ++j)
            AddProduct(out.sums[i + j], a.sums[i], b.sums[j]);
    }
    Prune(out);
    return out;
}

// Nucleons of an isotope over the element's lightest, and its mass's deviation
// from the lightest plus that many kNominalSpacing.
struct IsotopeStep {
    int nucleons;
    double deviation;
};

IsotopeStep StepOf(const ElementIsotopes& isotopes, std::size_t i)
{
    const double over = isotopes.masses[i] - isotopes.masses[0];
    // Rounding the mass gap gives the nucleon step. For 13C over 12C the gap is 1.0033548352, so
    // the step is 1 and the deviation is 0.
    const int nucleons = static_cast<int>(std::lround(over));
    return {nucleons, over - nucleons * kNominalSpacing};
}

// A binomial's bins from the mode outwards while above kPrune of it.
NominalSums TwoIsotopeSums(const ElementIsotopes& isotopes, std::int64_t atoms)
{
    const IsotopeStep step = StepOf(isotopes, 1);
    const double n = static_cast<double>(atoms);
    const double logP0 = std::log(isotopes.abundances[0]);
    const double logP1 = std::log(isotopes.abundances[1]);
    const auto logProb = [&](std::int64_t k) {
        const double heavy = static_cast<double>(k);
        return std::lgamma(n + 1.0) - std::lgamma(heavy + 1.0) - std::lgamma(n - heavy + 1.0) + heavy * logP1 +
               (n - heavy) * logP0;
    };
    // The binomial mode is floor((n + 1)·p1), capped at n. For C2 with p1 ≈ 0.0107 that is
    // floor(0.032) = 0.
    const std::int64_t mode = std::min<std::int64_t>(atoms, static_cast<std::int64_t>((n + 1.0) * std::exp(logP1)));
    const double cut = logProb(mode) + std::log(kPrune);
    std::int64_t low = mode;
    std::int64_t high = mode;
    // The binomial is unimodal, so walking outward from the mode stops at the first k whose
    // probability falls below kPrune times the mode's.
    while (low > 0 && logProb(low - 1) >= cut)
        --low;
    while (high < atoms && logProb(high + 1) >= cut)
        ++high;
    NominalSums d;
    d.first = static_cast<int>(low * step.nucleons);
    // Heavy atoms are step.nucleons bins apart, so the bins in between stay zero. A two-nucleon
    // step, for example, leaves every odd bin empty.
    d.sums.assign(static_cast<std::size_t>((high - low) * step.nucleons + 1), Sums{});
    for (std::int64_t k = low; k <= high; ++k)
        d.sums[static_cast<std::size_t>((k - low) * step.nucleons)] =
            Powers(std::exp(logProb(k)), static_cast<double>(k) * step.deviation);
    return d;
}

// One atom's distribution raised to the count by squaring.
NominalSums ManyIsotopeSums(const ElementIsotopes& isotopes, std::int64_t atoms)
{
    NominalSums atom;
    for (std::size_t i = 0; i < isotopes.masses.size(); ++i) {
        const IsotopeStep step = StepOf(isotopes, i);
        // The single-atom distribution grows to reach each isotope's bin. Isotopes with the same
        // nucleon step add into one bin.
        if (atom.sums.size() <= static_cast<std::size_t>(step.nucleons))
            atom.sums.resize(static_cast<std::size_t>(step.nucleons) + 1, Sums{});
        const Sums s = Powers(isotopes.abundances[i], step.deviation);
        for (std::size_t r = 0; r < s.size(); ++r)
            atom.sums[static_cast<std::size_t>(step.nucleons)][r] += s[r];
    }
    // The identity for convolution: one bin at offset 0 with probability 1 and deviation 0.
    NominalSums result{0, {Powers(1.0, 0.0)}};
    // Binary exponentiation. For 5 atoms (binary 101) the result becomes atom, then atom·atom⁴,
    // using squarings atom² and atom⁴.
    for (std::int64_t left = atoms; left > 0; left >>= 1) {
        if ((left & 1) != 0)
            result = Convolve(result, atom);
        if (left > 1)
            atom = Convolve(atom, atom);
    }
    return result;
}

// Dividing by p turns the sums into raw moments of the deviation. The usual formulas then give
// central moments, which a constant shift does not change. Calculate only passes bins with p > 0.
NominalGroup GroupOf(int offset, double baseMass, const Sums& s)
{
    const double p = s[0];
    const double m1 = s[1] / p;
    const double e2 = s[2] / p;
    const double e3 = s[3] / p;
    const double e4 = s[4] / p;
    NominalGroup g{};
    g.offset = offset;
    g.probability = p;
    g.meanMass = baseMass + offset * kNominalSpacing + m1;
    // Rounding can make the variance or the fourth moment slightly negative, so both are clamped
    // at 0.
    g.variance = std::max(0.0, e2 - m1 * m1);
    g.thirdMoment = e3 - 3.0 * m1 * e2 + 2.0 * m1 * m1 * m1;
    g.fourthMoment = std::max(0.0, e4 - 4.0 * m1 * e3 + 6.0 * m1 * m1 * e2 - 3.0 * m1 * m1 * m1 * m1);
    return g;
}

} // namespace

const NominalSums& CNominalGroupCalculator::ElementSums(int element, std::int64_t count)
{
    // std::map never moves its entries, so the returned reference stays valid after later
    // insertions.
    const auto key = std::make_pair(element, count);
    const auto found = m_elements.find(key);
    if (found != m_elements.end())
        return found->second;
    const ElementIsotopes& isotopes = IsotopesOf(m_table, element);
    NominalSums sums;
    if (isotopes.masses.size() == 1)
        sums = {0, {Powers(1.0, 0.0)}};
    else if (isotopes.masses.size() == 2)
        sums = TwoIsotopeSums(isotopes, count);
    else
        sums = ManyIsotopeSums(isotopes, count);
    return m_elements.emplace(key, std::move(sums)).first->second;
}

std::vector<NominalGroup> CNominalGroupCalculator::Calculate(std::span<const CompositionEntry> composition,
                                                             double minRelative)
{
    std::vector<ElementCount> elements = MergeComposition(composition, m_table);
    // Sorting by element index gives the same suffix keys to any compositions that share their
    // later elements.
    std::sort(elements.begin(), elements.end(),
              [](const ElementCount& a, const ElementCount& b) { return a.element < b.element; });
    double baseMass = 0.0;
    for (const ElementCount& e : elements)
        baseMass += static_cast<double>(e.count) * e.isotopes->masses[0];
    const NominalSums& total = Product(elements);
    double largest = 0.0;
    for (const Sums& s : total.sums)
        largest = std::max(largest, s[0]);
    std::vector<NominalGroup> groups;
    for (std::size_t b = 0; b < total.sums.size(); ++b) {
        // A bin is kept when its probability is positive and at least minRelative of the largest
        // bin's.
        if (total.sums[b][0] > 0.0 && total.sums[b][0] >= minRelative * largest)
            groups.push_back(GroupOf(total.first + static_cast<int>(b), baseMass, total.sums[b]));
    }
    return groups;
}

// The product from each element on to the last, kept: a charge ladder's ions
// differ in H, the first row, and share everything after it.
const NominalSums& CNominalGroupCalculator::Product(const std::vector<ElementCount>& elements)
{
    static const NominalSums kOne{0, {Powers(1.0, 0.0)}};
    const NominalSums* product = &kOne;
    // Walks from the last element to the first, building the product of each suffix. Where a
    // suffix is already cached, the walk continues from the cached product.
    for (std::size_t first = elements.size(); first-- > 0;) {
        Suffix key;
        for (std::size_t i = first; i < elements.size(); ++i)
            key.emplace_back(elements[i].element, elements[i].count);
        const auto found = m_products.find(key);
        if (found != m_products.end()) {
            product = &found->second;
            continue;
        }
        // This element's distribution times the product of all the elements after it.
        NominalSums next = Convolve(ElementSums(elements[first].element, elements[first].count), *product);
        product = &m_products.emplace(std::move(key), std::move(next)).first->second;
    }
    return *product;
}

std::vector<NominalGroup> CalculateNominalGroups(std::span<const CompositionEntry> composition, IsotopeTable table,
                                                 double minRelative)
{
    // A temporary calculator, so its caches are discarded after this one call.
    return CNominalGroupCalculator(table).Calculate(composition, minRelative);
}

} // namespace quorvel
