#pragma once

#include "chem/number_text.h"
#include "chem/result_table.h"
#include "output/curve_obstacles.h"
#include "output/drawing_layout.h"
#include "output/gdi_canvas.h"
#include "output/spectrum_style.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {

// Where a peak stands: its x and the y of its top, in device pixels.
template <typename Coord> struct PeakPlace {
    Coord x;
    Coord top;
};

// What differs between the screen and the page around the peaks.
struct PeakLayout {
    int baseline = 0;                      // y of the mass axis, where every peak starts
    int massLabelGap = 0;                  // the mass label's top lies this far above the peak's top
    bool stopAtEmptyMass = false;          // the page ends its peaks at the first row without a mass
    SpectrumRect labelArea;                // labels stay inside it, and above the baseline
    DrawingLayout* record = nullptr;       // receives the peak bands and the labels placed
    std::span<const QPolygon> curves = {}; // profile lines drawn before the peaks: labels keep off them
};

// Where labels already stand, so that a new one neither covers them nor a
// peak line nor a profile line nor leaves the drawing.
class LabelPlaces {
public:
    // Peak bands are kept clear by one more pixel each side, room for a
    // marked peak drawn wider.
    LabelPlaces(const SpectrumRect& area, int bottom, std::vector<QRect> peakBands, CurveObstacles curveLines = {})
        : area(area), bottom(bottom), peaks(std::move(peakBands)), curves(std::move(curveLines))
    {
        for (QRect& band : peaks) {
            band.adjust(-1, 0, 1, 0);
        }
    }

    // Greedy: the box moved inside the area horizontally, then to the
    // nearest free line, trying its own line, then a line at a time up to
    // the area's top, then down to the bottom. False (the label is left
    // out) when no line is free. The box found is taken.
    bool Place(QRect& box)
    {
        box.moveLeft(std::max(std::min(box.left(), area.right - box.width()), area.left));
        const int step = std::max(box.height(), 1);
        const int start = box.top();
        for (int top = start; top >= area.top; top -= step) {
            if (TakeIfFree(box, top)) {
                return true;
            }
        }
        for (int top = start + step; top + box.height() <= bottom; top += step) {
            if (TakeIfFree(box, top)) {
                return true;
            }
        }
        return false;
    }

    // Beside a profile curve that leaves no line free above or below: the box
    // moved right a few pixels at a time along its own line, then along each
    // line above, to the first place clear of it, its left edge no further
    // right than lastLeft (it stays by its peak). False without curves.
    bool SlideRight(QRect& box, int lastLeft)
    {
        if (curves.Empty())
            return false;
        const int start = box.top();
        const int from = box.left();
        const int end = std::min(lastLeft, area.right - box.width());
        for (int top = start; top >= area.top; top -= std::max(box.height(), 1)) {
            for (int left = from; left <= end; left += kSlideStep) {
                box.moveLeft(left);
                if (TakeIfFree(box, top))
                    return true;
            }
        }
        return false;
    }

    // The first place inside within, line by line from its top down and left
    // to right a few pixels at a time on each line, where box is free; taken.
    // False when none is.
    bool PlaceFirstFree(QRect& box, const SpectrumRect& within)
    {
        for (int top = within.top; top + box.height() <= bottom; top += std::max(box.height(), 1)) {
            for (int left = within.left; left + box.width() <= within.right; left += kSlideStep) {
                box.moveLeft(left);
                if (TakeIfFree(box, top))
                    return true;
            }
        }
        return false;
    }

    const std::vector<QRect>& Taken() const { return taken; }

    // A box drawn by someone else (a tick label, a score) that later labels keep clear of.
    void Occupy(const QRect& box) { taken.push_back(box); }

private:
    static constexpr int kSlideStep = 4;

    bool TakeIfFree(QRect& box, int top)
    {
        box.moveTop(top);
        if (box.bottom() >= bottom) {
            return false;
        }
        const auto hits = [&box](const QRect& other) { return other.intersects(box); };
        if (std::any_of(taken.begin(), taken.end(), hits) || std::any_of(peaks.begin(), peaks.end(), hits) ||
            curves.Hits(box)) {
            return false;
        }
        taken.push_back(box);
        return true;
    }

    SpectrumRect area;
    int bottom;
    std::vector<QRect> peaks;
    CurveObstacles curves;
    std::vector<QRect> taken;
};

// Mass and adduct labels start this far right of the peak.
inline constexpr double kAdductLabelOffset = 2.0;

// A peak as drawn: its row and the pixels of its line.
struct DrawnPeak {
    int row = 0;
    int x = 0;
    int top = 0;
};

// The band a pen of this width paints for a vertical line from baseline to top.
inline QRect PeakBand(int x, int top, int baseline, int penWidth)
{
    const int width = std::max(penWidth, 1);
    return QRect(QPoint(x - width / 2, std::min(top, baseline)),
                 QPoint(x - width / 2 + width - 1, std::max(top, baseline)));
}

