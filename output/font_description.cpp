/*
 * Turns the colour and font description values that the program stores into Qt colours and fonts.
 * This covers packing ColorRef values, cutting face names to a byte limit without splitting a
 * UTF-8 character, a rounded integer multiply-divide, and building QFonts sized from either a cell
 * height or a character height. A cell height becomes a pixel size by measuring the face at 100
 * pixels and dividing by the ratio of its cell height to that size.
 */
#include "output/font_description.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace quorvel {
namespace {

constexpr int kReferencePixels = 100;
constexpr int kDefaultCharacterHeight = 16;
constexpr int kMaxPixelSize = 1 << 20;
// In UTF-8 the top two bits of a byte mark it: 10 is a continuation byte, 11 the lead byte of a
// multi-byte character.
constexpr unsigned kUtf8TopBits = 0xC0;
constexpr unsigned kUtf8Continuation = 0x80; // top bits of a byte that continues a character
constexpr unsigned kUtf8Start = 0xC0;        // top bits of a byte that starts a multi-byte character
constexpr int kMaxContinuationBytes = 3;

unsigned TopBits(char byte)
{
    return static_cast<unsigned char>(byte) & kUtf8TopBits;
}

QFont FaceFont(const std::string& face)
{
    QFont font(QString::fromUtf8(face.c_str()));
    font.setStyleStrategy(QFont::PreferMatch);
    return font;
}

// Cell height of the face per pixel of character height.
double CellRatio(const QFont& face)
{
    // For example, a face whose metrics give a height of 115 at 100 pixels has ratio 1.15, so a
    // cell height of 23 asks for 20 pixels.
    QFont probe(face);
    probe.setPixelSize(kReferencePixels);
    const double height = QFontMetricsF(probe).height();
    // A face with no measurable height falls back to ratio 1, so callers never divide by zero.
    return height > 0.0 ? height / kReferencePixels : 1.0;
}

int ClampPixels(double pixels)
{
    // NaN and infinity give 1. Other values are rounded and kept within 1 to 2^20, so 0.4 still
    // gives 1 pixel.
    if (!std::isfinite(pixels)) {
        return 1;
    }
    return static_cast<int>(std::clamp(std::lround(pixels), 1L, static_cast<long>(kMaxPixelSize)));
}

} // namespace

ColorRef ToColorRef(const QColor& color)
{
    // toRgb converts colours given in other specs, so red, green and blue are valid. Red 0x12,
    // green 0x34 and blue 0x56 pack to 0x563412.
    const QColor rgb = color.toRgb();
    return static_cast<ColorRef>(rgb.red()) | (static_cast<ColorRef>(rgb.green()) << 8) |
           (static_cast<ColorRef>(rgb.blue()) << 16);
}

std::string CutFaceName(const std::string& face, std::size_t maxBytes)
{
    if (face.size() <= maxBytes) {
        return face;
    }
    // For example, "abé" (bytes a, b, 0xC3, 0xA9) with maxBytes 3 finds face[3] = 0xA9 as a
    // continuation byte and steps back to 2, where 0xC3 starts the character, so the result is
    // "ab".
    std::size_t end = maxBytes;
    // The first byte dropped continues a character: drop that character's start as well.
    for (int back = 0; back < kMaxContinuationBytes && end > 0 && TopBits(face[end]) == kUtf8Continuation; ++back) {
        --end;
    }
    // If stepping back did not land on a lead byte, the bytes are not UTF-8 and the cut falls back
    // to maxBytes.
    if (end < maxBytes && TopBits(face[end]) != kUtf8Start) {
        end = maxBytes; // not UTF-8 after all: a plain byte cut
    }
    return face.substr(0, end);
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0) {
        return -1;
    }
    // The product of two ints always fits in 64 bits. Adding half the divisor rounds half away
    // from zero: MulDiv(5, 1, 2) gives (5 + 1) / 2 = 3, and MulDiv(-5, 1, 2) gives -3.
    const long long product = static_cast<long long>(number) * numerator;
    const long long magnitude = (std::llabs(product) + std::llabs(denominator) / 2) / std::llabs(denominator);
    const long long result = ((product < 0) != (denominator < 0)) ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
        return -1;
    }
    return static_cast<int>(result);
}

QFont FontForCellHeight(const std::string& face, int cellHeight)
{
    QFont font = FaceFont(face);
    font.setPixelSize(ClampPixels(cellHeight / CellRatio(font)));
    return font;
}

QFont CreateFontIndirect(const LogFont& logFont)
{
    QFont font = FaceFont(logFont.lfFaceName);
    // A positive height is a cell height and goes through the face's ratio. A negative height is
    // the character height itself. Zero takes 16 pixels.
    if (logFont.lfHeight > 0) {
        font.setPixelSize(ClampPixels(logFont.lfHeight / CellRatio(font)));
    } else if (logFont.lfHeight < 0) {
        font.setPixelSize(ClampPixels(-static_cast<double>(logFont.lfHeight)));
    } else {
        font.setPixelSize(kDefaultCharacterHeight);
    }
    if (logFont.lfWeight > 0) {
        // A weight of 0 or less leaves the face's default weight. Other weights are kept within 1
        // to 1000 before the cast.
        font.setWeight(static_cast<QFont::Weight>(std::clamp(logFont.lfWeight, 1, 1000)));
    }
    // Only the low byte counts, so lfItalic 256 is not italic.
    font.setItalic((logFont.lfItalic & 0xFF) != 0);
    if (logFont.lfWidth > 0) {
        // The stretch is the wanted average width as a percentage of the face's average at its
        // current stretch. lfWidth 12 on a face that averages 8 pixels gives 150, kept within 1 to
        // 4000.
        const double average = QFontMetricsF(font).averageCharWidth();
        if (average > 0.0) {
            const long stretch = std::lround(100.0 * logFont.lfWidth / average);
            font.setStretch(static_cast<int>(std::clamp(stretch, 1L, 4000L)));
        }
    }
    return font;
}

} // namespace quorvel
