/*
 * Declares the --find options on a CLI11 app and turns their parsed words into a FindOptions,
 * returning the first problem found as a message (empty on success). FindAsked tells whether any
 * find option was used. ApplyFindWords checks, in order, the charge, adduct, format, tolerance,
 * limit and rules, then runs the engine's own checks; it leaves `find` untouched until all of
 * these pass. ApplyFindSpectrumWords then adds --pattern-filter and the measured spectrum to a
 * filled FindOptions.
 */
#include "cli/find_arguments.h"

#include "chem/adduct_table.h"
#include "chem/element_ranges.h"
#include "chem/finder_error.h"
#include "chem/finder_target.h"
#include "chem/formula_rules.h"
#include "scoring/candidate_ranking.h"

#include <CLI/CLI.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace quorvel::cli {

namespace {

// These options mean nothing without --find. --pattern-filter is not among them and is checked in
// ApplyFindSpectrumWords instead.
constexpr std::array<const char*, 5> kFindOnlyOptions = {"--adduct", "--tolerance", "--elements", "--rules", "--max"};

// A signed or unsigned whole number: "2", "+2", "-2"; false for anything else.
bool ReadCharge(const std::string& text, int& charge, bool& signedText)
{
    std::string_view digits = text;
    signedText = !digits.empty() && (digits.front() == '+' || digits.front() == '-');
    // The '+' is stripped before from_chars; a '-' is left for from_chars to read. signedText
    // records either sign, so "+2" gives 2 signed, while "2" gives 2 unsigned.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), charge);
    // Requiring end to reach the end of the text rejects trailing text such as "2x"; an empty text
    // or a lone "+" also fails.
    return error == std::errc() && end == digits.data() + digits.size() && !digits.empty();
}

// z with the polarity of its sign, or of --positive/--negative (positive when neither).
std::string ApplyCharge(const SharedFindWords& shared, FinderRequest& request)
{
    const std::string text = shared.charge.empty() ? "1" : shared.charge;
    int charge = 0;
    bool signedText = false;
    if (!ReadCharge(text, charge, signedText))
        return "--charge: with --find write one whole number, as 1 or -2, not \"" + text + "\"";
    if (signedText && charge < 0 && shared.positive)
        return "--charge: " + text + " is negative, but --positive was given";
    if (signedText && charge > 0 && shared.negative)
        return "--charge: " + text + " is positive, but --negative was given";
    // An unsigned charge takes its sign from --negative, so "2" with --negative gives -2. A signed
    // charge keeps its own sign, and a sign that clashes with a polarity flag was already refused
    // above.
    request.charge = !signedText && shared.negative ? -charge : charge;
    return {};
}

// The adduct name, "none" for the molecular ion, or the polarity's default.
std::string ApplyAdduct(const std::string& name, FinderRequest& request)
{
    if (name.empty()) {
        // The default adduct follows the sign set by ApplyCharge, so ApplyCharge must run before
        // this.
        request.adduct = request.charge < 0 ? "-H" : "H+";
        return {};
    }
    if (name == "none") {
        request.adduct.clear();
        return {};
    }
    if (FindAdduct(name) == nullptr)
        return "--adduct: unknown adduct \"" + name + "\" (choose from " + AdductNames(",") + " or none)";
    request.adduct = name;
    return {};
}

std::string ApplyFormat(const SharedFindWords& shared, FindFormat& format)
{
    // Any format word other than tsv or json is refused when --find is used.
    if (!shared.formatGiven || shared.format == "tsv") {
        format = FindFormat::kTsv;
        return {};
    }
    if (shared.format == "json") {
        format = FindFormat::kJson;
        return {};
    }
    return "--format: with --find choose tsv or json";
}

// The engine's own checks, run before any search: ranges, rules and, when the
// m/z is known, the ion and tolerance.
std::string CheckRequest(const FindOptions& find)
{
    // The parsed ranges are discarded, because only a thrown FinderError matters here.
    // ResolveTarget is skipped when --find was given no m/z.
    try {
        ParseElementRanges(find.request.elements);
        if (!find.mzText.empty())
            ResolveTarget(find.request);
    } catch (const FinderError& e) {
        return e.what();
    }
    return {};
}

} // namespace

