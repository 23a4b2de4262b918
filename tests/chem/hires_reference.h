#pragma once

// The reference data tests/chem/hires_reference.py wrote from IsoSpec into
// tests/data/hires, read back for the high-resolution tests.
#include "chem/centroids.h"
#include "chem/isotope_data.h"
#include "chem/model.h"

#include <string>
#include <vector>

namespace quorvel::testing {

// A plain formula's composition by the table's symbols: "C6H6" -> C 6, H 6.
std::vector<CompositionEntry> CompositionOf(const std::string& formula);

struct ReferencePeak {
    double mz;
    double probability;
};

struct ReferenceGroup {
    int offset;
    double probability;
    double meanMass;
    double variance;
    double thirdMoment;
    double fourthMoment;
};

struct Reference {
    std::string name;
    std::string formula;
    IsotopeTable table = IsotopeTable::kClassic;
    int charge = 1;
    bool electronMass = false;
    double coverage = 0.0;
    double threshold = 0.0;
    double resolvingPower = 0.0;
    // The curve's highest maximum in probability units (heights = probabilities).
    double apex = 0.0;
    std::vector<ReferencePeak> peaks;
    std::vector<ReferenceGroup> groups;
    std::vector<Centroid> centroids;
    // The exact curve on an even grid, percent of the apex.
    double curveStart = 0.0;
    double curveStep = 0.0;
    std::vector<double> curve;
};

// tests/data/hires/NAME.txt; a file that cannot be read or parsed throws
// std::runtime_error naming it and the line.
Reference ReadReference(const std::string& name);

// The names of the reference files that start with prefix, sorted.
std::vector<std::string> ReferenceNames(const std::string& prefix);

} // namespace quorvel::testing
