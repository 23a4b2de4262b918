#include "app/log_font.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <cstdlib>

std::string CutFaceName(const std::string& face, std::size_t maxBytes)
{
    if (face.size() <= maxBytes)
        return face;
    std::size_t end = maxBytes;
    // The first byte dropped continues a character: drop that character's start as well.
    for (int back = 0; back < 3 && end > 0 && (static_cast<unsigned char>(face[end]) & 0xC0) == 0x80; ++back)
        --end;
    if (end < maxBytes && (static_cast<unsigned char>(face[end]) & 0xC0) != 0xC0)
        end = maxBytes; // not UTF-8 after all: a plain byte cut
    return face.substr(0, end);
}

QColor ColorFromRef(ColorRef ref)
{
    return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                  static_cast<int>((ref >> 16) & 0xFF));
}

ColorRef RefFromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return static_cast<ColorRef>(rgb.red()) | (static_cast<ColorRef>(rgb.green()) << 8) |
           (static_cast<ColorRef>(rgb.blue()) << 16);
}

QFont FontFromLogFont(const LogFont& logFont)
{
    QFont font(QString::fromUtf8(logFont.lfFaceName.c_str()));
    // Any int may come from the settings file; beyond this no text is readable anyway.
    constexpr long long kMaxHeight = 2000;
    const int height = static_cast<int>(std::min(std::llabs(static_cast<long long>(logFont.lfHeight)), kMaxHeight));
    if (height > 0)
        font.setPixelSize(height);
    // Windows weights run 1..1000 on the same scale as Qt 6 weights; 0 means normal.
    const int weight = logFont.lfWeight > 0 ? std::clamp(logFont.lfWeight, 1, 1000) : 400;
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic((logFont.lfItalic & 0xFF) != 0);
    if (logFont.lfWidth > 0) {
        const qreal natural = QFontMetricsF(font).averageCharWidth();
        if (natural > 0)
            font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * logFont.lfWidth / natural)), 1, 4000));
    }
    return font;
}

LogFont LogFontFromFont(const QFont& font, int dotsPerInchY)
{
    LogFont lf;
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / dotsPerInchY;
    lf.lfHeight = -static_cast<int>(std::lround(points * dotsPerInchY / 72.0));
    lf.lfWidth = 0;
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfFaceName = CutFaceName(font.family().toStdString(), LogFont::kFaceNameMax);
    return lf;
}

int PointSizeTenths(const QFont& font)
{
    return static_cast<int>(std::lround(font.pointSizeF() * 10.0));
}
