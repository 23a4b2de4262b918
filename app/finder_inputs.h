#pragma once

#include "chem/finder_request.h"
#include "profile/profile.h"

#include <string>

namespace quorvel {

// The Find Formula dialog's section in the settings file, and its names there.
namespace finder_settings {

inline constexpr const char* kSection = "FindFormula";
inline constexpr const char* kMz = "Mz";
inline constexpr const char* kCharge = "Charge";
inline constexpr const char* kAdduct = "Adduct";
inline constexpr const char* kTolerance = "Tolerance";
inline constexpr const char* kToleranceUnit = "ToleranceUnit";
inline constexpr const char* kElements = "Elements";
inline constexpr const char* kRules = "Rules";
inline constexpr const char* kMaxCandidates = "MaxCandidates";

} // namespace finder_settings

// The adduct word for the molecular ion, as the command line's --adduct none.
inline constexpr const char* kNoAdduct = "none";

// The finder's fields as typed. The defaults are the command line's: H+,
// 5 ppm, "C H N O P S", every rule, at most 10,000 candidates.
struct FinderInputs {
    std::string mz;
    // z; its sign is the polarity.
    int charge = 1;
    // A name of kAdducts, or kNoAdduct.
    std::string adduct = "H+";
    // The number only; the unit apart.
    std::string tolerance = "5";
    ToleranceUnit toleranceUnit = ToleranceUnit::kPpm;
    std::string elements = "C H N O P S";
    RuleSet rules = kAllRules;
    int maxCandidates = kDefaultMaxCandidates;

    bool operator==(const FinderInputs&) const = default;
};

// The request the fields ask for, checked as --find checks its options, with
// the Other adduct's atoms other: the message for the first fault, or empty.
// m/z "abc" -> "m/z must be a number, not \"abc\""; m/z -5 -> "m/z must be a
// number above 0, not -5"; elements "C Xx" -> "element ranges 'C Xx':
// unknown element 'Xx' at character 3".
std::string ReadFinderRequest(const FinderInputs& inputs, const std::string& other, FinderRequest& request);

// The fields as the settings file last kept them; the defaults for what it lacks or cannot be read.
FinderInputs LoadFinderInputs(const CProfile& profile);

// Keeps the fields in the settings file, as one write; false when it failed.
bool SaveFinderInputs(CProfile& profile, const FinderInputs& inputs);

// "ppm" or "mDa", as the tolerance's unit box and the settings file write them.
const char* ToleranceUnitName(ToleranceUnit unit);

} // namespace quorvel
