#pragma once

#include "output/measured_drawing.h"
#include "output/measured_overlay.h"
#include "spectra/mass_tolerance.h"
#include "spectra/spectrum.h"

#include <QString>

#include <optional>
#include <vector>

class QAction;

namespace quorvel {

// The dialog's measured spectrum: the one place it is held, with what the
// drawings and tooltips take from it.
struct MeasuredState {
    std::optional<spectra::Spectrum> spectrum;
    QString source;                   // the file's name, or "clipboard"
    spectra::MassTolerance tolerance; // 5 ppm
    MeasuredOverlay overlay;          // its sticks and the rows' ions matched with them
    std::vector<ScoreLabel> scores;   // where the latest screen drawing put the ions' scores
    QAction* openAction = nullptr;
    QAction* pasteAction = nullptr;
    QAction* mirrorAction = nullptr;
    QAction* closeAction = nullptr;
};

} // namespace quorvel
