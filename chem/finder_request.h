#pragma once

#include "chem/formula_composition.h"
#include "chem/formula_rules.h"
#include "chem/isotope_data.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {

enum class ToleranceUnit { kPpm, kMilliDalton };

// How candidates are listed: by absolute mass error, or by score (higher
// first; ties by mass error) once a scorer has set it.
enum class CandidateOrder { kMassError, kScore };

// Why a search ended.
enum class SearchStop {
    kComplete,       // every formula in the window was examined
    kCandidateLimit, // one more candidate than maxCandidates was found
    kExaminedLimit,  // maxExamined formulas and partial formulas were examined
    kCancelled,      // the caller's cancel check said so
};

inline constexpr int kDefaultMaxCandidates = 10000;
inline constexpr std::int64_t kDefaultMaxExamined = 20000000;
inline constexpr double kMaxTolerancePpm = 1000.0;
inline constexpr int kMaxFinderCharge = 999;
inline constexpr double kMaxNeutralMass = 100000.0;

// A measured peak and what may have made it. {609.2807, 1, "H+", 3 ppm,
// "C H N O P S"} asks which CHNOPS molecules M give [M+H]+ within 3 ppm.
struct FinderRequest {
    double mz = 0.0;
    // z; its sign is the polarity.
    int charge = 1;
    // "" for the molecular ion (M+. or M-.), else an adduct of kAdducts:
    // "H+", "NH4+", "Na+", "K+", "Other", "-H", "Cl-". The ion carries |z|
    // adducts ([M+2H]2+) or lacks |z| H ([M-2H]2-).
    std::string adduct;
    // The Other adduct's atoms, a plain formula.
    std::string other = "D";
    double tolerance = 5.0;
    ToleranceUnit toleranceUnit = ToleranceUnit::kPpm;
    // Element ranges as ParseElementRanges reads them.
    std::string elements = "C H N O P S";
    RuleSettings rules;
    // m/z of the ion without its electrons (positive) or with them
    // (negative); off: from neutral-atom masses, as the pattern table shows
    // m/z without --electron-mass.
    bool electronMass = true;
    // The isotope table of the candidates' patterns when a measured spectrum
    // ranks them: current, as a measured spectrum's abundances are.
    IsotopeTable isotopes = IsotopeTable::kCurrent;
    int maxCandidates = kDefaultMaxCandidates;
    std::int64_t maxExamined = kDefaultMaxExamined;
    CandidateOrder order = CandidateOrder::kMassError;
};

// One neutral formula M that explains the peak.
struct FormulaCandidate {
    Composition atoms;
    // Hill order: "C33H40N2O9".
    std::string formula;
    double neutralMass = 0.0;
    // The ion's m/z as this formula gives it.
    double mz = 0.0;
    // (measured - calculated) / measured * 1e6, and (measured - calculated) * 1000 in m/z.
    double errorPpm = 0.0;
    double errorMilliDalton = 0.0;
    // Of M.
    double rdbe = 0.0;
    // Every rule of kFormulaRules M passes, enforced or not.
    RuleSet passed = kNoRules;
    // How well a measured isotope pattern matches; 0 until a scorer sets it.
    double score = 0.0;
    // The cosine of the calculated and measured intensities, with the score.
    double cosine = 0.0;
};

// What a search found, in the request's order.
struct FinderResult {
    std::vector<FormulaCandidate> candidates;
    // M of the measured m/z, and the window of M searched.
    double neutralMass = 0.0;
    double neutralLow = 0.0;
    double neutralHigh = 0.0;
    SearchStop stop = SearchStop::kComplete;
    // Formulas and partial formulas examined.
    std::int64_t examined = 0;

    // True when more candidates may exist than the list holds.
    bool Truncated() const { return stop != SearchStop::kComplete; }
};

} // namespace quorvel
