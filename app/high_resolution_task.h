#pragma once

#include "chem/calculator.h"
#include "chem/high_resolution_progress.h"
#include "chem/high_resolution_run.h"
#include "output/high_resolution_rows.h"

#include <QString>

#include <cstddef>
#include <string>

namespace quorvel {

// The most fine peaks the table takes from one run, all ions together: BSA
// with H+ at 0.999 (888,643 peaks) took 2.6 s and 320 MB to list, 1.1 s to
// repaint; 93,619 rows take 0.5 s and 65 MB, a repaint 0.13 s. 100,000 lists
// every ion of up to about 40 kDa at 0.999.
inline constexpr std::size_t kMaxTablePeaks = 100000;

// What the desktop's fine or profile step left.
struct HighResolutionStep {
    enum class Outcome { kShown, kCancelled, kOverLimit, kFailed };
    Outcome outcome = Outcome::kShown;
    // kShown: the rows and curves to show.
    HighResolutionView view;
    // kOverLimit, kFailed: what the message box says (the peak limit and what
    // to do instead; a bad option).
    std::string message;
};

// The request's fine peaks or centroids as the table shows them, the fine
// peaks of all ions at most kMaxTablePeaks: C6H12O6 with H+, fine at 0.999,
// shows 181.070665 (100) and its isotopologues; BSA with H+ at 0.999 (888,643
// peaks) fails, saying the limit and suggesting a lower coverage or the
// profile mode. poll is asked as the run goes on; true cancels it.
HighResolutionStep RunHighResolutionStep(const CalculationRequest& request, const HighResolutionSettings& settings,
                                         const HighResolutionPoll& poll);

// The progress box's text for a step under way: "Calculating fine
// structures: 1 of 3 ions done, ion 2: 40000 peaks listed".
QString HighResolutionProgressText(PatternMode mode, const HighResolutionProgress& progress);

// What the spectrum says when a step left no rows, in short: "Fine structure
// cancelled: no peaks listed (Enter calculates again)".
QString HighResolutionNote(PatternMode mode, HighResolutionStep::Outcome outcome);

} // namespace quorvel
