#pragma once

#include "chem/number_text.h"
#include "chem/result_table.h"
#include "output/gdi_canvas.h"
#include "output/spectrum_style.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quorvel {

// Where a peak stands: its x and the y of its top, in device pixels.
template <typename Coord> struct PeakPlace {
    Coord x;
    Coord top;
};

// What differs between the screen and the page around the peaks.
struct PeakLayout {
    int baseline = 0;             // y of the mass axis, where every peak starts
    int massLabelGap = 0;         // the mass label's top lies this far above the peak's top
    bool stopAtEmptyMass = false; // the page ends its peaks at the first row without a mass
    SpectrumRect labelArea;       // labels stay inside it, and above the baseline
};

// Where labels already stand, so that a new one neither covers them nor
// leaves the drawing.
class LabelPlaces {
public:
    LabelPlaces(const SpectrumRect& area, int bottom) : area(area), bottom(bottom) {}

    // The box moved inside the area horizontally, then down a line at a time
    // (its own height) until it covers no label placed before; false when no
    // such line is left above the bottom. The box found is taken.
    bool Place(QRect& box)
    {
        box.moveLeft(std::max(std::min(box.left(), area.right - box.width()), area.left));
        while (box.bottom() < bottom) {
            const bool covers =
                std::any_of(taken.begin(), taken.end(), [&box](const QRect& other) { return other.intersects(box); });
            if (!covers) {
                taken.push_back(box);
                return true;
            }
            box.translate(0, std::max(box.height(), 1));
        }
        return false;
    }

private:
    SpectrumRect area;
    int bottom;
    std::vector<QRect> taken;
};

// Mass and adduct labels start this far right of the peak.
inline constexpr double kAdductLabelOffset = 2.0;

// One line per row in its class's pen, and the mass and adduct labels of
// every 100 % peak; an adduct label that would run into the previous one
// goes one line lower, and any label that would still cover another goes
// down to the next free line (left out when none is left above the
// baseline). Labels are kept inside layout.labelArea. place(m, intensity) gives a row's position; Coord is
// the type the device's rules compute it in (the screen double, the page
// float), and the labels are placed in that type too. A row placed at a
// value that is not finite is left out.
template <typename Coord, typename Place>
void DrawPeaks(CGdiCanvas& canvas, const CResultTable& rows, const SpectrumStyle& style, const PeakLayout& layout,
               Place place)
{
    const int n = rows.GetItemCount();
    int adductEnd = 0;
    LabelPlaces places(layout.labelArea, layout.baseline);
    for (int r = 0; r < n; ++r) {
        if (layout.stopAtEmptyMass && rows.ItemText(r, 1).empty()) {
            break;
        }
        const std::string& adduct = rows.ItemText(r, 0);
        const IonClass ion = IonClassOf(adduct);
        canvas.SelectPen(MakePen(style.penColors[ion], style.lineThickness));
        canvas.SetTextColor(ToQColor(style.LabelColor(ion)));

        const double m = rows.Mz(r);
        const double intensity = rows.Intensity(r);
        const PeakPlace<Coord> at = place(m, intensity);
        int x = 0;
        int top = 0;
        if (!ToPixel(at.x, x) || !ToPixel(at.top, top)) {
            continue;
        }
        canvas.MoveTo(x, layout.baseline);
        canvas.LineTo(x, top);
        if (intensity != 100.0) {
            continue;
        }
        int pixel = 0;
        ToPixel(at.top - layout.massLabelGap, pixel);
        const std::string mass = FormatFixed(m, 4, 4);
        const QSize massExtent = canvas.GetTextExtent(mass);
        // Centred at x as the canvas centres it.
        QRect massBox(x - massExtent.width() / 2, pixel, std::max(massExtent.width(), 1), massExtent.height());
        if (places.Place(massBox)) {
            canvas.TextOut(massBox.left() + massExtent.width() / 2, massBox.top(), mass);
        }
        const QSize extent = canvas.GetTextExtent(adduct);
        canvas.SetTextAlign(CGdiCanvas::kLeftTop);
        int labelX = 0;
        ToPixel(at.x + kAdductLabelOffset, labelX);
        const Coord labelTop = static_cast<Coord>(adductEnd + 1) < at.x ? at.top : at.top + extent.height();
        ToPixel(labelTop, pixel);
        QRect adductBox(labelX, pixel, std::max(extent.width(), 1), extent.height());
        if (places.Place(adductBox)) {
            canvas.TextOut(adductBox.left(), adductBox.top(), adduct);
        }
        canvas.SetTextAlign(CGdiCanvas::kCenterTop);
        ToPixel(extent.width() + at.x, adductEnd);
    }
}

} // namespace quorvel
