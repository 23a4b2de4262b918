#pragma once

#include "cli/measured_arguments.h"

#include "chem/finder_request.h"
#include "chem/finder_text.h"

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace quorvel::cli {

enum class FindFormat { kTsv, kJson };

// A --find run: the request every m/z is searched with, and the m/z typed
// after --find (empty when they all come from --from). With --measured the
// candidates are ranked by their isotope fit to the chosen spectrum (its
// tolerance the request's), and with --pattern-filter those whose M+1 or M+2
// disagree by more than patternFilter percentage points are dropped.
struct FindOptions {
    FinderRequest request;
    std::string mzText;
    FindFormat format = FindFormat::kTsv;
    std::optional<MeasuredOptions> spectrum;
    std::optional<double> patternFilter;
};

// The --find option words, kept as typed until the whole line is parsed.
struct FindWords {
    std::string mz;
    std::string adduct;
    std::string tolerance = "5ppm";
    std::string elements = "C H N O P S";
    std::string rules = "all";
    int maxCandidates = kDefaultMaxCandidates;
    std::string patternFilter;
};

// What --find takes from the options both modes share.
struct SharedFindWords {
    const std::string& charge;
    const std::string& format;
    bool formatGiven;
    bool positive;
    bool negative;
    bool formulasGiven;
    const std::string& otherFormula;
};

// Adds --find and the options that only it reads.
void AddFindOptions(CLI::App& app, FindWords& words);

// Whether the line asked for --find, or used one of its own options.
bool FindAsked(const CLI::App& app);

// Reads the words into a checked request; the usage error, or empty:
// "--charge -1 --positive" -> "--charge: -1 is negative, but --positive was given".
std::string ApplyFindWords(const CLI::App& app, const FindWords& words, const SharedFindWords& shared,
                           std::optional<FindOptions>& find);

// Reads --measured and its spectrum choice, and --pattern-filter, into find;
// the usage error, or empty: "--pattern-filter: ranks against a spectrum:
// give --measured FILE".
std::string ApplyFindSpectrumWords(const CLI::App& app, const MeasuredWords& words, const FindWords& findWords,
                                   FindOptions& find);

} // namespace quorvel::cli
