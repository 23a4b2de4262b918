#pragma once

#include "chem/high_resolution_run.h"
#include "chem/result_table.h"
#include "spectra/ion_match.h"

#include <string>
#include <vector>

namespace quorvel {

// One ion of a run as a measured spectrum is matched with it: its formula, its
// label as the list shows it and its calculated peaks, highest 100, by m/z.
struct CalculatedIon {
    std::string formula;
    std::string label; // "C44H66N10O12+(H+)2"
    std::vector<spectra::TheoreticalPeak> peaks;
};

// The ions of a run's unit-resolution rows, in the order of their first rows;
// each ion's peaks sorted by m/z and scaled so that its highest is 100.
// C6H6 with H+ and Na+ at charge 1 gives "C6H6+(H+)" and "C6H6+(Na+)".
std::vector<CalculatedIon> IonsOfRows(const std::string& formula, const CResultTable& rows);

// The ions of a fine or profile run: a profile's centroids, or the fine peaks
// with those closer than the tolerance to their neighbour merged
// (spectra::MergedWithin); each ion by m/z, highest 100. C6H6 [M+H]+ fine: its 13C
// and 2H lines, 80.057582 and 80.060503, are 36 ppm apart: two peaks at
// 5 ppm, one at 0.01 Da.
std::vector<CalculatedIon> IonsOfHighResolution(const HighResolutionResult& result,
                                                const spectra::MassTolerance& tolerance);

} // namespace quorvel
