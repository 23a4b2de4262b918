#pragma once

#include "chem/finder_request.h"

namespace quorvel {

// The measured ion resolved: M from m/z and back. For [M + nA]^z,
// M = |z| m/z - n m(A) + z me and m/z = (M + n m(A) - z me) / |z|, where a
// positive ion has lost z electrons of mass me (none when electronMass is off).
struct IonTarget {
    double mz = 0.0;
    int charge = 1;
    // n: |z| adducts added, -|z| H removed, or 0 for the molecular ion.
    int adductCount = 0;
    Composition adductAtoms;
    double adductMass = 0.0;
    double electronMass = 0.0;
    double tolerance = 0.0;
    ToleranceUnit toleranceUnit = ToleranceUnit::kPpm;
    // Half the window in m/z.
    double toleranceMz = 0.0;
};

// The request's ion, checked: throws FinderError for m/z not above 0, charge
// 0 or beyond kMaxFinderCharge, an unknown adduct or one of the other
// polarity, a bad Other formula, a tolerance not above 0 or above
// kMaxTolerancePpm (mDa counted in ppm of m/z), and an M not above 0 or above kMaxNeutralMass.
IonTarget ResolveTarget(const FinderRequest& request);

// The request's tolerance alone, as ResolveTarget checks it against the m/z:
// throws FinderError for 0 ppm ("tolerance must be a number above 0 ppm, not
// 0") or 300 mDa at m/z 195.1 (1538 ppm, above kMaxTolerancePpm). Every front
// end checks here, so each says the same.
void CheckTolerance(const FinderRequest& request);

// M of an m/z: [M+H]+ at 195.087652 -> 194.080376 (caffeine).
double NeutralMass(const IonTarget& target, double mz);

// m/z of M: caffeine 194.080376 as [M+H]+ -> 195.087652.
double IonMz(const IonTarget& target, double neutralMass);

} // namespace quorvel
