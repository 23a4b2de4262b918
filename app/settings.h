#pragma once

#include "app/log_font.h"
#include "profile/profile.h"

#include "output/list_printer.h"

#include <string>

namespace quorvel {

// The names in the settings file, verbatim (spaces included), and the typed
// reads that more than one dialog makes.
namespace settings {

inline constexpr const char* kSection = "QUORVEL";
inline constexpr const char* kFormula = "Formula";
inline constexpr const char* kIntenLimit = "IntenLimit";
inline constexpr const char* kHplus = "m_bHplusCheck";
inline constexpr const char* kNH4plus = "m_bNH4plusCheck";
inline constexpr const char* kNaplus = "m_bNaplusCheck";
inline constexpr const char* kKplus = "m_bKplusCheck";
inline constexpr const char* kHminus = "m_bHminusCheck";
inline constexpr const char* kClminus = "m_bClminusCheck";
inline constexpr const char* kOtherCheck = "m_bOtherCheck";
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

inline constexpr const char* kPrintSection = "Spectrum Globals";

// The spectrum text font as stored; a face name beyond its buffer is cut.
::LogFont ReadSpectrumFont(const CProfile& profile);

// The list printing options, read once when the main dialog opens.
quorvel::SpectrumGlobals ReadListPrintSettings(const CProfile& profile);

} // namespace settings

} // namespace quorvel
