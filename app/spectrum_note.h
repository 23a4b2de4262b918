#pragma once

#include "output/spectrum_style.h"

class QPainter;
class QPalette;
class QString;

namespace quorvel {

// A short text in the middle of the spectrum area, wrapped to its width, on a
// box of the background: why a fine or profile run shows no peaks.
void PaintSpectrumNote(QPainter& painter, const SpectrumRect& rc, const QPalette& palette, const QString& note);

} // namespace quorvel
