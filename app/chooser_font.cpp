#include "app/chooser_font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quorvel {
namespace {

// Any int may come from the settings file; beyond this no text is readable anyway.
constexpr long long kMaxStartPixels = 2000;
// A stored height of 0 opens at the size of a font given only its face.
constexpr int kUnsizedPoints = 12;
constexpr double kPointsPerInch = 72.0;
constexpr double kTenthsPerPoint = 10.0;

} // namespace

QFont ChooserStartFont(const LogFont& stored)
{
    LogFont characterHeight = stored;
    characterHeight.lfHeight =
        -static_cast<int>(std::min(std::llabs(static_cast<long long>(stored.lfHeight)), kMaxStartPixels));
    QFont font = CreateFontIndirect(characterHeight);
    if (stored.lfHeight == 0) {
        font.setPointSize(kUnsizedPoints);
    }
    return font;
}

LogFont LogFontFromFont(const QFont& font, int dotsPerInchY)
{
    LogFont lf;
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * kPointsPerInch / dotsPerInchY;
    lf.lfHeight = -static_cast<int>(std::lround(points * dotsPerInchY / kPointsPerInch));
    lf.lfWidth = 0;
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfFaceName = CutFaceName(font.family().toStdString(), LogFont::kFaceNameMax);
    return lf;
}

int PointSizeTenths(const QFont& font)
{
    return static_cast<int>(std::lround(font.pointSizeF() * kTenthsPerPoint));
}

} // namespace quorvel
