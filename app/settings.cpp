#include "settings.h"

namespace settings {

namespace {

constexpr std::size_t kPrintFaceMax = 254; // characters, terminator excluded

std::string PrintFace(const CProfile& profile, const char* name)
{
    return CutFaceName(profile.GetProfileString(kPrintSection, name, "Times New Roman"), kPrintFaceMax);
}

} // namespace

LogFont ReadSpectrumFont(const CProfile& profile)
{
    LogFont lf;
    lf.lfFaceName =
        CutFaceName(profile.GetProfileString(kSection, kFontFace, "Times New Roman"), LogFont::kFaceNameMax);
    lf.lfHeight = profile.GetProfileInt(kSection, kFontHeight, 10);
    lf.lfWidth = profile.GetProfileInt(kSection, kFontWidth, 10);
    lf.lfWeight = profile.GetProfileInt(kSection, kFontWeight, 200);
    lf.lfItalic = profile.GetProfileInt(kSection, kFontItalic, 0) & 0xFF;
    return lf;
}

ListPrintSettings ReadListPrintSettings(const CProfile& profile)
{
    ListPrintSettings s;
    s.bResizeColumns = profile.GetProfileInt(kPrintSection, "CheckRC", 0);
    s.bTruncateColumns = profile.GetProfileInt(kPrintSection, "CheckTC", 1);
    s.bColumnLines = profile.GetProfileInt(kPrintSection, "CheckCS", 1);
    s.bRowLines = profile.GetProfileInt(kPrintSection, "CheckLS", 0);
    s.bPrintHeader = profile.GetProfileInt(kPrintSection, "CheckPH", 1);
    s.headerFace = PrintFace(profile, "MIHeader Font Face");
    s.headerPointSize = profile.GetProfileInt(kPrintSection, "MIHeader Font pointsize", 12);
    s.footerFace = PrintFace(profile, "MIFooter Font Face");
    s.footerPointSize = profile.GetProfileInt(kPrintSection, "MIFooter Font pointsize", 10);
    s.listFace = PrintFace(profile, "MIList Font Face");
    s.listPointSize = profile.GetProfileInt(kPrintSection, "MIList Font pointsize", 10);
    s.bLandscape = profile.GetProfileInt(kPrintSection, "CheckPL", 0);
    s.bFillHeader = profile.GetProfileInt(kPrintSection, "CheckPHR", 0);
    s.bFillFooter = profile.GetProfileInt(kPrintSection, "CheckPFR", 0);
    return s;
}

} // namespace settings
