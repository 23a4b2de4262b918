/*
 * Runs a fine-structure or profile calculation for every ion pass that the unit-resolution run
 * would make from a request. RunHighResolution checks the settings, lists the passes, and copies
 * the formulas and diagnostics into the result. It then hands the ions to RunFine, which makes one
 * fine structure per ion under a cumulative peak cap, or to RunProfile, which makes a single
 * profile spectrum over all ions. One progress value is shared between the between-ion poll and
 * the within-ion callback. Name functions and readers round-trip the mode and analyzer enums.
 */
#include "chem/high_resolution_run.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace quorvel {

namespace {

void CheckSettings(const HighResolutionSettings& settings)
{
    // The check runs before any pass is listed, so a unit-mode setting fails without reading the
    // formula.
    if (settings.mode == PatternMode::kUnit)
        throw std::invalid_argument("the unit mode is the calculator's own run, not a high-resolution one");
    const char* problem = ResolutionModelProblem(settings.resolution);
    // A null or empty message means the resolution model is accepted.
    if (problem != nullptr && *problem != '\0')
        throw std::invalid_argument(problem);
    // Written as a negated range so that NaN fails as well.
    if (!(settings.coverage > 0.0 && settings.coverage < 1.0))
        throw std::invalid_argument("the coverage must lie between 0 and 1 (0.999)");
    if (!(settings.relativeThreshold >= 0.0 && settings.relativeThreshold <= 1.0))
        throw std::invalid_argument("the threshold must lie above 0 and at most 1 (1e-4)");
    if (settings.maxFinePeaks == 0 || settings.maxTotalFinePeaks == 0)
        throw std::invalid_argument("the peak limits must be at least 1");
}

// The run's ions up to the one labelled have `listed` peaks, `own` of them its own.
std::string TotalLimitMessage(const std::string& label, std::size_t own, std::size_t listed,
                              const HighResolutionSettings& settings)
{
    // own equals listed only when the ions before this one listed no peaks; with a limit of 1000
    // and ions of 600 then 500 peaks, the second message reads "with the ions before it ... 1100".
    const std::string count = own == listed
                                  ? "the fine structure has " + std::to_string(listed)
                                  : "with the ions before it the run's fine structures have " + std::to_string(listed);
    // Names the goal the fine structure used: a threshold above 0 replaces the coverage.
    const std::string goal = settings.relativeThreshold > 0.0
                                 ? "above a threshold of " + std::to_string(settings.relativeThreshold)
                                 : "for a coverage of " + std::to_string(settings.coverage);
    return label + ": " + count + " peaks " + goal + ", more than the " + std::to_string(settings.maxTotalFinePeaks) +
           " a run may list; calculate the profile spectrum instead, which needs no list of isotopologues";
}

void RunFine(HighResolutionResult& result, const HighResolutionSettings& settings, const HighResolutionPoll& poll)
{
    FineStructureOptions options;
    options.table = settings.isotopes;
    options.coverage = settings.coverage;
    options.relativeThreshold = settings.relativeThreshold;
    options.maxPeaks = settings.maxFinePeaks;
    options.electronMass = settings.electronMass;
    // The callback captures progress and poll by reference; both are locals here and outlive every
    // CalculateFineStructure call made below.
    HighResolutionProgress progress{0, result.ions.size(), 0};
    if (poll) {
        options.cancelled = [&](std::size_t peaks) {
            progress.peaksListed = peaks;
            return poll(progress);
        };
    }
    std::size_t listed = 0;
    for (HighResolutionIon& ion : result.ions) {
        // Reset so the between-ion poll reports no peaks for the ion about to start.
        progress.peaksListed = 0;
        // Polled before each ion, so a stop takes effect before another fine structure begins;
        // ionsDone counts only finished ions.
        if (poll && poll(progress))
            throw HighResolutionCancelled();
        options.charge = ion.pass.charge;
        try {
            ion.fine = CalculateFineStructure(ion.pass.composition, options);
        } catch (const FinePeakLimitError& e) {
            throw FinePeakLimitError(ion.pass.label + ": " + e.what());
        }
        listed += ion.fine.peaks.size();
        // Checked on the peaks kept: the search holds somewhat more than it keeps.
        if (listed > settings.maxTotalFinePeaks)
            throw FinePeakLimitError(TotalLimitMessage(ion.pass.label, ion.fine.peaks.size(), listed, settings));
        ++progress.ionsDone;
    }
}

void RunProfile(HighResolutionResult& result, const HighResolutionSettings& settings, const HighResolutionPoll& poll)
{
    ProfileOptions options;
    options.table = settings.isotopes;
    options.resolution = settings.resolution;
    options.electronMass = settings.electronMass;
    options.maxFinePeaks = settings.maxFinePeaks;
    std::vector<ProfileIon> ions;
    ions.reserve(result.ions.size());
    for (const HighResolutionIon& ion : result.ions)
        ions.push_back({ion.pass.composition, ion.pass.charge, 1.0});
    ProfileSpectrum spectrum = CalculateProfileSpectrum(ions, options, poll);
    // Pairs by index, so the profile engine must return one entry per input ion in the same order.
    for (std::size_t i = 0; i < result.ions.size(); ++i)
        result.ions[i].profile = std::move(spectrum.ions[i]);
    result.total = std::move(spectrum.total);
    result.totalCentroids = std::move(spectrum.totalCentroids);
}

} // namespace

