#pragma once

#include "chem/centroids.h"
#include "chem/fine_structure.h"
#include "chem/gaussian_curve.h"
#include "chem/high_resolution_progress.h"
#include "chem/isotope_data.h"
#include "chem/model.h"
#include "chem/resolution_model.h"

#include <cstddef>
#include <span>
#include <vector>

namespace quorvel {

// How an ion's profile was built: from its isotopologues (fine structure),
// or from its nominal groups' probability, mean and variance when the peak
// width hides the fine structure.
enum class ProfileMethod { kFineStructure, kNominalGroups };

struct ProfileOptions {
    IsotopeTable table = IsotopeTable::kClassic;
    ResolutionModel resolution;
    bool electronMass = false;
    // The largest error of the sampled profile read with linear interpolation,
    // as a fraction of the ion's apex: half for the model (omitted
    // isotopologues or the group approximation), 0.4 for the sampling.
    double tolerance = 1e-3;
    // Samples per FWHM of the narrowest line; 0: as the tolerance needs (59 for 1e-3).
    double samplesPerFwhm = 0.0;
    // The most isotopologues an ion's fine structure may list; past it the
    // profile keeps its nominal groups and says it is not within tolerance.
    std::size_t maxFinePeaks = kMaxFinePeaks;
    // Centroids below this percentage of the apex are left out.
    double minCentroidIntensity = 0.001;
};

// One ion to profile: its composition (the molecule with the adduct's atoms,
// C254H378N65O75S6 for insulin with one H+), its charge, and its share of the
// total profile.
struct ProfileIon {
    std::vector<CompositionEntry> composition;
    int charge = 1;
    double abundance = 1.0;
};

struct ProfilePoint {
    double mz;
    double intensity;
};

struct IonProfile {
    // The sampled curve and its maxima, the highest maximum 100.
    std::vector<ProfilePoint> points;
    std::vector<Centroid> centroids;
    ProfileMethod method = ProfileMethod::kNominalGroups;
    // The curve itself, in probability units (the height of one line is its
    // probability, or a group's probability times sigma / S).
    GaussianCurve curve;
    // Its apex in those units.
    double apex = 0.0;
    // The model's error bound (fine structure: the omitted probability;
    // groups: twice the leading Hermite terms) and the sampling's estimate
    // (an eighth of the largest second difference), as fractions of the apex.
    double modelError = 0.0;
    double samplingError = 0.0;
    // Whether the model's bound met half the tolerance.
    bool withinTolerance = true;
};

struct ProfileSpectrum {
    std::vector<IonProfile> ions;
    // The ions' curves times their abundances on one grid, the highest 100, and its maxima.
    std::vector<ProfilePoint> total;
    std::vector<Centroid> totalCentroids;
};

// The profile an instrument of the options' resolution records for one ion:
// C254H378N65O75S6 at charge 1, orbitrap 100,000 @ 200 gives a profile of
// nominal groups, the highest centroid at 5808.64 (about). Throws
// std::invalid_argument for a bad composition or option, GridSizeError when
// the grid would be too large.
IonProfile CalculateIonProfile(std::span<const CompositionEntry> composition, int charge,
                               const ProfileOptions& options);

// Every ion's profile and their sum (a charge ladder, the adducts of one
// molecule); element distributions are shared between the ions.
ProfileSpectrum CalculateProfileSpectrum(std::span<const ProfileIon> ions, const ProfileOptions& options);
// The same, asking poll before each ion and within an ion's fine structure;
// throws HighResolutionCancelled when it says stop.
ProfileSpectrum CalculateProfileSpectrum(std::span<const ProfileIon> ions, const ProfileOptions& options,
                                         const HighResolutionPoll& poll);

} // namespace quorvel
