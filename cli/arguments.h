#pragma once

#include "cli/find_arguments.h"
#include "cli/hires_arguments.h"
#include "cli/measured_arguments.h"

#include "chem/adduct_table.h"
#include "chem/column_sort.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace quorvel::cli {

enum class OutputFormat { Report, Model, Tsv, Json };

using ResultSort = ColumnSort;

struct CliOptions {
    // The program, as its messages name it.
    std::string program = "quorvel-cli";
    bool positive = false;
    // The selected adducts, indexed as kAdducts.
    std::array<bool, kAdductCount> adducts = {};
    std::string otherFormula = "D";
    std::string chargeFrom = "1";
    std::string chargeTo = "1";
    std::string limit = "0.000001";
    bool dimer = false;
    bool trimer = false;
    bool keep = false;
    OutputFormat format = OutputFormat::Report;
    bool each = false;
    std::string fromFile;
    std::string outputFile;
    std::vector<std::string> formulas;
    bool electronMass = false;
    // An ignored symbol or character makes that formula an error.
    bool strict = false;
    ResultSort sort;
    unsigned jobs = 1; // 0: one per core
    // --isotopes of a unit-resolution run (fine and profile keep theirs in
    // highResolution).
    IsotopeTable isotopes = IsotopeTable::kClassic;
    // Set by --find: the program finds formulas for m/z values instead.
    std::optional<FindOptions> find;
    // Set by --mode fine|profile: each formula's fine structure or profile.
    std::optional<HighResolutionOptions> highResolution;
    // Set by --measured: the ions are matched with a measured spectrum.
    std::optional<MeasuredOptions> measured;
};

struct ParsedArguments {
    std::optional<CliOptions> options; // empty when the program should stop
    int exitCode = 0;                  // when it should stop: 0 after --help, 2 on a usage error
    std::string text;                  // help text (standard output) or error (standard error)
};

// What another program adds to this command line: its name (for --version,
// --help and usage errors), a paragraph for the help, options of its own
// (those taking a value listed, so that their values are read as ours are)
// and their check after every other one: an error text, or empty.
struct ArgumentsExtension {
    std::string program = "quorvel-cli";
    std::string about;
    std::vector<std::string> valueOptions;
    std::function<void(CLI::App&)> add;
    std::function<std::string(const CLI::App&)> check;
    // Whether --find and its options are offered, with --measured and its
    // spectrum choice (quorvel-cli, and quorvel-render, which draws the top candidate).
    bool findFormulas = false;
    // With findFormulas: where --measured and its spectrum choice are read
    // when the extension reads them itself without --find (quorvel-render
    // draws that spectrum with the FORMULAs' peaks); null: quorvel-cli's
    // --measured, which matches the ions and writes the match.
    std::shared_ptr<MeasuredWords> measuredOverlay;
    // Whether --mode fine|profile and their options are offered without --find
    // (quorvel-render, whose pictures draw them); --find offers them too.
    bool highResolution = false;
};

ParsedArguments ParseArguments(int argc, const char* const* argv);
ParsedArguments ParseArguments(int argc, const char* const* argv, const ArgumentsExtension& extension);

// Front ends that build options without a command line (the Python module)
// check their values here, as the parser does. Each returns an error text, or
// an empty one when the value is taken.
std::string SetAdductList(const std::string& list, CliOptions& options);
std::string CheckTextLengths(const CliOptions& options);
// KEY[:desc] with KEY one of adduct, mz, intensity, pattern.
std::string SetSortKey(const std::string& key, CliOptions& options);

} // namespace quorvel::cli
