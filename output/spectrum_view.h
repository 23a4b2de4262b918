#pragma once

#include "chem/result_table.h"
#include "output/gdi_canvas.h"
#include "output/mass_axis.h"
#include "output/profile_trace.h"
#include "output/spectrum_style.h"

#include <QPainter>

namespace quorvel {

// The on-screen stick spectrum, drawn from the rows in list order inside
// rcSpectrum (client pixels): axes, ticks and labels, one line per row in
// its class's pen, and the mass and adduct labels of every 100 % peak.
// The mass axis spans the smallest to the largest m/z of the rows, in any row
// order. Call from the dialog's paintEvent on a painter of the dialog. Writes
// scales (m_dScaleY is 0 when there are no rows; m_dScaleX is kept then,
// and set to 0 when the masses give no usable range).
// A zoom in focus lays the axis out for its range by the same rules and
// leaves out the peaks beyond the axis; marked rows' peaks are drawn again on
// top, wider, in focus.markColor. A profile run's traces are drawn under the
// peaks, inside the axes.
void PaintSpectrum(QPainter& painter, const SpectrumRect& rcSpectrum, const CResultTable& rows,
                   const SpectrumStyle& style, SpectrumScales& scales, const SpectrumFocus& focus = {},
                   std::span<const ProfileTrace> traces = {});
void PaintSpectrum(CGdiCanvas& canvas, const SpectrumRect& rcSpectrum, const CResultTable& rows,
                   const SpectrumStyle& style, SpectrumScales& scales, const SpectrumFocus& focus = {},
                   std::span<const ProfileTrace> traces = {});

} // namespace quorvel