// One line per row in its class's pen; then the mass labels of every 100 %
// peak in row order, then their adduct labels (right of the peak, else left
// of it); beside a profile curve either may also slide right, each placed by
// LabelPlaces clear of every line (layout.curves included) and of the labels
// before it, in the class's label colour in a shade that reads on the
// background. Labels are kept inside layout.labelArea and
// above the baseline. place(m, intensity) gives a row's position; Coord is
// the type the device's rules compute it in (the screen double, the page
// float). A row placed at a value that is not finite is left out. What was
// drawn goes to layout.record when given.
template <typename Coord, typename Place>
void DrawPeaks(CGdiCanvas& canvas, const CResultTable& rows, const SpectrumStyle& style, const PeakLayout& layout,
               Place place)
{
    const int n = rows.GetItemCount();
    std::vector<DrawnPeak> drawn;
    std::vector<QRect> bands;
    for (int r = 0; r < n; ++r) {
        if (layout.stopAtEmptyMass && rows.ItemText(r, 1).empty()) {
            break;
        }
        const IonClass ion = IonClassOf(rows.ItemText(r, 0));
        const PeakPlace<Coord> at = place(rows.Mz(r), rows.Intensity(r));
        DrawnPeak peak{r};
        if (!ToPixel(at.x, peak.x) || !ToPixel(at.top, peak.top)) {
            continue;
        }
        canvas.SelectPen(MakePen(style.penColors[ion], style.lineThickness));
        canvas.MoveTo(peak.x, layout.baseline);
        canvas.LineTo(peak.x, peak.top);
        drawn.push_back(peak);
        bands.push_back(PeakBand(peak.x, peak.top, layout.baseline, style.lineThickness));
    }
    LabelPlaces places(layout.labelArea, layout.baseline, bands, CurveObstacles(layout.curves, style.lineThickness));
    const int penWidth = std::max(style.lineThickness, 1);
    // Every mass label first, then the adduct labels: a long adduct label
    // never takes the line a base peak's mass needs.
    for (const DrawnPeak& peak : drawn) {
        if (rows.Intensity(peak.row) != 100.0) {
            continue;
        }
        canvas.SetTextColor(ToQColor(style.LabelTextColor(IonClassOf(rows.ItemText(peak.row, 0)))));
        const std::string mass = FormatFixed(rows.Mz(peak.row), 4, 4);
        const QSize massExtent = canvas.GetTextExtent(mass);
        // Centred at x as the canvas centres it.
        QRect massBox(peak.x - massExtent.width() / 2, peak.top - layout.massLabelGap, std::max(massExtent.width(), 1),
                      massExtent.height());
        // Beside a curve's apex the label's own line may be taken: it moves
        // right along it, at most to start where an adduct label would.
        const QRect massStart = massBox;
        const int massLastLeft = peak.x + penWidth + static_cast<int>(kAdductLabelOffset);
        if (places.Place(massBox) || places.SlideRight(massBox = massStart, massLastLeft)) {
            canvas.SetTextAlign(CGdiCanvas::kCenterTop);
            canvas.TextOut(massBox.left() + massExtent.width() / 2, massBox.top(), mass);
        }
    }
    canvas.SetTextAlign(CGdiCanvas::kLeftTop);
    for (const DrawnPeak& peak : drawn) {
        if (rows.Intensity(peak.row) != 100.0) {
            continue;
        }
        const std::string& adduct = rows.ItemText(peak.row, 0);
        canvas.SetTextColor(ToQColor(style.LabelTextColor(IonClassOf(adduct))));
        const QSize extent = canvas.GetTextExtent(adduct);
        const int bandRight = peak.x - penWidth / 2 + penWidth - 1;
        const int besideLine = bandRight + static_cast<int>(kAdductLabelOffset);
        QRect adductBox(besideLine, peak.top, std::max(extent.width(), 1), extent.height());
        // Where the right side has no free line (the last peak of a drawing), the left side may.
        QRect leftBox = adductBox;
        leftBox.moveRight(bandRight - penWidth - static_cast<int>(kAdductLabelOffset));
        const QRect rightBox = adductBox;
        // Beside a broad curve it may move right by up to half its width.
        const int adductLastLeft = besideLine + extent.width() / 2;
        if (places.Place(adductBox) || places.Place(adductBox = leftBox) ||
            places.SlideRight(adductBox = rightBox, adductLastLeft)) {
            canvas.TextOut(adductBox.left(), adductBox.top(), adduct);
        }
    }
    canvas.SetTextAlign(CGdiCanvas::kCenterTop);
    if (layout.record != nullptr) {
        layout.record->peaks.insert(layout.record->peaks.end(), bands.begin(), bands.end());
        layout.record->labels.insert(layout.record->labels.end(), places.Taken().begin(), places.Taken().end());
    }
}

} // namespace quorvel
