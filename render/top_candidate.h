#pragma once

#include "cli/arguments.h"
#include "cli/spectrum_choice.h"
#include "render/last_run.h"
#include "render/render_request.h"

#include "chem/finder_request.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace quorvel::render {

// What a --find line leaves to draw: the top candidate's run, and the
// spectrum the candidates were ranked against.
struct TopCandidate {
    // 0; 1 when no formula fits, a limit cut the list or the run showed a
    // message; kFileErrorStatus or kInputErrorStatus after saying why.
    int status = 0;
    std::optional<LastRun> run; // empty: nothing to draw
    std::optional<cli::ChosenSpectrum> spectrum;
};

// Searches the m/z after --find, ranked by its isotope fit to --measured's
// spectrum when given; writes the candidates as quorvel-cli --find does when
// request.text; then calculates the first as the finder's ion and says on
// err which one it is and of how many: 195.087652 -> "drew C8H10N4O2 as
// [M+H]+ at m/z 195.087652, 0.000 ppm, the first of 2 candidates".
TopCandidate RunTopCandidate(const cli::CliOptions& options, const RenderRequest& request, std::ostream& err);

// The options that calculate formula as request's ion, as if typed with its
// adduct, charge, polarity and electron mass: C8H10N4O2 found as [M-2H]2- ->
// --negative --adducts -H --charge 2 --electron-mass C8H10N4O2.
cli::CliOptions IonRunOptions(const cli::CliOptions& options, const std::string& formula, const FinderRequest& request);

// The finder's ion in brackets: "[M+H]+", "[M-2H]2-", "[M+2Na]2+", "[M]+".
std::string IonName(const FinderRequest& request);

} // namespace quorvel::render
