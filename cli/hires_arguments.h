#pragma once

#include "chem/high_resolution_run.h"

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace quorvel::cli {

// What a fine or profile run writes: the table formats list fine peaks or
// centroids; kProfile the sampled profile of each ion and of their sum.
enum class HighResolutionFormat { kReport, kModel, kTsv, kJson, kProfile };

// A fine or profile run's settings and output, set by --mode fine|profile.
struct HighResolutionOptions {
    HighResolutionSettings settings;
    HighResolutionFormat format = HighResolutionFormat::kReport;
};

// The option words of the high-resolution modes, kept as typed until the
// whole line is parsed.
struct HighResolutionWords {
    std::string mode;
    std::string resolution;
    std::string instrument;
    std::string coverage;
    std::string threshold;
    std::string isotopes;
    bool noElectronMass = false;
};

// Adds --mode, --resolution, --instrument, --coverage, --isotopes and
// --no-electron-mass, and the names of those taking a value to valueOptions.
void AddHighResolutionOptions(CLI::App& app, HighResolutionWords& words, std::vector<std::string>& valueOptions);

// Reads the words into `options` when a fine or profile run is asked
// ("--format profile" alone asks for one); `format` is the --format word, set
// to "report" when this run takes it, so the unit parser accepts it. The
// usage error, or empty: "--mode: choose unit, fine or profile". A --find line
// (otherMode "--find") takes only --isotopes, into unitIsotopes; a --measured line takes
// them all but leaves `format` (the match output's) alone: its ions' peaks are
// then the fine peaks or centroids. A unit run's --isotopes goes to unitIsotopes.
std::string ApplyHighResolutionWords(const CLI::App& app, const HighResolutionWords& words, const char* otherMode,
                                     std::string& format, std::optional<HighResolutionOptions>& options,
                                     IsotopeTable& unitIsotopes);

// "120000@400" -> 120,000 at m/z 400; "70000" -> at the default m/z 200.
// False for anything but a positive number with an optional positive m/z.
bool ReadResolution(const std::string& text, double& resolvingPower, double& referenceMz);

} // namespace quorvel::cli
