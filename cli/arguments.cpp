/*
 * Turns a command line into CliOptions with CLI11, or into help, version or usage-error text with
 * its exit status. JoinOptionValues first rewrites the words so that values starting with a dash
 * stay values, and then CLI11 parses them. Adducts, charge, format and sort are caught as raw text
 * in OptionWords and are read only after the parse, once the mode is known. The mode (plain,
 * --find, --measured or a measured overlay) decides which Apply function reads which words, and
 * the extension's check runs last.
 */
#include "cli/arguments.h"

#include "chem/version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>
#include <string_view>

namespace quorvel::cli {

namespace {

// Options whose next word is always their value. An extension's valueOptions are checked beside
// these, and -o and -j are matched as --output and --jobs.
constexpr std::array<std::string_view, 14> kValueOptions = {
    "--adducts", "--other", "--charge", "--limit",     "--format",   "--from",  "--output",
    "--sort",    "--jobs",  "--adduct", "--tolerance", "--elements", "--rules", "--max"};
// Byte limits on the charge and limit texts, checked by CheckTextLengths, and the highest --jobs
// that the Range check accepts.
constexpr std::size_t kMaxChargeText = 3;
constexpr std::size_t kMaxLimitText = 28;
constexpr unsigned kMaxJobs = 1024;

// CLI11 would take a value such as "-2" or "-H,Cl-" for an option of its own,
// and reads "--name=" as a name still waiting for its value. Values that begin
// with a dash are joined as --name=VALUE, empty ones passed as a word of their own.
std::vector<std::string> JoinOptionValues(int argc, const char* const* argv, const std::vector<std::string>& more)
{
    const auto takesValue = [&more](std::string_view name) {
        return std::find(kValueOptions.begin(), kValueOptions.end(), name) != kValueOptions.end() ||
               std::find(more.begin(), more.end(), name) != more.end();
    };
    std::vector<std::string> words;
    // argv[0], the program, is left out.
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // The -- and every word after it pass through untouched, so CLI11 still sees the separator
        // and takes the rest as formulas.
        if (word == "--") {
            for (; i < argc; ++i)
                words.emplace_back(argv[i]);
            break;
        }
        const std::string_view name = word == "-o"   ? std::string_view("--output")
                                      : word == "-j" ? std::string_view("--jobs")
                                                     : word;
        // An option that is the last word keeps no value here and is left for CLI11 to report. For
        // example, --charge -2 becomes --charge=-2, while --adducts H+ stays two words.
        if (takesValue(name) && i + 1 < argc) {
            const std::string_view value = argv[++i];
            if (!value.empty() && value.front() == '-') {
                words.push_back(std::string(name) + "=" + std::string(value));
            } else {
                words.emplace_back(name);
                words.emplace_back(value);
            }
        } else if (!word.empty() && word.back() == '=' && takesValue(word.substr(0, word.size() - 1))) {
            words.emplace_back(word.substr(0, word.size() - 1));
            words.emplace_back();
        } else {
            words.emplace_back(word);
        }
    }
    return words;
}

bool ApplyAdducts(const std::string& list, CliOptions& options, std::string& error)
{
    // getline splits on commas. An empty list yields no item and succeeds, and a trailing comma
    // adds no empty item. Marks are only ever set, so adducts selected before stay selected, and
    // names before an unknown one remain set when it fails.
    std::stringstream stream(list);
    std::string item;
    while (std::getline(stream, item, ',')) {
        const AdductInfo* adduct = FindAdduct(item);
        if (adduct == nullptr) {
            error = "--adducts: unknown adduct \"" + item + "\" (choose from " + AdductNames(",") + ")";
            return false;
        }
        options.adducts[adduct->id] = true;
    }
    return true;
}

std::string Description(const ArgumentsExtension& extension)
{
    std::string text =
        "Isotope patterns of the ions of molecular formulas, as the Quorvel Model dialog computes them.\n"
        "Each FORMULA is one calculation run, as if typed into the dialog and Calculate pressed.\n"
        "A word after -- is always a formula (" +
        extension.program +
        " --positive --adducts H+ -- -PVG-).\n"
        "Option values are the next word taken verbatim (--charge -2, --adducts -H,Cl-, --other \"\").";
    // The extension's paragraph goes on its own line after the shared text.
    if (!extension.about.empty())
        text += "\n" + extension.about;
    return text;
}

const char* kFooter = "Messages of the calculation go to standard error as CAPTION: TEXT, in order.\n"
                      "Exit status: 0 when no message was shown, 1 when any was, 2 for a usage error\n"
                      "or when a file cannot be read or written.";

} // namespace

