#pragma once

#include "spectra/mass_tolerance.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace quorvel::cli {

// Which spectrum of the file the ions are matched with.
enum class SpectrumChoice {
    kFirst,    // none asked: the file's first spectrum
    kIndex,    // --index N, 0-based
    kScan,     // --scan N
    kId,       // --id "controllerType=0 controllerNumber=1 scan=5"
    kRtWindow, // --rt FROM-TO: the MS1 spectra in the window, added
    kBestScan  // --best-scan: see MeasuredOptions
};

enum class MatchFormat { kTsv, kJson };

// A --measured run: the formulas' ions matched with one measured spectrum.
// --best-scan takes the MS1 spectrum (any spectrum of a file that gives no
// levels) where the measured peaks nearest the ions' highest calculated peaks,
// within the tolerance, add up to the most intensity: where the ions elute at
// their apex. Ties go to the earlier spectrum.
struct MeasuredOptions {
    std::string file;
    SpectrumChoice choice = SpectrumChoice::kFirst;
    std::size_t index = 0;
    std::int64_t scan = 0;
    std::string id;
    double rtFrom = 0; // seconds
    double rtTo = 0;
    spectra::MassTolerance tolerance; // 5 ppm
    MatchFormat format = MatchFormat::kTsv;
};

// The --measured option words, kept as typed until the whole line is parsed.
struct MeasuredWords {
    std::string file;
    std::string scan;
    std::string index;
    std::string id;
    std::string rt;
    bool bestScan = false;
};

// Adds --measured, --scan, --index, --id, --rt and --best-scan. --tolerance is
// --find's option, read here too.
void AddMeasuredOptions(CLI::App& app, MeasuredWords& words);

// Whether the line names a measured file.
bool MeasuredAsked(const CLI::App& app);

// Reads the words and the --format and --tolerance words into measured; the
// usage error, or empty: "--rt: write FROM-TO in seconds, as 1500-1600".
std::string ApplyMeasuredWords(const CLI::App& app, const MeasuredWords& words, const std::string& format,
                               std::optional<MeasuredOptions>& measured);

// The first option that only --find reads, as an error of a --measured line
// without --find: "--adduct is read only with --find, not with --measured"; or empty.
std::string FindOnlyWordsError(const CLI::App& app);

// Reads the one spectrum choice of the line (--scan, --index, --id, --rt,
// --best-scan) into options; the usage error, or empty.
std::string ApplySpectrumChoice(const CLI::App& app, const MeasuredWords& words, MeasuredOptions& options);

// "1500-1600", "1500:1600", "25-26min", "90:120s" -> seconds; false for any other
// text or a window whose end comes before its start.
bool ReadRtWindow(const std::string& text, double& fromSeconds, double& toSeconds);

} // namespace quorvel::cli
