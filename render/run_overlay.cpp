/*
 * Matches the last run's rows against a measured spectrum. RunOverlay first picks the spectrum
 * from the options using the rows' ions, then hands it to ChosenOverlay, which --find also uses
 * directly with the spectrum its candidates were ranked against.
 */
#include "render/run_overlay.h"

#include "scoring/calculated_ions.h"

namespace quorvel::render {

MeasuredOverlay RunOverlay(const LastRun& run, const cli::MeasuredOptions& options, bool mirrored)
{
    const cli::ChosenSpectrum chosen = cli::ChooseSpectrum(options, IonsOfRows(run.typedFormula, run.rows));
    return ChosenOverlay(run, chosen, options.tolerance, mirrored);
}

MeasuredOverlay ChosenOverlay(const LastRun& run, const cli::ChosenSpectrum& chosen, spectra::MassTolerance tolerance,
                              bool mirrored)
{
    MeasuredOverlay overlay;
    overlay.ions = MatchRows(run.typedFormula, run.rows, chosen.peaks, tolerance);
    overlay.peaks = chosen.peaks;
    overlay.mirrored = mirrored;
    return overlay;
}

} // namespace quorvel::render
