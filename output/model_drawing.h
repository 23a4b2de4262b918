#pragma once

#include "chem/result_table.h"
#include "output/drawing_layout.h"
#include "output/gdi_canvas.h"
#include "output/measured_overlay.h"
#include "output/profile_trace.h"
#include "output/spectrum_style.h"

#include <QFont>
#include <QPainter>
#include <QSize>

#include <span>
#include <string>

namespace quorvel {

// What the printed and copied spectrum reads from the dialog.
struct ModelDrawing {
    const CResultTable* rows = nullptr; // m_listResults, in display order
    std::string typedFormula;           // m_strTypedFormula
    std::string formula;                // m_strFormula
    SpectrumStyle style;
    int spectrumLeft = 0;                      // m_rcSpectrum left; the page lays its peaks out from its own axis
    bool rescaled = false;                     // the wheel has rescaled an intensity: the page says so
    const MeasuredOverlay* measured = nullptr; // drawn with the peaks when given
    std::span<const ProfileTrace> traces = {}; // a profile run's curves, drawn under the peaks
    std::string caption = {};                  // a fine or profile run's mode and table; empty for unit
};

// The font the picture starts with, where a device has a default font of its
// own: Liberation Sans (metric twin of Arial) at 10 points for dpiY.
QFont DefaultDeviceFont(int dpiY);

// m_pPrintFont: the spectrum font with its height read as points at dpiY and
// its character width grown in the same proportion, so the letters keep their
// on-screen shape.
QFont CreatePrintFont(const LogFont& logFont, int dpiY);

// The spectrum laid out over a whole page of page.width() x page.height()
// device pixels at dpiY dots per inch: the two model text lines, axes and
// scales, one line per row and the labels of 100 % peaks. Draws nothing when
// there are no rows. Pen widths grow from the screen's resolution to dpiY.
// Leaves the page's scales in scales, and where each part went in record.
// The intensity axis stands left of every peak; labels and tick labels stay
// whole on the page, apart, and clear of the peak lines (a label that finds
// no free line is left out). A rescaled model says so at the top right.
// A measured overlay is drawn in grey behind the peaks with each ion's score
// above its base peak, or mirrored: the axes and peaks keep to the page's
// upper three fifths and the measured sticks hang below the m/z labels (on a
// page too low for that, behind the peaks).
// Profile traces are lines between the axes, under the peaks; labels keep
// off them as off the peak lines. A caption is drawn in the title font at
// the right of the formula's line (else the title's, else the top line),
// clear of the titles and the rescaled note; left out where none is free.
void DrawModel(QPainter& painter, QSize page, int dpiY, const ModelDrawing& model, SpectrumScales& scales,
               DrawingLayout* record = nullptr);
void DrawModel(CGdiCanvas& canvas, QSize page, int dpiY, const ModelDrawing& model, SpectrumScales& scales,
               DrawingLayout* record = nullptr);

} // namespace quorvel
