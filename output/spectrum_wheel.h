#pragma once

#include "chem/result_table.h"
#include "output/mass_axis.h"

namespace quorvel {

// The mouse wheel over the spectrum: rescales the intensity cells of the rows
// right of the pointer's m/z, by 1/1.1 for a delta above 0 (turned away from
// the user) and by 1.1 below 0, where a value that would pass 100 ends the
// pass. A row with the same adduct label as the last row left of the pointer
// is left alone. pointerX is in client pixels, read on the axis the latest
// screen drawing left; delta is QWheelEvent::angleDelta().y(). The rows keep their calculated intensities
// (CResultTable::ResetScaling). Call once per wheel event, then repaint.
// Changes nothing for a delta of 0 (a sideways scroll), with no rows, or
// before a drawing has left a usable scale. True when it ran a pass.
bool RescaleOnWheel(CResultTable& rows, int pointerX, int delta, const ScreenAxis& axis);

} // namespace quorvel
