/*
 * Checks the high-resolution option words once CLI11 has read the whole line, and interprets them
 * according to the line's kind. A plain run may switch to fine or profile mode and take over
 * --format. A --measured line takes the mode and settings but leaves --format alone, and any other
 * mode accepts --isotopes only. In unit mode every fine- or profile-only word is an error. Each
 * function returns a usage message or empty, and the caller's options are set only once every
 * check has passed.
 */
#include "cli/hires_arguments.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace quorvel::cli {

namespace {

// The options that take a value, passed to valueOptions; kOptionNames adds the flag, and it is the
// list another mode checks against.
constexpr const char* kValueOptionNames[] = {"--mode",     "--resolution", "--instrument",
                                             "--coverage", "--threshold",  "--isotopes"};
constexpr const char* kOptionNames[] = {"--mode",      "--resolution", "--instrument",      "--coverage",
                                        "--threshold", "--isotopes",   "--no-electron-mass"};

// A whole text as a positive finite number: "1e5", "0.999"; false for "", "5x", "nan".
bool ReadPositive(const std::string& text, double& value)
{
    // Leading whitespace is rejected here because strtod would skip it, so " 5" fails.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return false;
    char* end = nullptr;
    // errno is cleared so that an out-of-range value is caught: "1e999" sets ERANGE and fails.
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be consumed, finite and above zero: "5x" stops at 'x', "nan" and "inf"
    // fail isfinite, and "0" and "-1" fail > 0.
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(value) && value > 0.0;
}

std::optional<HighResolutionFormat> ReadFormatWord(const std::string& word)
{
    if (word == "report")
        return HighResolutionFormat::kReport;
    if (word == "model")
        return HighResolutionFormat::kModel;
    if (word == "tsv")
        return HighResolutionFormat::kTsv;
    if (word == "json")
        return HighResolutionFormat::kJson;
    if (word == "profile")
        return HighResolutionFormat::kProfile;
    return std::nullopt;
}

// --isotopes, when given, into table: the error, or empty.
std::string ReadTableWord(const CLI::App& app, const HighResolutionWords& words, IsotopeTable& table)
{
    // Without --isotopes the table is left as the caller set it, keeping its default.
    if (app.count("--isotopes") == 0)
        return {};
    const std::optional<IsotopeTable> read = ReadIsotopeTable(words.isotopes);
    if (!read)
        return "--isotopes: choose classic or current";
    table = *read;
    return {};
}

// The unit mode's words: --isotopes into table; the error of a word only a
// fine or profile run reads, or empty.
std::string ReadUnitWords(const CLI::App& app, const HighResolutionWords& words, IsotopeTable& table)
{
    // The first word given, in this order, is the one reported: "--mode unit --coverage 0.9" gives
    // "--coverage: only --mode fine or profile reads it".
    for (const char* name : {"--resolution", "--instrument", "--coverage", "--threshold", "--no-electron-mass"}) {
        if (app.count(name) > 0)
            return std::string(name) + ": only --mode fine or profile reads it";
    }
    return ReadTableWord(app, words, table);
}

// The options a fine or profile run cannot honour: the error, or empty.
std::string CheckModeWords(const CLI::App& app, PatternMode mode)
{
    // --keep, --sort and --limit are refused in both modes before any mode-specific check.
    if (app.count("--keep") > 0)
        return "--keep: Keep ions merges unit-resolution rows; not with --mode fine or profile";
    if (app.count("--sort") > 0)
        return "--sort: sorts unit-resolution rows; not with --mode fine or profile";
    if (app.count("--limit") > 0)
        return "--limit: prunes the unit-resolution pattern; not with --mode fine or profile (--coverage)";
    // When both profile-only words are given, --resolution is the one named.
    if (mode == PatternMode::kFine && (app.count("--resolution") > 0 || app.count("--instrument") > 0))
        return std::string(app.count("--resolution") > 0 ? "--resolution" : "--instrument") +
               ": only --mode profile reads it";
    if (mode == PatternMode::kProfile && app.count("--coverage") > 0)
        return "--coverage: only --mode fine reads it (a profile keeps its own error bound, 1e-3 of its apex)";
    if (mode == PatternMode::kProfile && app.count("--threshold") > 0)
        return "--threshold: only --mode fine reads it (a profile keeps its own error bound, 1e-3 of its apex)";
    // This can only be reached in fine mode, because profile mode has already returned on either
    // word.
    if (app.count("--coverage") > 0 && app.count("--threshold") > 0)
        return "--threshold: give --coverage or --threshold, not both";
    return {};
}

// The settings words of a fine or profile run into settings: the error, or empty.
std::string ReadSettings(const CLI::App& app, const HighResolutionWords& words, HighResolutionSettings& settings)
{
    // Only words that were given are parsed; others keep their defaults. A failure can leave
    // settings partly written, but both callers discard them on error.
    if (app.count("--resolution") > 0 &&
        !ReadResolution(words.resolution, settings.resolution.resolvingPower, settings.resolution.referenceMz))
        return "--resolution: write R or R@MZ with positive numbers (120000, 120000@200)";
    if (app.count("--instrument") > 0) {
        const std::optional<Analyzer> analyzer = ReadAnalyzer(words.instrument);
        if (!analyzer)
            return "--instrument: choose orbitrap, fticr or tof";
        settings.resolution.analyzer = *analyzer;
    }
    // The coverage must lie strictly between 0 and 1, so 1 is refused, while the threshold may
    // equal 1.
    if (app.count("--coverage") > 0 && !(ReadPositive(words.coverage, settings.coverage) && settings.coverage < 1.0))
        return "--coverage: a probability between 0 and 1 (0.999)";
    if (app.count("--threshold") > 0 &&
        !(ReadPositive(words.threshold, settings.relativeThreshold) && settings.relativeThreshold <= 1.0))
        return "--threshold: a share of the ion's highest peak, above 0 and at most 1 (1e-4)";
    // The flag is applied whether or not it was given, so the default is electron mass on.
    settings.electronMass = !words.noElectronMass;
    // Read last, so an --isotopes word overrides the DefaultIsotopes(mode) table that was set
    // before.
    return ReadTableWord(app, words, settings.isotopes);
}

// The --mode word into mode when given; the error, or empty.
std::string ReadModeWord(const CLI::App& app, const HighResolutionWords& words, PatternMode& mode)
{
    if (app.count("--mode") == 0)
        return {};
    const std::optional<PatternMode> read = ReadPatternMode(words.mode);
    if (!read)
        return "--mode: choose unit, fine or profile";
    mode = *read;
    return {};
}

// A --measured line's mode: fine or profile give the ions' calculated peaks
// (their --format names the match output, so it is not read); the error, or empty.
std::string ApplyMeasuredWords(const CLI::App& app, const HighResolutionWords& words,
                               std::optional<HighResolutionOptions>& options, IsotopeTable& unitIsotopes)
{
    // Without --mode, a --measured line is a unit line and takes only --isotopes, into
    // unitIsotopes.
    PatternMode mode = PatternMode::kUnit;
    std::string error = ReadModeWord(app, words, mode);
    if (!error.empty())
        return error;
    if (mode == PatternMode::kUnit)
        return ReadUnitWords(app, words, unitIsotopes);
    error = CheckModeWords(app, mode);
    if (!error.empty())
        return error;
    HighResolutionOptions read;
    read.settings.mode = mode;
    // Set before ReadSettings so that an --isotopes word can replace the mode's default table.
    read.settings.isotopes = DefaultIsotopes(mode);
    error = ReadSettings(app, words, read.settings);
    if (error.empty())
        options = read;
    return error;
}

} // namespace

