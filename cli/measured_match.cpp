/*
 * Calculates the ions of each formula on several threads, through either a unit-resolution
 * calculator or the high-resolution run, and turns their diagnostics into messages. It then
 * matches every ion with the spectrum that ChosenSpectra assigns to it. Each job writes only its
 * own slot, so results and messages stay in input order. MatchWithSpectra relies on AllIons'
 * order: the ions of run r start in spectra.ofIon at the sum of the ion counts of the earlier
 * runs.
 */
#include "cli/measured_match.h"

#include "cli/ordered_jobs.h"
#include "cli/request.h"

#include "chem/calculator.h"
#include "chem/high_resolution_run.h"
#include "spectra/isotope_match.h"

#include <exception>
#include <map>

namespace quorvel::cli {

namespace {

// One formula's run together with its messages. It is stored per index, so threads never share a
// message vector.
struct FormulaIons {
    FormulaMatch run;
    std::vector<Message> messages;
};

// The calculator belongs to the calling thread's index. Rows become ions through IonsOfRows, and
// the match, spectrum and overlap fields start empty.
FormulaIons UnitIons(const CliOptions& options, const std::string& formula, CCalculator& calculator)
{
    FormulaIons ions;
    calculator.Calculate(RequestOf(options, formula, false));
    const CalculationResult result = calculator.TakeResult();
    for (const Diagnostic& diagnostic : result.diagnostics)
        ions.messages.push_back({diagnostic.caption, diagnostic.text});
    ions.run = {result.typedFormula, IonsOfRows(result.typedFormula, result.rows), {}, {}, {}};
    return ions;
}

FormulaIons HighResolutionIons(const CliOptions& options, const std::string& formula)
{
    FormulaIons ions;
    // The formula is set before the try, so when an error is thrown the run is still named and
    // simply has no ions.
    ions.run.formula = formula;
    try {
        const HighResolutionResult result =
            RunHighResolution(RequestOf(options, formula, false), options.highResolution->settings);
        for (const Diagnostic& diagnostic : result.diagnostics)
            ions.messages.push_back({diagnostic.caption, diagnostic.text});
        ions.run.formula = result.typedFormula;
        ions.run.ions = IonsOfHighResolution(result, options.measured->tolerance);
    } catch (const FinePeakLimitError& e) {
        ions.messages.push_back({"High Resolution Error", formula + ": " + e.what() + " (--mode profile)"});
    } catch (const std::exception& e) {
        ions.messages.push_back({"High Resolution Error", formula + ": " + e.what()});
    }
    return ions;
}

} // namespace

std::vector<FormulaMatch> CalculateFormulaIons(const CliOptions& options, const std::vector<std::string>& formulas,
                                               unsigned jobs, std::vector<Message>& messages)
{
    // The vector is sized up front, so each index writes only its own element, without locking.
    std::vector<FormulaIons> calculated(formulas.size());
    // There is one calculator per thread number 0 to jobs-1, and still one when jobs is 0.
    std::vector<CCalculator> calculators(std::max(jobs, 1u));
    ForEachIndex(formulas.size(), jobs, [&](std::size_t i, unsigned thread) {
        calculated[i] = options.highResolution ? HighResolutionIons(options, formulas[i])
                                               : UnitIons(options, formulas[i], calculators[thread]);
    });
    std::vector<FormulaMatch> runs;
    runs.reserve(calculated.size());
    // Messages are appended only after every job has finished, so they follow input order rather
    // than the order in which jobs completed.
    for (FormulaIons& one : calculated) {
        messages.insert(messages.end(), one.messages.begin(), one.messages.end());
        runs.push_back(std::move(one.run));
    }
    return runs;
}

std::vector<CalculatedIon> AllIons(const std::vector<FormulaMatch>& runs)
{
    std::vector<CalculatedIon> ions;
    for (const FormulaMatch& run : runs)
        ions.insert(ions.end(), run.ions.begin(), run.ions.end());
    return ions;
}

void MatchWithSpectra(const ChosenSpectra& spectra, const spectra::MassTolerance& tolerance, unsigned jobs,
                      std::vector<FormulaMatch>& runs)
{
    // Each spectrum's detection floor is its smallest peak intensity.
    std::vector<spectra::MatchOptions> options(spectra.spectra.size());
    for (std::size_t s = 0; s < options.size(); ++s) {
        options[s].tolerance = tolerance;
        options[s].detectionFloor = spectra::SmallestIntensity(spectra.spectra[s].peaks);
    }
    // Example: runs with 3, 0 and 2 ions give firstIon 0, 3 and 3.
    std::vector<std::size_t> firstIon(runs.size());
    for (std::size_t r = 0, ion = 0; r < runs.size(); ion += runs[r].ions.size(), ++r)
        firstIon[r] = ion;
    // An ion with no spectrum is matched against this empty list, using the default options plus
    // the tolerance.
    const spectra::PeakList none;
    ForEachIndex(runs.size(), jobs, [&](std::size_t r, unsigned) {
        FormulaMatch& run = runs[r];
        run.matches.clear();
        run.spectrumOfIon.assign(spectra.ofIon.begin() + static_cast<std::ptrdiff_t>(firstIon[r]),
                                 spectra.ofIon.begin() + static_cast<std::ptrdiff_t>(firstIon[r] + run.ions.size()));
        for (std::size_t ion = 0; ion < run.ions.size(); ++ion) {
            const std::optional<std::size_t> s = run.spectrumOfIon[ion];
            spectra::MatchOptions noSpectrum;
            noSpectrum.tolerance = tolerance;
            run.matches.push_back(s ? spectra::MatchIon(run.ions[ion].peaks, spectra.spectra[*s].peaks, options[*s])
                                    : spectra::MatchIon(run.ions[ion].peaks, none, noSpectrum));
        }
        // Overlaps are looked for only within a run, among ions assigned to the same spectrum.
        run.overlaps = spectra::FindOverlapsBySpectrum(run.matches, run.spectrumOfIon);
    });
}

} // namespace quorvel::cli