IsotopeTable DefaultIsotopes(PatternMode mode)
{
    return mode == PatternMode::kUnit ? IsotopeTable::kClassic : IsotopeTable::kCurrent;
}

HighResolutionResult RunHighResolution(const CalculationRequest& request, const HighResolutionSettings& settings)
{
    return RunHighResolution(request, settings, {});
}

HighResolutionResult RunHighResolution(const CalculationRequest& request, const HighResolutionSettings& settings,
                                       const HighResolutionPoll& poll)
{
    // Settings are checked first, so a bad option throws before the request is read.
    CheckSettings(settings);
    IonPassList list = ListIonPasses(request);
    HighResolutionResult result;
    result.typedFormula = std::move(list.typedFormula);
    result.plainFormula = std::move(list.plainFormula);
    result.isotopes = settings.isotopes;
    result.diagnostics = std::move(list.diagnostics);
    result.ions.reserve(list.passes.size());
    for (IonPass& pass : list.passes)
        result.ions.push_back({std::move(pass), {}, {}});
    // No passes (a strict request with ignored input, or every working formula unreadable) returns
    // the diagnostics alone, without calling either engine.
    if (result.ions.empty())
        return result;
    // Anything but kFine goes to the profile run; kUnit was already rejected by CheckSettings.
    if (settings.mode == PatternMode::kFine)
        RunFine(result, settings, poll);
    else
        RunProfile(result, settings, poll);
    return result;
}

const char* PatternModeName(PatternMode mode)
{
    switch (mode) {
    case PatternMode::kUnit:
        return "unit";
    case PatternMode::kFine:
        return "fine";
    case PatternMode::kProfile:
        return "profile";
    }
    // Reached only for a value outside the enumerators; it gets the first name.
    return "unit";
}

const char* AnalyzerName(Analyzer analyzer)
{
    switch (analyzer) {
    case Analyzer::kOrbitrap:
        return "orbitrap";
    case Analyzer::kFticr:
        return "fticr";
    case Analyzer::kTof:
        return "tof";
    }
    return "orbitrap";
}

std::optional<PatternMode> ReadPatternMode(const std::string& word)
{
    // Exact, case-sensitive comparison with the names above, so only those strings read back.
    for (PatternMode mode : {PatternMode::kUnit, PatternMode::kFine, PatternMode::kProfile}) {
        if (word == PatternModeName(mode))
            return mode;
    }
    return std::nullopt;
}

std::optional<Analyzer> ReadAnalyzer(const std::string& word)
{
    for (Analyzer analyzer : {Analyzer::kOrbitrap, Analyzer::kFticr, Analyzer::kTof}) {
        if (word == AnalyzerName(analyzer))
            return analyzer;
    }
    return std::nullopt;
}

} // namespace quorvel
