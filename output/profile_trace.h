#pragma once

#include "chem/profile_spectrum.h"
#include "chem/result_table.h"
#include "output/gdi_canvas.h"
#include "output/spectrum_style.h"

#include <QPolygon>

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quorvel {

// One ion's sampled profile as a spectrum draws it: the adduct label of its
// rows ("C254H377N65O75S6+(H+)5") and its curve, the highest point 100.
struct ProfileTrace {
    std::string label;
    std::vector<ProfilePoint> points;
};

// Where traces may go, in device pixels: x from left to right, intensity 0
// at baseline, each percent scaleY pixels higher, nothing above top.
struct TraceFrame {
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double baseline = 0.0;
    double scaleY = 0.0;
};

// Each trace as a line in its class's pen, x from xOfMass(m/z), cut to the
// frame. A trace follows the wheel: it is drawn as high as the tallest of its
// rows now stands (100 as calculated; 50 after rescaling halves the ion).
// Samples that fall on one pixel column are drawn as that column's first,
// lowest, highest and last, so a long curve costs a few lines per column.
// Gives each drawn line's points, in device pixels, for labels to keep off.
std::vector<QPolygon> DrawProfileTraces(CGdiCanvas& canvas, std::span<const ProfileTrace> traces,
                                        const CResultTable& rows, const SpectrumStyle& style, const TraceFrame& frame,
                                        const std::function<double(double mz)>& xOfMass);

} // namespace quorvel
