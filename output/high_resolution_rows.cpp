/*
 * Turns a fine or profile run into the rows, traces and model lines that the table, the spectrum
 * and the prints show. Rows are appended ion by ion and then sorted together by m/z at the end, so
 * the rows of different ions interleave.
 */
#include "output/high_resolution_rows.h"

#include "chem/model.h"
#include "chem/number_text.h"

#include <algorithm>

namespace quorvel {
namespace {

// The cells a unit run forms: m/z and intensity to 6 decimals, a bar of up to 60 stars.
void AppendRow(CResultTable& rows, const IonPass& pass, double mz, double intensity)
{
    // The bar length is rounded half up. With a 60-star bar, intensity 50 gives 30.5, truncated to
    // 30 stars. A negative count gives no stars.
    const int stars = static_cast<int>(intensity * CModel::kBarWidth / 100.0 + 0.5);
    rows.AppendFormedRow(std::string(pass.label), FormatFixedRead(mz, 6), FormatFixedRead(intensity, 6),
                         std::string(static_cast<std::size_t>(std::max(stars, 0)), '*'), pass.ion);
}

void AppendFinePeaks(CResultTable& rows, const HighResolutionIon& ion)
{
    // Each ion's fine peaks are scaled to its own most probable peak: probabilities 0.6 and 0.3
    // give 100 and 50. If every probability is 0, every row is 0.
    double highest = 0.0;
    for (const FinePeak& peak : ion.fine.peaks)
        highest = std::max(highest, peak.probability);
    for (const FinePeak& peak : ion.fine.peaks)
        AppendRow(rows, ion.pass, peak.mz, highest > 0.0 ? peak.probability / highest * 100.0 : 0.0);
}

} // namespace

HighResolutionView ViewHighResolution(const HighResolutionResult& result, PatternMode mode)
{
    HighResolutionView view;
    view.modelLines.emplace_back("Quorvel Model for :");
    for (const HighResolutionIon& ion : result.ions) {
        // The molecule's own pass is not listed, as in the unit run.
        if (ion.pass.ion.kind != RowIon::Kind::kMolecule)
            view.modelLines.push_back(ion.pass.workFormula);
        // Fine mode gives sticks only, so no trace is added.
        if (mode == PatternMode::kFine) {
            AppendFinePeaks(view.rows, ion);
            continue;
        }
        for (const Centroid& centroid : ion.profile.centroids)
            AppendRow(view.rows, ion.pass, centroid.mz, centroid.intensity);
        view.traces.push_back({ion.pass.label, ion.profile.points});
    }
    view.rows.SortRealItems(CResultTable::kMzColumn, true, 0, -1);
    return view;
}

} // namespace quorvel
