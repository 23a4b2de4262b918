#pragma once

#include <QColor>
#include <QFont>

#include <cstdint>
#include <string>

namespace quorvel {

// A colour as the profile stores it: 0x00BBGGRR, red in the low byte.
using ColorRef = std::uint32_t;

inline QColor ToQColor(ColorRef color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

ColorRef ToColorRef(const QColor& color);

// The font description fields that the program stores ("Font Face", "Font height", ...).
struct LogFont {
    static constexpr std::size_t kFaceNameMax = 31; // bytes, terminator excluded

    std::string lfFaceName = "Times New Roman";
    int lfHeight = 10; // > 0: cell height in pixels; < 0: character height; 0: a default size
    int lfWidth = 10;  // average character width in pixels; 0: the face's own
    int lfWeight = 200;
    int lfItalic = 0;
};

// At most maxBytes of a face name, never ending inside a UTF-8 character.
std::string CutFaceName(const std::string& face, std::size_t maxBytes);

// number * numerator / denominator rounded half away from zero; -1 when the
// denominator is 0 or the result does not fit an int.
int MulDiv(int number, int numerator, int denominator);

// The font that the description asks for, sized in device pixels.
QFont CreateFontIndirect(const LogFont& logFont);

// A font of the face whose cell height (ascent + descent) is about cellHeight pixels.
QFont FontForCellHeight(const std::string& face, int cellHeight);

} // namespace quorvel
