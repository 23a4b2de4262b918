#pragma once

#include "chem/result_table.h"
#include "output/drawing_layout.h"
#include "output/gdi_canvas.h"
#include "output/mass_axis.h"
#include "output/measured_drawing.h"
#include "output/profile_trace.h"
#include "output/spectrum_style.h"

#include <QPainter>

#include <span>
#include <string>
#include <vector>

namespace quorvel {

// The on-screen stick spectrum, drawn from the rows in list order inside
// rcSpectrum (client pixels): axes, ticks and labels, one line per row in
// its class's pen, and the mass and adduct labels of every 100 % peak.
// The mass axis spans the smallest to the largest m/z of the rows, in any row
// order, with a tick at every whole m/z (thinned out past 100 and 200 of them).
// The axes stand in from the frame far enough for the label font
// (ScreenInsetsFor), so every tick label drawn is whole, and none covers another.
// Call from the dialog's paintEvent on a painter of the dialog. Writes
// scales (m_dScaleY is 0 when there are no rows; m_dScaleX is kept then,
// and set to 0 when the masses give no usable range) and gives back the axis
// the mouse reads from; what went where goes to record when given.
// A zoom in focus lays the mass axis out over exactly its window, with ticks
// every 1, 2 or 5 x 10^k m/z (TickStepFor) labelled with the decimals they
// need, and leaves out the peaks beyond the axis; marked rows' peaks are
// drawn again on top, wider, in focus.markColor.
// A measured overlay is drawn in grey behind the peaks, or mirrored in the
// frame's lower part below the m/z labels (the axes then keep to the upper
// part), with each ion's score above its base peak; the scores drawn go to scores.
// A profile run's traces are drawn under the peaks, inside the axes, and
// labels keep off them. A fine or profile run's caption goes last, in the
// label font, at the first place clear of every label, line and curve (and of
// the dialog's note while rows are rescaled), from the top line down and from
// the intensity axis rightwards; left out where none is free.
ScreenAxis PaintSpectrum(QPainter& painter, const SpectrumRect& rcSpectrum, const CResultTable& rows,
                         const SpectrumStyle& style, SpectrumScales& scales, const SpectrumFocus& focus = {},
                         const MeasuredOverlay* overlay = nullptr, std::vector<ScoreLabel>* scores = nullptr,
                         DrawingLayout* record = nullptr, std::span<const ProfileTrace> traces = {},
                         const std::string& caption = {});
ScreenAxis PaintSpectrum(CGdiCanvas& canvas, const SpectrumRect& rcSpectrum, const CResultTable& rows,
                         const SpectrumStyle& style, SpectrumScales& scales, const SpectrumFocus& focus = {},
                         const MeasuredOverlay* overlay = nullptr, std::vector<ScoreLabel>* scores = nullptr,
                         DrawingLayout* record = nullptr, std::span<const ProfileTrace> traces = {},
                         const std::string& caption = {});

} // namespace quorvel
