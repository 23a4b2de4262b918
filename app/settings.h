#pragma once

#include "profile/profile.h"

#include "output/spectrum_settings.h"

#include <string>

namespace quorvel {

// The names in the settings file, verbatim (spaces included), that only the
// dialogs read; the spectrum's and the list printer's names and reads are in
// output/spectrum_settings.h. The adduct selections are named in the adduct
// table (AdductInfo::settingsKey).
namespace settings {

inline constexpr const char* kFormula = "Formula";
inline constexpr const char* kIntenLimit = "IntenLimit";
inline constexpr const char* kRadioPos = "RadioPos";
inline constexpr const char* kOther = "Other";
// Not in older files: absent means off.
inline constexpr const char* kElectronMassCorrection = "ElectronMassCorrection";

} // namespace settings

} // namespace quorvel