void AddHighResolutionOptions(CLI::App& app, HighResolutionWords& words, std::vector<std::string>& valueOptions)
{
    for (const char* name : kValueOptionNames)
        valueOptions.emplace_back(name);
    // get_option throws if --format has not been added to app yet, so it must be registered before
    // this call.
    app.get_option("--format")
        ->description("report | model | tsv | json (default report); with --mode profile\n"
                      "also profile: the sampled curves, ion, m/z, intensity");
    app.add_option("--mode", words.mode,
                   "unit | fine | profile (default unit): the unit-resolution pattern, every isotopologue\n"
                   "(fine structure), or the profile an instrument records and its centroids");
    app.add_option("--resolution", words.resolution,
                   "Profile: resolving power R at a reference m/z, R[@MZ] (default 100000@200)");
    app.add_option("--instrument", words.instrument,
                   "Profile: orbitrap (R falls as (m/z)^-1/2), fticr ((m/z)^-1) or tof (constant);\n"
                   "default orbitrap");
    app.add_option("--coverage", words.coverage, "Fine: the share of probability the peaks cover (default 0.999)");
    app.add_option("--threshold", words.threshold,
                   "Fine: instead of a coverage, every peak of at least this share of the ion's\n"
                   "highest (1e-4)");
    app.add_option("--isotopes", words.isotopes,
                   "classic | current: isotope masses and abundances (default classic for unit,\n"
                   "current for fine, profile and the finder's scored patterns: IUPAC abundances and\n"
                   "AME masses as IsoSpec holds them)");
    app.add_flag("--no-electron-mass", words.noElectronMass,
                 "Fine and profile: m/z without the electron correction (by default the ion's electrons\n"
                 "are taken off, as 0.55 mDa is visible at these resolving powers)");
}

