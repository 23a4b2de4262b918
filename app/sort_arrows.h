#pragma once

#include <QImage>
#include <QPalette>

namespace quorvel {

// The 9 x 9 header arrows, with their greys mapped to the palette's 3D colours
// (shadow grey to Dark, face grey to Button); white stays white.
QImage SortArrowImage(bool ascending, const QPalette& palette);

} // namespace quorvel
