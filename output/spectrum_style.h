#pragma once

#include "output/font_description.h"

#include <array>
#include <functional>
#include <string_view>

namespace quorvel {

// The adduct colour classes; each names its profile value "Ion0".."Ion4".
enum IonClass { kIon0 = 0, kIon1 = 1, kIon2 = 2, kIon3 = 3, kIon4 = 4 };

// The class of a peak from its adduct label: Na (kIon1), K (kIon3),
// NH4 or Cl (kIon2), anything else kIon0. A match at the label's first
// character does not count, since the label starts with the molecule.
IonClass IonClassOf(std::string_view adductLabel);

// "Ion0".."Ion4".
const char* IonProfileName(int ion);
// Profile default of a class's pen and of its label text; they differ for kIon0 and kIon2.
ColorRef IonPenDefault(int ion);
ColorRef IonLabelDefault(int ion);

// A colour for each class, indexed by IonClass.
using IonColors = std::array<ColorRef, 5>;

// What a spectrum drawing takes from the dialog.
struct SpectrumStyle {
    LogFont logFont;        // m_logFont
    ColorRef fontColor = 0; // m_crFontColor: axis texts
    // The peak and axis pen colours as CreateIonPens last read them.
    IonColors penColors = {IonPenDefault(0), IonPenDefault(1), IonPenDefault(2), IonPenDefault(3), IonPenDefault(4)};
    int lineThickness = 2; // m_nLineThickness; 0 or less draws one pixel wide
    // Label text colour of a class, read from the profile at each call
    // (GetProfileInt("QUORVEL", IonProfileName(ion), IonLabelDefault(ion))).
    // Empty: the defaults.
    std::function<ColorRef(int ion)> labelColor;

    // What the labels are read against: the picture's and the page's white, the screen's window colour.
    ColorRef background = 0xFFFFFF;

    ColorRef LabelColor(int ion) const { return labelColor ? labelColor(ion) : IonLabelDefault(ion); }
    // The label colour of a class in the shade that reads on background (at least 3:1).
    ColorRef LabelTextColor(int ion) const;
};

// m_dScaleX and m_dScaleY: what the latest drawing on any device left for the wheel.
// m_dScaleX stays 0 until a drawing finds a usable mass range.
struct SpectrumScales {
    double m_dScaleX = 0.0;
    double m_dScaleY = 0.0;
};

// m_rcSpectrum in client pixels; right and bottom are the edges themselves.
struct SpectrumRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// m_rcSpectrum's left edge once the dialog is shown (its first resize sets it),
// which pictures and prints also start their m/z axis from.
constexpr int kShownSpectrumLeft = 5;

} // namespace quorvel
