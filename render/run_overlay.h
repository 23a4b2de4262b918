#pragma once

#include "cli/measured_arguments.h"
#include "cli/spectrum_choice.h"
#include "output/measured_overlay.h"
#include "render/last_run.h"

namespace quorvel::render {

// The last run's rows matched with the spectrum the options choose: one
// spectrum for all its ions (--best-scan: the MS1 spectrum where the measured
// peaks at the ions' highest calculated peaks add up to the most). YLYEIAR
// 2+ against BSA1.mzML.gz --best-scan: spectrum=1481. Throws SpectrumReadError
// naming the file and the place.
MeasuredOverlay RunOverlay(const LastRun& run, const cli::MeasuredOptions& options, bool mirrored);

// The last run's rows matched with a spectrum already chosen, within tolerance:
// the one a --find line's candidates were ranked against.
MeasuredOverlay ChosenOverlay(const LastRun& run, const cli::ChosenSpectrum& chosen, spectra::MassTolerance tolerance,
                              bool mirrored);

} // namespace quorvel::render
