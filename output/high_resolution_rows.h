#pragma once

#include "chem/high_resolution_run.h"
#include "chem/result_table.h"
#include "output/profile_trace.h"

#include <string>
#include <vector>

namespace quorvel {

// What the table, the spectrum and the prints show of a fine or profile run.
struct HighResolutionView {
    // Fine mode: each ion's isotopologues, intensity relative to its most
    // probable (100); profile mode: each ion's centroids. In m/z order, as a
    // unit run leaves its rows, each row carrying its ion.
    CResultTable rows;
    // Profile mode: each ion's sampled curve; fine mode: none (sticks only).
    std::vector<ProfileTrace> traces;
    // "Quorvel Model for :", then each adduct's, dimer's and trimer's working
    // formula, as the unit run lists them.
    std::vector<std::string> modelLines;
};

// The view of a run in its mode: C6H12O6 with H+, fine at 0.999 (current
// table, electron mass) gives rows from 181.070665 (100) on, labelled
// "C6H12O6+H", and no traces.
HighResolutionView ViewHighResolution(const HighResolutionResult& result, PatternMode mode);

} // namespace quorvel
