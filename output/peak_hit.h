#pragma once

#include "chem/result_table.h"
#include "output/mass_axis.h"

#include <QPoint>

namespace quorvel {

// A peak counts as under the pointer this many pixels either side of its line.
inline constexpr int kPeakHitPixels = 4;

// The row whose peak line, as the latest screen drawing placed it on axis,
// passes within kPeakHitPixels of the point and lies on the shown part of the
// mass axis; the nearest one, the higher on a tie. -1 when none does, or
// before a drawing with rows.
int PeakNear(const CResultTable& rows, QPoint point, const ScreenAxis& axis);

} // namespace quorvel
