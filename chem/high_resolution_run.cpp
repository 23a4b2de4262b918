#include "chem/high_resolution_run.h"

#include <stdexcept>
#include <utility>

namespace quorvel {

namespace {

void CheckSettings(const HighResolutionSettings& settings)
{
    if (settings.mode == PatternMode::kUnit)
        throw std::invalid_argument("the unit mode is the calculator's own run, not a high-resolution one");
    const char* problem = ResolutionModelProblem(settings.resolution);
    if (problem != nullptr && *problem != '\0')
        throw std::invalid_argument(problem);
    if (!(settings.coverage > 0.0 && settings.coverage < 1.0))
        throw std::invalid_argument("the coverage must lie between 0 and 1 (0.999)");
}

void RunFine(HighResolutionResult& result, const HighResolutionSettings& settings)
{
    FineStructureOptions options;
    options.table = settings.isotopes;
    options.coverage = settings.coverage;
    options.maxPeaks = settings.maxFinePeaks;
    options.electronMass = settings.electronMass;
    for (HighResolutionIon& ion : result.ions) {
        options.charge = ion.pass.charge;
        try {
            ion.fine = CalculateFineStructure(ion.pass.composition, options);
        } catch (const FinePeakLimitError& e) {
            throw FinePeakLimitError(ion.pass.label + ": " + e.what());
        }
    }
}

void RunProfile(HighResolutionResult& result, const HighResolutionSettings& settings)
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
    ProfileSpectrum spectrum = CalculateProfileSpectrum(ions, options);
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
    if (result.ions.empty())
        return result;
    if (settings.mode == PatternMode::kFine)
        RunFine(result, settings);
    else
        RunProfile(result, settings);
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