ParsedArguments ParseArguments(int argc, const char* const* argv)
{
    // The quorvel-cli line offers find and measured, and lists those modes' value options so that
    // their dash-leading values are joined too.
    ArgumentsExtension plain;
    plain.findFormulas = true;
    plain.valueOptions = {"--measured", "--scan", "--index", "--id", "--rt", "--pattern-filter"};
    return ParseArguments(argc, argv, plain);
}

namespace {

// The option words kept as typed until the whole line is parsed.
struct OptionWords {
    // These are held as text because how they are read depends on the mode chosen after the parse.
    // negative is read only through the find mode's shared words.
    std::string adducts;
    std::string charge;
    std::string format = "report";
    std::string sort;
    bool negative = false;
};

// The options both programs share, bound to options and words.
void AddCommonOptions(CLI::App& app, CliOptions& options, OptionWords& words)
{
    auto* positive = app.add_flag("--positive", options.positive,
                                  "Positive ions (" + AdductNames(", ", AdductPolarity::kPositive) + ")");
    auto* negativeFlag =
        app.add_flag("--negative", words.negative,
                     "Negative ions (" + AdductNames(", ", AdductPolarity::kNegative) + "); the default");
    // Giving both flags is a CLI11 parse error, which gives status 2.
    positive->excludes(negativeFlag);
    app.add_option("--adducts", words.adducts, "Comma list of " + AdductNames(",") + " (default: none)");
    app.add_option("--other", options.otherFormula, "Other adduct formula (default D)");
    app.add_option("--charge", words.charge, "Charge range FROM[:TO], each at most 3 characters (default 1)");
    app.add_option("--limit", options.limit,
                   "Intensity limit text, at most 28 characters (default 0.000001); it prunes\n"
                   "while the pattern is built, so a large limit changes the peaks above it too");
    app.add_flag("--dimer", options.dimer, "Show Dimer");
    app.add_flag("--trimer", options.trimer, "Show Trimer");
    app.add_flag("--keep", options.keep, "Calculate every FORMULA after the first with Keep ions set");
    app.add_option("--format", words.format, "report | model | tsv | json (default report)");
    app.add_flag("--each", options.each, "Write the output after every run, not only after the last");
    app.add_option("--from", options.fromFile, "Read further formulas from FILE, one per line (- = standard input)");
    app.add_option("-o,--output", options.outputFile, "Write to FILE instead of standard output");
    app.add_flag("--electron-mass", options.electronMass,
                 "Correct m/z for the electron mass: (M - z*me)/z positive, (M + z*me)/z negative (z >= 1)");
    app.add_flag("--strict", options.strict,
                 "A symbol or character the formula reader would ignore (Xx in C6H6Xx) is an error:\n"
                 "Formula Error: Unknown symbol Xx, and no rows for that formula; so is a bracket\n"
                 "without its partner: Formula Error: Unbalanced bracket");
    app.add_option("--sort", words.sort,
                   "Sort the result list as a column header click does: adduct, mz, intensity or pattern,\n"
                   "with :desc for descending (mz:desc)");
    app.add_option("-j,--jobs", options.jobs,
                   "Calculate the formulas on N threads (0: one per core; default 1); output as with 1.\n"
                   "Ignored with --keep, whose runs depend on each other")
        ->check(CLI::Range(0u, kMaxJobs));
    app.add_option("FORMULA", options.formulas, "Formulas, one run each");
}

// "report" -> OutputFormat::Report, and so on; empty for any other word.
std::optional<OutputFormat> ReadFormat(const std::string& word)
{
    if (word == "report")
        return OutputFormat::Report;
    if (word == "model")
        return OutputFormat::Model;
    if (word == "tsv")
        return OutputFormat::Tsv;
    if (word == "json")
        return OutputFormat::Json;
    return std::nullopt;
}

// Reads the words into options; the usage error, or empty.
std::string ApplyWords(const CLI::App& app, const OptionWords& words, CliOptions& options)
{
    std::string error;
    // Adducts are read first. The first failing step's error is returned, and the steps after it
    // do not run.
    if (!ApplyAdducts(words.adducts, options, error))
        return error;
    // The charge is replaced only when --charge was given, even as an empty word. -2:3 gives from
    // -2 and to 3, and a lone 2 gives 2 for both.
    if (!words.charge.empty() || app.count("--charge") > 0) {
        const std::size_t colon = words.charge.find(':');
        options.chargeFrom = words.charge.substr(0, colon);
        options.chargeTo = colon == std::string::npos ? options.chargeFrom : words.charge.substr(colon + 1);
    }
    error = CheckTextLengths(options);
    // The sort keeps its default unless --sort was given.
    if (error.empty() && app.count("--sort") > 0)
        error = SetSortKey(words.sort, options);
    if (!error.empty())
        return error;
    const std::optional<OutputFormat> format = ReadFormat(words.format);
    if (!format)
        return "--format: choose report, model, tsv or json";
    options.format = *format;
    // --from alone is enough, because its lines supply the formulas.
    if (options.formulas.empty() && options.fromFile.empty())
        return "no FORMULA given (run with --help for usage)";
    return {};
}

// Reads a --find line's words, with --measured its spectrum's, into
// options.find; the usage error, or empty.
std::string ApplyFindMode(const CLI::App& app, const OptionWords& words, const FindWords& findWords,
                          const MeasuredWords& measuredWords, CliOptions& options)
{
    // Gives the find mode the raw charge and format, whether --format was typed, the polarity
    // flags, whether FORMULAs were given, and the other formula.
    const SharedFindWords shared{words.charge,        words.format,   app.count("--format") > 0,
                                 options.positive,    words.negative, !options.formulas.empty(),
                                 options.otherFormula};
    std::string error = ApplyFindWords(app, findWords, shared, options.find);
    // With no m/z and no --from there is nothing to search. The spectrum words are read only after
    // the find words succeed.
    if (error.empty() && options.find->mzText.empty() && options.fromFile.empty())
        error = "--find: no m/z given (write --find MZ, or --find --from FILE)";
    if (error.empty())
        error = ApplyFindSpectrumWords(app, measuredWords, findWords, *options.find);
    return error;
}

// Reads a --measured line: the calculation's words as without it (but --format,
// which names the match output), then the spectrum's; the usage error, or empty.
std::string ApplyMeasuredMode(const CLI::App& app, OptionWords words, const MeasuredWords& measuredWords,
                              CliOptions& options)
{
    // words is a copy. The measured words take the typed format as the match output's format, then
    // the copy's format becomes tsv, so options.format is always Tsv here.
    std::string error = ApplyMeasuredWords(app, measuredWords, words.format, options.measured);
    words.format = "tsv";
    return error.empty() ? ApplyWords(app, words, options) : error;
}

} // namespace

