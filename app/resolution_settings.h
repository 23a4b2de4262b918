#pragma once

#include "chem/high_resolution_run.h"
#include "profile/profile.h"

#include <string>
#include <vector>

namespace quorvel {

namespace settings {

// The Resolution dialog's names in the settings file; not in older files.
inline constexpr const char* kResolutionMode = "ResolutionMode";           // unit, fine, profile
inline constexpr const char* kResolvingPower = "ResolvingPower";           // R at the reference m/z
inline constexpr const char* kResolutionMz = "ResolutionMz";               // the reference m/z
inline constexpr const char* kResolutionInstrument = "Instrument";         // orbitrap, fticr, tof
inline constexpr const char* kFineCoverage = "FineCoverage";               // 0 < P < 1
inline constexpr const char* kResolutionIsotopes = "IsotopeTable";         // classic, current
inline constexpr const char* kUnitIsotopes = "UnitIsotopeTable";           // classic, current
inline constexpr const char* kHighResElectronMass = "HighResElectronMass"; // 1, 0

} // namespace settings

// How the desktop calculates: the unit pattern (mode kUnit, the other fields
// kept for the next fine or profile run) or a fine or profile run's settings.
// The unit run keeps its own isotope table, classic unless chosen, so that
// choosing the current table for fine and profile runs leaves it as it was.
struct ResolutionChoice {
    HighResolutionSettings settings;
    IsotopeTable unitIsotopes = IsotopeTable::kClassic;
    // The texts as typed, stored as they are: "100000", "200", "0.999".
    std::string resolvingPower = "100000";
    std::string referenceMz = "200";
    std::string coverage = "0.999";
};

// The choice in the settings file; a value that is absent or unreadable
// gives its default (unit, orbitrap 100000 @ 200, coverage 0.999, current
// table for fine and profile and classic for unit, electron mass on): ResolvingPower=7e4 reads as 70,000.
ResolutionChoice ReadResolutionChoice(const CProfile& profile);

// The values that store a choice, for one write of the file.
std::vector<ProfileValue> ResolutionChoiceValues(const ResolutionChoice& choice);

// A field whose text does not read as its number, and what to write there.
struct ResolutionProblem {
    enum class Field { kNone, kResolvingPower, kReferenceMz, kCoverage };
    Field field = Field::kNone;
    std::string text;
};

// Reads the three texts into choice.settings: the first bad one, named as the
// user reads it ("Resolving power: a positive number, as 100000"), or kNone
// when all three are good ("7e4", "200", "0.999").
ResolutionProblem ReadResolutionTexts(ResolutionChoice& choice);

} // namespace quorvel