void AddFindOptions(CLI::App& app, FindWords& words)
{
    // expected(0, 1) lets --find appear without a value, which leaves words.mz empty.
    app.add_option("--find", words.mz,
                   "Find the neutral formulas M whose ion lies at m/z MZ (with --from FILE: one m/z a\n"
                   "line, listed with its candidates); --charge is then one whole number (default 1;\n"
                   "its sign or --negative sets the polarity, positive otherwise); --format tsv (the\n"
                   "default) or json. Exit status 1 when --max or the search limit cut the list. With\n"
                   "--measured FILE (and its spectrum choice) the candidates are ranked by the score of\n"
                   "their isotope patterns matched with the spectrum; columns score and cosine added")
        ->expected(0, 1)
        ->type_name("MZ");
    app.add_option("--adduct", words.adduct,
                   "With --find: " + AdductNames(",") +
                       ", or none for the molecular ion\n(default H+, or -H when negative)")
        ->type_name("NAME");
    app.add_option("--tolerance", words.tolerance,
                   "With --find: NUMBERppm or NUMBERmDa (default 5ppm, at most 1000ppm)")
        ->type_name("TOL");
    app.add_option("--elements", words.elements,
                   "With --find: element ranges, as \"C0-100 H0-200 N0-10\"; a bare symbol is as many\n"
                   "as the mass holds (default \"C H N O P S\")")
        ->type_name("RANGES");
    app.add_option("--rules", words.rules,
                   "With --find: the rules a candidate must pass, a comma list of\n" + RuleKeys(kAllRules) +
                       ", or all or none (default all)")
        ->type_name("LIST");
    app.add_option("--max", words.maxCandidates, "With --find: the most candidates listed (default 10000)")
        ->type_name("N");
    app.add_option("--pattern-filter", words.patternFilter,
                   "With --find and --measured: drop the candidates whose measured M+1 or M+2, in % of\n"
                   "M, differ from the calculated by more than PCT points (a missing peak the floor\n"
                   "would show differs by any amount)")
        ->type_name("PCT");
}

bool FindAsked(const CLI::App& app)
{
    // Counting the find-only options lets ApplyFindWords refuse them with a message when --find
    // itself is absent.
    if (app.count("--find") > 0)
        return true;
    for (const char* name : kFindOnlyOptions) {
        if (app.count(name) > 0)
            return true;
    }
    return false;
}

std::string ApplyFindWords(const CLI::App& app, const FindWords& words, const SharedFindWords& shared,
                           std::optional<FindOptions>& find)
{
    // This is reached when FindAsked was true only because of a find-only option.
    if (app.count("--find") == 0)
        return "--adduct, --tolerance, --elements, --rules and --max are read only with --find";
    if (shared.formulasGiven)
        return "--find takes no FORMULA";
    FindOptions options;
    FinderRequest& request = options.request;
    options.mzText = words.mz;
    // An empty m/z is accepted here, for --find given without a value, and request.mz is then left
    // unset by this call.
    if (!options.mzText.empty() && !ReadMz(options.mzText, request.mz))
        return "--find: m/z must be a number, not \"" + options.mzText + "\"";
    std::string error = ApplyCharge(shared, request);
    if (error.empty())
        error = ApplyAdduct(words.adduct, request);
    if (error.empty())
        error = ApplyFormat(shared, options.format);
    if (!error.empty())
        return error;
    if (!ReadTolerance(words.tolerance, request.tolerance, request.toleranceUnit))
        return "--tolerance: write a number and ppm or mDa, as 5ppm or 0.5mDa, not \"" + words.tolerance + "\"";
    request.other = shared.otherFormula;
    request.elements = words.elements;
    request.maxCandidates = words.maxCandidates;
    // Zero or a negative number is refused, so at least one candidate can be listed.
    if (request.maxCandidates < 1)
        return "--max: at least 1 candidate, not " + std::to_string(request.maxCandidates);
    try {
        request.rules.enabled = ParseRuleKeys(words.rules);
    } catch (const FinderError& e) {
        return std::string("--rules: ") + e.what();
    }
    // Runs last so the engine checks the fully filled request.
    error = CheckRequest(options);
    if (!error.empty())
        return error;
    find = std::move(options);
    return {};
}

std::string ApplyFindSpectrumWords(const CLI::App& app, const MeasuredWords& words, const FindWords& findWords,
                                   FindOptions& find)
{
    if (app.count("--pattern-filter") > 0) {
        double points = 0;
        std::string_view text = findWords.patternFilter;
        // A trailing '%' is allowed, so "5%" and "5" both give 5 points.
        if (text.ends_with('%'))
            text.remove_suffix(1);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), points);
        // from_chars also reads "nan" and "inf". The !(points >= 0) test rejects negatives and
        // NaN, and std::isfinite rejects infinity.
        if (error != std::errc() || end != text.data() + text.size() || text.empty() || !(points >= 0) ||
            !std::isfinite(points))
            return "--pattern-filter: write percentage points, as 5, not \"" + findWords.patternFilter + "\"";
        find.patternFilter = points;
    }
    // Without a spectrum a pattern filter has nothing to compare with, so it is refused; otherwise
    // nothing more is needed.
    if (!MeasuredAsked(app)) {
        if (find.patternFilter)
            return "--pattern-filter compares with a spectrum: give --measured FILE";
        return {};
    }
    // Spectrum choices given without --measured are refused.
    if (app.count("--measured") == 0)
        return "--scan, --index, --id, --rt and --best-scan are read only with --measured FILE";
    MeasuredOptions spectrum;
    spectrum.file = words.file;
    if (spectrum.file.empty())
        return "--measured: no file given";
    std::string error = ApplySpectrumChoice(app, words, spectrum);
    if (!error.empty())
        return error;
    // A best scan is weighed by the target m/z, so it needs the value after --find.
    if (spectrum.choice == SpectrumChoice::kBestScan && find.mzText.empty())
        return "--best-scan with --find weighs the spectra by the m/z after --find: give one";
    // The spectrum is matched with a tolerance derived from the find request.
    spectrum.tolerance = MatchToleranceOf(find.request);
    find.spectrum = std::move(spectrum);
    return {};
}

} // namespace quorvel::cli
