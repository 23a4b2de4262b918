#pragma once

#include "chem/calculator.h"
#include "chem/fine_structure.h"
#include "chem/high_resolution_progress.h"
#include "chem/ion_passes.h"
#include "chem/isotope_data.h"
#include "chem/profile_spectrum.h"
#include "chem/resolution_model.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// What a run lists for each ion: the unit-resolution pattern (peaks within
// 0.4 u merged), every isotopologue, or the profile an instrument records.
enum class PatternMode { kUnit, kFine, kProfile };

// The isotope table a mode reads unless told otherwise: classic for unit (its
// outputs stay as they were), current for fine and profile, which are
// compared with measured data.
IsotopeTable DefaultIsotopes(PatternMode mode);

// How a fine or profile run is made.
struct HighResolutionSettings {
    PatternMode mode = PatternMode::kProfile;
    // Orbitrap, 100,000 at m/z 200.
    ResolutionModel resolution;
    // The share of probability a fine structure covers (profile: not read; its
    // own error bound chooses).
    double coverage = 0.999;
    // Fine: when above 0, every peak of at least this fraction of the ion's
    // most probable one instead (1e-4), and coverage is not read.
    double relativeThreshold = 0.0;
    IsotopeTable isotopes = IsotopeTable::kCurrent;
    // m/z corrected for the ion's electrons: 0.55 mDa is visible at these
    // resolving powers.
    bool electronMass = true;
    std::size_t maxFinePeaks = kMaxFinePeaks;
    // Fine mode: the most peaks all ions together may list (a front end that
    // shows them all); none by default.
    std::size_t maxTotalFinePeaks = std::numeric_limits<std::size_t>::max();
};

// One ion of a fine or profile run.
struct HighResolutionIon {
    IonPass pass;
    // Fine mode: its isotopologues, sorted by m/z.
    FineStructure fine;
    // Profile mode: its sampled profile and centroids.
    IonProfile profile;
};

struct HighResolutionResult {
    std::string typedFormula;
    std::string plainFormula;
    IsotopeTable isotopes = IsotopeTable::kCurrent;
    std::vector<HighResolutionIon> ions;
    // Profile mode: the ions' profiles summed (each ion's isotopologues
    // together weigh 1), the highest 100, and its maxima.
    std::vector<ProfilePoint> total;
    std::vector<Centroid> totalCentroids;
    std::vector<Diagnostic> diagnostics;
};

// The request's ions as the unit run makes them, each with its fine structure
// or profile: C6H6, positive, H+, fine at 0.999 with the current table and
// the electron mass gives C6H7+ at 79.054227 (93.4 %), 79.057580 and
// 79.060500. Throws std::invalid_argument for a unit-mode setting or a bad
// option, FinePeakLimitError naming the ion (and suggesting the profile mode)
// when a fine structure needs more than maxFinePeaks peaks, or the ions
// together more than maxTotalFinePeaks.
HighResolutionResult RunHighResolution(const CalculationRequest& request, const HighResolutionSettings& settings);
// The same, asking poll between ions and within each; throws
// HighResolutionCancelled when it says stop.
HighResolutionResult RunHighResolution(const CalculationRequest& request, const HighResolutionSettings& settings,
                                       const HighResolutionPoll& poll);

// "unit", "fine", "profile".
const char* PatternModeName(PatternMode mode);
// "orbitrap", "fticr", "tof".
const char* AnalyzerName(Analyzer analyzer);
// The names read back; empty for any other word.
std::optional<PatternMode> ReadPatternMode(const std::string& word);
std::optional<Analyzer> ReadAnalyzer(const std::string& word);

} // namespace quorvel