std::string ApplyHighResolutionWords(const CLI::App& app, const HighResolutionWords& words, const char* otherMode,
                                     std::string& format, std::optional<HighResolutionOptions>& options,
                                     IsotopeTable& unitIsotopes)
{
    // Reset first, so an error or a unit run always leaves options empty.
    options.reset();
    if (otherMode != nullptr && std::string_view(otherMode) == "--measured")
        return ApplyMeasuredWords(app, words, options, unitIsotopes);
    if (otherMode != nullptr) {
        // --find reads --isotopes alone: the table its candidates' patterns are scored with.
        for (const char* name : kOptionNames) {
            if (app.count(name) > 0 && std::string_view(name) != "--isotopes")
                return std::string(name) + ": not with " + otherMode;
        }
        return ReadTableWord(app, words, unitIsotopes);
    }
    // --format profile alone asks for the profile mode.
    PatternMode mode = format == "profile" ? PatternMode::kProfile : PatternMode::kUnit;
    std::string error = ReadModeWord(app, words, mode);
    if (!error.empty())
        return error;
    if (mode == PatternMode::kUnit) {
        if (format == "profile")
            return "--format profile: the sampled profile needs --mode profile";
        return ReadUnitWords(app, words, unitIsotopes);
    }
    error = CheckModeWords(app, mode);
    if (!error.empty())
        return error;
    // The format word is checked here only for fine and profile runs; in a unit run it is left to
    // the unit parser.
    const std::optional<HighResolutionFormat> chosen = ReadFormatWord(format);
    if (!chosen)
        return "--format: choose report, model, tsv, json or profile";
    if (*chosen == HighResolutionFormat::kProfile && mode != PatternMode::kProfile)
        return "--format profile: the sampled profile needs --mode profile";
    HighResolutionOptions read;
    read.format = *chosen;
    read.settings.mode = mode;
    read.settings.isotopes = DefaultIsotopes(mode);
    error = ReadSettings(app, words, read.settings);
    if (!error.empty())
        return error;
    options = read;
    // Rewritten to "report" so the unit parser's own --format check accepts the line; the choice
    // made is kept in options->format.
    format = "report";
    return {};
}

bool ReadResolution(const std::string& text, double& resolvingPower, double& referenceMz)
{
    // With no '@', substr(0, npos) takes the whole text and the m/z stays 200; "120000@" and
    // "@200" fail because a part is empty.
    const std::size_t at = text.find('@');
    double power = 0.0;
    double mz = 200.0;
    if (!ReadPositive(text.substr(0, at), power))
        return false;
    if (at != std::string::npos && !ReadPositive(text.substr(at + 1), mz))
        return false;
    // The outputs are written only after both parts have parsed, so a failure leaves them
    // unchanged.
    resolvingPower = power;
    referenceMz = mz;
    return true;
}

} // namespace quorvel::cli
