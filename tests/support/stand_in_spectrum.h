#pragma once

// A measured spectrum's stand-in for the finder's tests: an ion's isotope
// pattern from IsoSpec with its own element table (not ours), one stick per
// nominal mass, slightly perturbed.
#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::testing {

struct StandInPeak {
    double mz = 0;
    double intensity = 0;
};

// How the sticks are moved: stick i's mass by massPpm[i % size] ppm, its
// intensity by the share intensityShare[i % size].
struct Perturbation {
    std::vector<double> massPpm;
    std::vector<double> intensityShare;
};

// Within the +-1 ppm and +-5 % a good instrument keeps to.
inline const Perturbation kSlightPerturbation{{0.8, -0.6, 1.0, -0.9}, {0.05, -0.05, -0.04, 0.05}};

// The ion's sticks at charge 1 without its electron: each nominal mass's
// isotopologues as one stick at their probability-weighted mean mass, the
// intensity their probability x 1e6; sticks below 0.1 % of the highest left
// out, the rest perturbed. "C8H11N4O2" gives caffeine's [M+H]+ (IsoSpec
// wants every count written).
std::vector<StandInPeak> StandInSpectrum(const std::string& ionFormula,
                                         const Perturbation& perturbation = kSlightPerturbation);

// The sticks as a two-column peak list, one "mz<TAB>intensity" a line.
std::string PeakListText(const std::vector<StandInPeak>& peaks);

// Writes the ion's stand-in sticks (kSlightPerturbation) to `file` as a peak
// list; the measured M's m/z as a user types it, 6 decimals: "195.087808".
std::string WriteStandInPeakList(const std::filesystem::path& file, const std::string& ionFormula);

} // namespace quorvel::testing
