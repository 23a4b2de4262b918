#pragma once

#include "chem/result_table.h"
#include "output/mass_range.h"
#include "output/spectrum_style.h"

#include <optional>

namespace quorvel {

// The mouse wheel over the spectrum: rescales the intensity cells of the rows
// right of the pointer's m/z, by 1/1.1 for a delta above 0 (turned away from
// the user) and by 1.1 below 0, where a value that would pass 100 ends the
// pass. A row with the same adduct label as the last row left of the pointer
// is left alone. pointerX is in client pixels; delta is
// QWheelEvent::angleDelta().y(). The rows keep their calculated intensities
// (CResultTable::ResetScaling). Call once per wheel event, then repaint.
// Changes nothing for a delta of 0 (a sideways scroll), with no rows, or
// before a drawing has left a usable m_dScaleX. True when it ran a pass.
// zoom: the range the drawing showed, whose start the pointer's m/z counts from.
bool RescaleOnWheel(CResultTable& rows, int pointerX, int delta, const SpectrumRect& rcSpectrum,
                    const SpectrumScales& scales, const std::optional<MassRange>& zoom = std::nullopt);

} // namespace quorvel
