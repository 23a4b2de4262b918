#pragma once

#include "profile/profile.h"

#include "output/font_description.h"
#include "output/list_printer.h"

#include <string>

namespace quorvel {

// The names in the settings file, verbatim (spaces included), and the typed
// reads that more than one dialog makes. The adduct selections are named in
// the adduct table (AdductInfo::settingsKey).
namespace settings {

inline constexpr const char* kSection = "QUORVEL";
inline constexpr const char* kFormula = "Formula";
inline constexpr const char* kIntenLimit = "IntenLimit";
inline constexpr const char* kRadioPos = "RadioPos";
inline constexpr const char* kLineThickness = "LineThickness";
inline constexpr const char* kOther = "Other";
inline constexpr const char* kFontFace = "Font Face";
inline constexpr const char* kFontHeight = "Font height";
inline constexpr const char* kFontWidth = "Font width";
inline constexpr const char* kFontWeight = "Font weight";
inline constexpr const char* kFontItalic = "Font Italic";
inline constexpr const char* kFontColor = "Font color";
inline constexpr const char* kFontPointSize = "Font pointsize";
// Not in older files: absent means off.
inline constexpr const char* kElectronMassCorrection = "ElectronMassCorrection";

inline constexpr const char* kPrintSection = "Spectrum Globals";

// The spectrum text font as stored; a face name beyond its buffer is cut.
quorvel::LogFont ReadSpectrumFont(const CProfile& profile);

// The list printing options, read once when the main dialog opens.
quorvel::SpectrumGlobals ReadListPrintSettings(const CProfile& profile);

} // namespace settings

} // namespace quorvel