ParsedArguments ParseArguments(int argc, const char* const* argv, const ArgumentsExtension& extension)
{
    CliOptions options;
    OptionWords words;
    CLI::App app(Description(extension), extension.program);
    app.footer(kFooter);
    // CLI11 raises --version as CallForVersion during the parse, and its what() carries this
    // VersionLine text.
    app.set_version_flag("--version", quorvel::VersionLine(extension.program), "Print the version and exit");
    AddCommonOptions(app, options, words);
    FindWords findWords;
    MeasuredWords ownMeasuredWords;
    // With an overlay, the measured words land in the extension's shared object, which the
    // extension reads after the parse. Otherwise they stay local.
    MeasuredWords& measuredWords = extension.measuredOverlay ? *extension.measuredOverlay : ownMeasuredWords;
    if (extension.findFormulas) {
        AddFindOptions(app, findWords);
        AddMeasuredOptions(app, measuredWords);
    }
    HighResolutionWords hiresWords;
    std::vector<std::string> valueOptions = extension.valueOptions;
    const bool offersHighResolution = extension.findFormulas || extension.highResolution;
    if (offersHighResolution)
        AddHighResolutionOptions(app, hiresWords, valueOptions);
    if (extension.add)
        extension.add(app);

    const std::vector<std::string> joined = JoinOptionValues(argc, argv, valueOptions);
    // CLI11's vector parse takes the words in reverse order.
    std::vector<std::string> reversed(joined.rbegin(), joined.rend());
    ParsedArguments result;
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // Help and version leave exitCode at 0 and options empty, so the program prints the text
        // and stops.
        result.text = app.help();
        return result;
    } catch (const CLI::CallForVersion& e) {
        result.text = std::string(e.what()) + "\n";
        return result;
    } catch (const CLI::ParseError& e) {
        // Any other parse error is a usage error: status 2 with CLI11's message.
        result.exitCode = 2;
        result.text = std::string(e.what()) + "\nRun with --help for more information.\n";
        return result;
    }

    // --find with --measured ranks the candidates by the spectrum.
    const bool findFirst = extension.findFormulas && app.count("--find") > 0;
    // Measured counts as its own request only without --find. With --find, the find mode reads the
    // spectrum words in ApplyFindMode.
    const bool measuredAsked = !findFirst && extension.findFormulas && MeasuredAsked(app);
    // An overlay is no mode of its own: the FORMULAs run as without it.
    const bool overlay = measuredAsked && extension.measuredOverlay;
    const bool measured = measuredAsked && !overlay;
    // FindAsked decides only when measured was not asked, so --measured without --find never
    // enters the find mode.
    const bool find = !measuredAsked && extension.findFormulas && FindAsked(app);
    std::string error;
    // The overlay only checks for find-only words. otherMode stays null, so the FORMULA words are
    // applied below as in a plain run.
    if (overlay)
        error = FindOnlyWordsError(app);
    else if (measured)
        error = ApplyMeasuredMode(app, words, measuredWords, options);
    else if (find)
        error = ApplyFindMode(app, words, findWords, measuredWords, options);
    // --pattern-filter is rejected whenever the find mode was not chosen.
    if (error.empty() && !find && extension.findFormulas && app.count("--pattern-filter") > 0)
        error = "--pattern-filter is read only with --find and --measured";
    // Names the mode for the high-resolution checks, and is null for a plain or overlay run.
    const char* otherMode = measured ? "--measured" : find ? "--find" : nullptr;
    if (offersHighResolution && error.empty())
        error = ApplyHighResolutionWords(app, hiresWords, otherMode, words.format, options.highResolution,
                                         options.isotopes);
    if (find && error.empty() && app.count("--isotopes") > 0)
        options.find->request.isotopes = options.isotopes;
    // Plain and overlay runs read the shared words here. Measured runs already read them in
    // ApplyMeasuredMode, and find runs read them through their shared words.
    if (otherMode == nullptr && error.empty())
        error = ApplyWords(app, words, options);
    if (error.empty() && extension.check)
        error = extension.check(app);
    if (!error.empty()) {
        result.exitCode = 2;
        // Usage errors are prefixed with the program name, as in quorvel-cli: --format: choose
        // report, model, tsv or json.
        result.text = extension.program + ": " + error + "\n";
        return result;
    }
    options.program = extension.program;
    result.options = std::move(options);
    return result;
}

std::string SetAdductList(const std::string& list, CliOptions& options)
{
    std::string error;
    // error is empty exactly when ApplyAdducts succeeded, so its bool is not needed.
    ApplyAdducts(list, options, error);
    return error;
}

std::string CheckTextLengths(const CliOptions& options)
{
    // Sizes count bytes: the default limit 0.000001 uses 8 of the 28 allowed, and a charge of -10
    // uses 3 of 3.
    if (options.chargeFrom.size() > kMaxChargeText || options.chargeTo.size() > kMaxChargeText)
        return "--charge: a charge text holds at most 3 characters";
    if (options.limit.size() > kMaxLimitText)
        return "--limit: the intensity limit holds at most 28 characters";
    return {};
}

std::string SetSortKey(const std::string& key, CliOptions& options)
{
    // On a bad key, options.sort is left as it was.
    const std::optional<ColumnSort> sort = ReadSortKey(key);
    if (!sort)
        return "--sort: choose adduct, mz, intensity or pattern, with :desc for descending";
    options.sort = *sort;
    return {};
}

} // namespace quorvel::cli
