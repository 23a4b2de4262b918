#pragma once

// Formulas by plain nested loops, as expectations for the formula finder.

#include <functional>
#include <string>
#include <vector>

namespace finder_test {

// One element of a brute-force search: symbol, monoisotopic mass typed from
// the element table, and count range.
struct BruteElement {
    const char* symbol;
    double mass;
    int minCount;
    int maxCount;
};

// Every count vector within the ranges whose mass, summed in the listed
// order, lies in [low, high]. Loops every element over its whole range, the
// last listed outermost, leaving a loop once the mass so far passes high.
inline void BruteForce(const std::vector<BruteElement>& elements, double low, double high,
                       const std::function<void(const std::vector<int>&, double)>& found)
{
    std::vector<int> counts(elements.size(), 0);
    std::function<void(std::size_t, double)> loop = [&](std::size_t left, double massSoFar) {
        if (left == 0) {
            double mass = 0.0;
            for (std::size_t i = 0; i < elements.size(); ++i)
                mass += counts[i] * elements[i].mass;
            if (mass >= low && mass <= high)
                found(counts, mass);
            return;
        }
        const std::size_t i = left - 1;
        for (int n = elements[i].minCount; n <= elements[i].maxCount; ++n) {
            const double mass = massSoFar + n * elements[i].mass;
            if (mass > high + 1e-6)
                break;
            counts[i] = n;
            loop(i, mass);
        }
        counts[i] = 0;
    };
    loop(elements.size(), 0.0);
}

// "C8H10N4O2"-style key in the listed element order, zero counts left out.
inline std::string CountsKey(const std::vector<BruteElement>& elements, const std::vector<int>& counts)
{
    std::string key;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (counts[i] == 0)
            continue;
        key += elements[i].symbol;
        if (counts[i] != 1)
            key += std::to_string(counts[i]);
    }
    return key;
}

} // namespace finder_test
