#pragma once

#include "chem/result_table.h"
#include "spectra/ion_match.h"
#include "spectra/mass_tolerance.h"
#include "spectra/peak_list.h"

#include <string>
#include <vector>

namespace quorvel {

// One ion of the rows matched with the measured sticks: its rows are those
// whose adduct text, trimmed, is label.
struct OverlayIon {
    std::string label; // "C6H6+(H+)"
    spectra::IonMatch match;
    std::vector<std::string> sharesWith; // labels of the ions whose peaks took the same measured peaks
};

// The settings value of the mirrored view ([QUORVEL]): 1 mirrored, 0 or absent behind the peaks.
inline constexpr const char* kMeasuredMirrored = "MeasuredMirrored";

// A measured spectrum as the spectrum drawings show it beside the rows.
struct MeasuredOverlay {
    spectra::PeakList peaks; // sticks, ascending m/z
    std::vector<OverlayIon> ions;
    bool mirrored = false; // below the mass axis instead of behind the calculated sticks
};

// The ions of the rows (grouped as quorvel-cli --measured groups them) each
// matched with the sticks, the detection floor the sticks' smallest intensity,
// each naming the ions it shares measured peaks with (spectra::FindOverlaps).
// C6H6 with H+ against {79.05478: 1000, 80.05813: 66}: one ion, both peaks found.
std::vector<OverlayIon> MatchRows(const std::string& formula, const CResultTable& rows, const spectra::PeakList& peaks,
                                  const spectra::MassTolerance& tolerance);

// The height of every stick on the rows' intensity scale. A stick takes the
// factor of the ion with the calculated peak nearest to it in m/z; an ion's
// factor puts the measured peak matched to its base peak at the height its
// base row shows (100, or what the wheel made of it). An ion whose base peak
// found nothing takes its least-squares scale over the peaks it found; an ion
// that found nothing gives no factor. Without any factor the highest stick is
// drawn at 100. {base 100 matched at 2000, a stick of 500 beside it}: 100 and 25.
std::vector<double> StickHeights(const MeasuredOverlay& overlay, const CResultTable& rows);

// The row the base peak of an ion stands on (the highest intensity of its rows,
// the first of equals), or -1 when no row has the label.
int BaseRowOf(const CResultTable& rows, const std::string& label);

// "score 67.3": an ion's score as the spectrum shows it, one decimal.
std::string ScoreText(const spectra::IonSummary& summary);

// The tooltip lines of an ion's match: label, score, cosine, peaks found, the
// mass errors and the ions it shares measured peaks with.
std::string ScoreTip(const OverlayIon& ion);

} // namespace quorvel
