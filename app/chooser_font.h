#pragma once

#include "output/font_description.h"

#include <QFont>

namespace quorvel {

// The font the font chooser opens with: the stored description with its height
// read as pixels whatever its sign, as the chooser has always opened.
QFont ChooserStartFont(const LogFont& stored);

// The fields of a font chosen in the font chooser (height as a negative character
// height at the given vertical resolution), and its size in tenths of a point.
LogFont LogFontFromFont(const QFont& font, int dotsPerInchY);
int PointSizeTenths(const QFont& font);

} // namespace quorvel
