/*
 * Reads the spectrum font and the list printer's settings from the settings file into the types
 * the output code uses. Each value has its own default for when it is absent. Face names are cut
 * to a maximum length before use: the spectrum face to LogFont's limit, and the print faces to
 * kPrintFaceMax.
 */
#include "app/settings.h"

namespace quorvel {

namespace settings {

namespace {

constexpr std::size_t kPrintFaceMax = 254; // characters, terminator excluded

std::string PrintFace(const CProfile& profile, const char* name)
{
    // All three print faces default to Times New Roman and share one length limit.
    return quorvel::CutFaceName(profile.GetProfileString(kPrintSection, name, "Times New Roman"), kPrintFaceMax);
}

} // namespace

quorvel::LogFont ReadSpectrumFont(const CProfile& profile)
{
    quorvel::LogFont lf;
    lf.lfFaceName = quorvel::CutFaceName(profile.GetProfileString(kSection, kFontFace, "Times New Roman"),
                                         quorvel::LogFont::kFaceNameMax);
    lf.lfHeight = profile.GetProfileInt(kSection, kFontHeight, 10);
    lf.lfWidth = profile.GetProfileInt(kSection, kFontWidth, 10);
    lf.lfWeight = profile.GetProfileInt(kSection, kFontWeight, 200);
    // Only the low byte of the stored value is kept, so 1 reads as 1 and 256 reads as 0.
    lf.lfItalic = profile.GetProfileInt(kSection, kFontItalic, 0) & 0xFF;
    return lf;
}

quorvel::SpectrumGlobals ReadListPrintSettings(const CProfile& profile)
{
    quorvel::SpectrumGlobals s;
    // The print names are given inline, spaces included. Of the check boxes, only TC, CS and PH
    // default to on.
    s.CheckRC = profile.GetProfileInt(kPrintSection, "CheckRC", 0);
    s.CheckTC = profile.GetProfileInt(kPrintSection, "CheckTC", 1);
    s.CheckCS = profile.GetProfileInt(kPrintSection, "CheckCS", 1);
    s.CheckLS = profile.GetProfileInt(kPrintSection, "CheckLS", 0);
    s.CheckPH = profile.GetProfileInt(kPrintSection, "CheckPH", 1);
    s.HeaderFontFace = PrintFace(profile, "MIHeader Font Face");
    s.HeaderFontPointsize = profile.GetProfileInt(kPrintSection, "MIHeader Font pointsize", 12);
    s.FooterFontFace = PrintFace(profile, "MIFooter Font Face");
    s.FooterFontPointsize = profile.GetProfileInt(kPrintSection, "MIFooter Font pointsize", 10);
    s.ListFontFace = PrintFace(profile, "MIList Font Face");
    s.ListFontPointsize = profile.GetProfileInt(kPrintSection, "MIList Font pointsize", 10);
    s.CheckPL = profile.GetProfileInt(kPrintSection, "CheckPL", 0);
    s.CheckPHR = profile.GetProfileInt(kPrintSection, "CheckPHR", 0);
    s.CheckPFR = profile.GetProfileInt(kPrintSection, "CheckPFR", 0);
    return s;
}

} // namespace settings

} // namespace quorvel
