/*
 * Turns an ion's isotope model into Gaussian lines for a profile. Nominal groups become one
 * widened line each, with Hermite correction weights and a lower bound on the apex of their fine
 * peaks, while fine peaks become lines of the instrument's own width. Both paths take each line's
 * sigma from GaussianSigmaAt at its m/z and hand the lines and the reach to GaussianCurve.
 */
#include "chem/profile_lines.h"

#include "chem/ion_composition.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quorvel {

GroupLines NominalGroupLines(std::span<const NominalGroup> groups, int charge, bool electronMass,
                             const ResolutionModel& resolution, double reach)
{
    // Mass moments become m/z moments through powers of 1/|z|: at charge -2 the variance is
    // divided by 4 and the third moment by 8, while charge 0 leaves them in mass units.
    const double scale = charge == 0 ? 1.0 : 1.0 / std::abs(charge);
    std::vector<const NominalGroup*> order;
    for (const NominalGroup& g : groups)
        order.push_back(&g);
    std::stable_sort(order.begin(), order.end(), [&](const NominalGroup* a, const NominalGroup* b) {
        return IonMz(a->meanMass, charge, electronMass) < IonMz(b->meanMass, charge, electronMass);
    });
    std::vector<GaussianLine> lines;
    GroupLines out;
    for (const NominalGroup* g : order) {
        const double mz = IonMz(g->meanMass, charge, electronMass);
        const double sigma = GaussianSigmaAt(resolution, mz);
        const double variance = g->variance * scale * scale;
        const double third = g->thirdMoment * scale * scale * scale;
        // The fourth cumulant is the fourth central moment less 3 variance^2, which is zero for a
        // Gaussian.
        const double cumulant4 = g->fourthMoment * std::pow(scale, 4) - 3.0 * variance * variance;
        const double s = std::sqrt(sigma * sigma + variance);
        lines.push_back({mz, g->probability * sigma / s, s});
        out.weights.push_back({std::abs(third) / (6.0 * std::pow(s, 3)), std::abs(cumulant4) / (24.0 * std::pow(s, 4)),
                               third * third / (72.0 * std::pow(s, 6))});
        out.apexLowerBound = std::max(out.apexLowerBound, g->probability * std::exp(-variance / (2.0 * sigma * sigma)));
    }
    out.curve = GaussianCurve(std::move(lines), reach);
    return out;
}

GaussianCurve FinePeakLines(std::span<const FinePeak> peaks, const ResolutionModel& resolution, double reach)
{
    std::vector<GaussianLine> lines;
    lines.reserve(peaks.size());
    for (const FinePeak& peak : peaks)
        lines.push_back({peak.mz, peak.probability, GaussianSigmaAt(resolution, peak.mz)});
    return {std::move(lines), reach};
}

} // namespace quorvel
