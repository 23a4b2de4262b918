/*
 * Registers the measured-spectrum options with CLI11, which keeps their values as raw text in
 * MeasuredWords, and after the whole line is parsed turns those words into a MeasuredOptions or
 * into one usage error text. MeasuredAsked tells whether any of these options appeared.
 * ApplyMeasuredWords then checks, in order, that --measured is present, that no find-only option
 * is given, that a file name exists, the format, the tolerance and the single spectrum choice, and
 * it returns the first error it meets. Numbers are read with std::from_chars, so a value must fill
 * its whole word.
 */
#include "cli/measured_arguments.h"

#include <CLI/CLI.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace quorvel::cli {

namespace {

// At most one of these may appear on a line. Any of them also makes MeasuredAsked true without
// --measured, so ApplyMeasuredWords can report that the file is missing.
constexpr std::array<const char*, 5> kChoiceOptions = {"--scan", "--index", "--id", "--rt", "--best-scan"};
// FindOnlyWordsError reports only the first of these that is present, in this order.
constexpr std::array<const char*, 5> kFindOnlyOptions = {"--find", "--adduct", "--elements", "--rules", "--max"};

// A whole text as a number of this type: "12" -> 12; false for "", "1x", "-1" (unsigned).
template <typename Number> bool ReadWhole(std::string_view text, Number& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so comparing stop with end rejects
    // trailing text: for "12x" it reads 12, but stop points at 'x' and the result is false.
    return error == std::errc() && stop == end && !text.empty();
}

bool ReadSeconds(std::string_view text, double& value)
{
    const char* end = text.data() + text.size();
    // The fixed format rejects exponents such as "1e3". from_chars still accepts "inf" and "nan",
    // which isfinite rejects, and it accepts a leading '-', which the >= 0 test rejects.
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return error == std::errc() && stop == end && !text.empty() && std::isfinite(value) && value >= 0;
}

// The one spectrum choice of the line; the usage error, or empty.
std::string ApplyChoice(const CLI::App& app, const MeasuredWords& words, MeasuredOptions& options)
{
    // Each option counts once, however often it is repeated, so "--scan 1 --scan 2" passes this
    // test and CLI11 decides which word is kept.
    int given = 0;
    for (const char* name : kChoiceOptions)
        given += app.count(name) > 0 ? 1 : 0;
    if (given > 1)
        return "--scan, --index, --id, --rt and --best-scan choose the spectrum: give one of them";
    // Once the test above has passed, at most one branch below can apply. With none given, choice
    // stays kFirst. --best-scan is read from its bound flag rather than from app.count.
    if (app.count("--scan") > 0) {
        options.choice = SpectrumChoice::kScan;
        if (!ReadWhole(words.scan, options.scan))
            return "--scan: write a scan number, as 1481, not \"" + words.scan + "\"";
    } else if (app.count("--index") > 0) {
        options.choice = SpectrumChoice::kIndex;
        if (!ReadWhole(words.index, options.index))
            return "--index: write a 0-based spectrum index, as 470, not \"" + words.index + "\"";
    } else if (app.count("--id") > 0) {
        options.choice = SpectrumChoice::kId;
        options.id = words.id;
    } else if (app.count("--rt") > 0) {
        options.choice = SpectrumChoice::kRtWindow;
        // ReadRtWindow stores both ends in seconds, with any "min" suffix already converted.
        if (!ReadRtWindow(words.rt, options.rtFrom, options.rtTo))
            return "--rt: write FROM-TO in seconds, as 1500-1600 (or 25-26min), not \"" + words.rt + "\"";
    } else if (words.bestScan) {
        options.choice = SpectrumChoice::kBestScan;
    }
    return {};
}

} // namespace

