#pragma once

#include "chem/number_text.h"
#include "output/font_description.h"
#include "output/list_printer.h"
#include "output/spectrum_style.h"

#include <string>

namespace quorvel {

// The settings file's names for what the spectrum and the list printer read,
// verbatim (spaces included), and the reads themselves. A Profile is any
// reader with the settings file library's GetProfileInt and GetProfileString,
// so that the desktop program and the render program read alike while this
// layer stays free of the file.
namespace settings {

inline constexpr const char* kSection = "QUORVEL";
inline constexpr const char* kLineThickness = "LineThickness";
inline constexpr const char* kFontFace = "Font Face";
inline constexpr const char* kFontHeight = "Font height";
inline constexpr const char* kFontWidth = "Font width";
inline constexpr const char* kFontWeight = "Font weight";
inline constexpr const char* kFontItalic = "Font Italic";
inline constexpr const char* kFontColor = "Font color";
inline constexpr const char* kFontPointSize = "Font pointsize";

inline constexpr const char* kPrintSection = "Spectrum Globals";
inline constexpr std::size_t kPrintFaceMax = 254; // characters, terminator excluded
inline constexpr const char* kDefaultFace = "Times New Roman";

// The spectrum text font as stored; a face name beyond its buffer is cut.
template <class Profile> LogFont ReadSpectrumFont(const Profile& profile)
{
    const LogFont defaults;
    LogFont lf;
    lf.lfFaceName = CutFaceName(profile.GetProfileString(kSection, kFontFace, kDefaultFace), LogFont::kFaceNameMax);
    lf.lfHeight = profile.GetProfileInt(kSection, kFontHeight, defaults.lfHeight);
    lf.lfWidth = profile.GetProfileInt(kSection, kFontWidth, defaults.lfWidth);
    lf.lfWeight = profile.GetProfileInt(kSection, kFontWeight, defaults.lfWeight);
    lf.lfItalic = profile.GetProfileInt(kSection, kFontItalic, 0) & 0xFF;
    return lf;
}

// The list printing options, read once when the main dialog opens.
template <class Profile> SpectrumGlobals ReadListPrintSettings(const Profile& profile)
{
    const auto face = [&profile](const char* name) {
        return CutFaceName(profile.GetProfileString(kPrintSection, name, kDefaultFace), kPrintFaceMax);
    };
    const SpectrumGlobals d;
    SpectrumGlobals s;
    s.CheckRC = profile.GetProfileInt(kPrintSection, "CheckRC", d.CheckRC);
    s.CheckTC = profile.GetProfileInt(kPrintSection, "CheckTC", d.CheckTC);
    s.CheckCS = profile.GetProfileInt(kPrintSection, "CheckCS", d.CheckCS);
    s.CheckLS = profile.GetProfileInt(kPrintSection, "CheckLS", d.CheckLS);
    s.CheckPH = profile.GetProfileInt(kPrintSection, "CheckPH", d.CheckPH);
    s.HeaderFontFace = face("MIHeader Font Face");
    s.HeaderFontPointsize = profile.GetProfileInt(kPrintSection, "MIHeader Font pointsize", d.HeaderFontPointsize);
    s.FooterFontFace = face("MIFooter Font Face");
    s.FooterFontPointsize = profile.GetProfileInt(kPrintSection, "MIFooter Font pointsize", d.FooterFontPointsize);
    s.ListFontFace = face("MIList Font Face");
    s.ListFontPointsize = profile.GetProfileInt(kPrintSection, "MIList Font pointsize", d.ListFontPointsize);
    s.CheckPL = profile.GetProfileInt(kPrintSection, "CheckPL", d.CheckPL);
    s.CheckPHR = profile.GetProfileInt(kPrintSection, "CheckPHR", d.CheckPHR);
    s.CheckPFR = profile.GetProfileInt(kPrintSection, "CheckPFR", d.CheckPFR);
    return s;
}

// The peak and axis pen colours, as CreateIonPens reads them.
template <class Profile> IonColors ReadIonPenColors(const Profile& profile)
{
    IonColors colors = {};
    for (int ion = kIon0; ion <= kIon4; ++ion) {
        const int color = profile.GetProfileInt(kSection, IonProfileName(ion), static_cast<int>(IonPenDefault(ion)));
        colors[static_cast<std::size_t>(ion)] = static_cast<ColorRef>(color);
    }
    return colors;
}

// m_nLineThickness as the main dialog reads it at start.
template <class Profile> int ReadLineThickness(const Profile& profile)
{
    return AtoI(profile.GetProfileString(kSection, kLineThickness, "2"));
}

// Everything a spectrum drawing takes from the settings, as the main dialog
// holds it after start; the label colours are read from the profile at each
// call, so the profile must outlive the style.
template <class Profile> SpectrumStyle ReadSpectrumStyle(const Profile& profile)
{
    SpectrumStyle style;
    style.logFont = ReadSpectrumFont(profile);
    style.fontColor = static_cast<ColorRef>(profile.GetProfileInt(kSection, kFontColor, 0));
    style.penColors = ReadIonPenColors(profile);
    style.lineThickness = ReadLineThickness(profile);
    style.labelColor = [&profile](int ion) {
        return static_cast<ColorRef>(
            profile.GetProfileInt(kSection, IonProfileName(ion), static_cast<int>(IonLabelDefault(ion))));
    };
    return style;
}

} // namespace settings

} // namespace quorvel
