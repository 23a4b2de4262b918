#pragma once

#include <QColor>
#include <QFont>

#include <cstdint>
#include <string>

// At file scope: quorvel::LogFont of the output library is another type with
// other defaults.

// The font fields that the settings store, named and valued as Windows names them.
struct LogFont {
    static constexpr std::size_t kFaceNameMax = 31; // characters, terminator excluded

    int lfHeight = 0; // > 0: cell height in pixels; < 0: character height in pixels
    int lfWidth = 0;  // average character width in pixels; 0: the face's own
    int lfWeight = 400;
    int lfItalic = 0;
    std::string lfFaceName;
};

// At most maxBytes of a face name, never ending inside a UTF-8 character.
std::string CutFaceName(const std::string& face, std::size_t maxBytes);

// A colour as the settings store it: 0x00BBGGRR, red in the low byte.
using ColorRef = std::uint32_t;

QColor ColorFromRef(ColorRef ref);
ColorRef RefFromColor(const QColor& color);

// The font that a Windows font mapper would give for these fields, as near as Qt allows.
QFont FontFromLogFont(const LogFont& logFont);

// The fields of a font chosen in a font chooser (height as a negative character
// height at the given vertical resolution), and its size in tenths of a point.
LogFont LogFontFromFont(const QFont& font, int dotsPerInchY);
int PointSizeTenths(const QFont& font);