// Every value is bound to a string, so CLI11 does no conversion. ApplyMeasuredWords validates the
// values later and words its own error messages.
void AddMeasuredOptions(CLI::App& app, MeasuredWords& words)
{
    app.add_option("--measured", words.file,
                   "Match every ion of the FORMULAs with a measured spectrum of FILE (mzML, MGF or a\n"
                   "two-column peak list; gzip too), within --tolerance (NUMBERppm, NUMBERDa or\n"
                   "NUMBERmDa; default 5ppm); --format match (the default: tsv) or json")
        ->type_name("FILE");
    app.add_option("--scan", words.scan, "With --measured: the spectrum of this scan number")->type_name("N");
    app.add_option("--index", words.index, "With --measured: the spectrum at this 0-based index")->type_name("N");
    app.add_option("--id", words.id, "With --measured: the spectrum of this native id")->type_name("ID");
    app.add_option("--rt", words.rt,
                   "With --measured: the MS1 spectra of a retention time window, added;\n"
                   "FROM-TO in seconds, or with min (25-26min)")
        ->type_name("FROM-TO");
    app.add_flag("--best-scan", words.bestScan,
                 "With --measured: the MS1 spectrum where the ions' highest peaks are measured highest");
}

// --best-scan is among kChoiceOptions, so the flag alone also counts as asking for a measured run.
bool MeasuredAsked(const CLI::App& app)
{
    if (app.count("--measured") > 0)
        return true;
    for (const char* name : kChoiceOptions) {
        if (app.count(name) > 0)
            return true;
    }
    return false;
}

std::string ApplyMeasuredWords(const CLI::App& app, const MeasuredWords& words, const std::string& format,
                               std::optional<MeasuredOptions>& measured)
{
    // This check comes first: a choice option without a file gets this message rather than a less
    // direct one.
    if (app.count("--measured") == 0)
        return "--scan, --index, --id, --rt and --best-scan are read only with --measured FILE";
    std::string error = FindOnlyWordsError(app);
    if (!error.empty())
        return error;
    MeasuredOptions options;
    options.file = words.file;
    if (options.file.empty())
        return "--measured: no file given";
    // The count is checked so that an unset --format is read as match, whatever text the format
    // string then holds.
    if (app.count("--format") == 0 || format == "match")
        options.format = MatchFormat::kTsv;
    else if (format == "json")
        options.format = MatchFormat::kJson;
    else
        return "--format: with --measured choose match or json";
    // Without --tolerance, the tolerance keeps MeasuredOptions' default.
    if (app.count("--tolerance") > 0) {
        const std::string text = app.get_option("--tolerance")->as<std::string>();
        const std::optional<spectra::MassTolerance> tolerance = spectra::ParseMassTolerance(text);
        if (!tolerance)
            return "--tolerance: write a number and ppm, Da or mDa, as 5ppm or 0.01Da, not \"" + text + "\"";
        options.tolerance = *tolerance;
    }
    error = ApplyChoice(app, words, options);
    if (!error.empty())
        return error;
    // measured is assigned only after every check has passed, so on any error it is left as it
    // was.
    measured = std::move(options);
    return {};
}

std::string FindOnlyWordsError(const CLI::App& app)
{
    for (const char* name : kFindOnlyOptions) {
        if (app.count(name) > 0)
            return std::string(name) + " is read only with --find, not with --measured";
    }
    return {};
}

bool ReadRtWindow(const std::string& text, double& fromSeconds, double& toSeconds)
{
    // Trace for "25-26min": the suffix is removed and unit becomes 60. The split is at '-' in
    // "25-26", giving 25 and 26, which become 1500 and 1560 seconds.
    std::string_view window = text;
    double unit = 1;
    if (window.ends_with("min")) {
        unit = 60;
        window.remove_suffix(3);
    } else if (window.ends_with("s")) {
        window.remove_suffix(1);
    }
    // ':' is looked for first. With '-' as the separator, a leading minus is found at position 0,
    // leaves an empty start and fails, so "-5-10" is rejected.
    std::size_t split = window.find(':');
    if (split == std::string_view::npos)
        split = window.find('-');
    if (split == std::string_view::npos)
        return false;
    if (!ReadSeconds(window.substr(0, split), fromSeconds) || !ReadSeconds(window.substr(split + 1), toSeconds))
        return false;
    fromSeconds *= unit;
    toSeconds *= unit;
    // Equal ends are accepted, giving a window that is a single time.
    return fromSeconds <= toSeconds;
}

std::string ApplySpectrumChoice(const CLI::App& app, const MeasuredWords& words, MeasuredOptions& options)
{
    // Gives other code the spectrum-choice step alone, without the file, format and tolerance
    // checks.
    return ApplyChoice(app, words, options);
}

} // namespace quorvel::cli
