#pragma once

#include "chem/fine_structure.h"
#include "chem/gaussian_curve.h"
#include "chem/nominal_groups.h"
#include "chem/profile_grid.h"
#include "chem/resolution_model.h"

#include <span>
#include <vector>

namespace quorvel {

// An ion's nominal groups as Gaussians: each at the group's mean m/z, with
// variance sigma^2 + the group's mass variance / z^2 and height p sigma / S,
// so that it has the area of the group's fine peaks. weights[i] are the
// Hermite terms of line i by which the group's fine peaks differ from it
// (third and fourth cumulants, and the square of the third).
struct GroupLines {
    GaussianCurve curve;
    std::vector<HermiteWeights> weights;
    // No point of the curve of the group's fine peaks lies below this:
    // max over groups of p exp(-variance / (2 sigma^2)) (Jensen's inequality).
    double apexLowerBound = 0.0;
};

// C6H7+ at charge 1, orbitrap 100,000 @ 200: groups at 79.0548, 80.0581, ...
// each of sigma about 0.000479 (80 / 70711 / 2.3548) widened by its variance.
GroupLines NominalGroupLines(std::span<const NominalGroup> groups, int charge, bool electronMass,
                             const ResolutionModel& resolution, double reach);

// Fine peaks as Gaussians of height their probability and the width the
// resolution gives at their m/z.
GaussianCurve FinePeakLines(std::span<const FinePeak> peaks, const ResolutionModel& resolution, double reach);

} // namespace quorvel
