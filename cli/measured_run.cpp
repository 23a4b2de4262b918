#include "cli/measured_run.h"

#include "cli/command_run.h"
#include "cli/match_output.h"
#include "cli/request.h"

#include "chem/calculator.h"
#include "fileio/atomic_file.h"
#include "spectra/isotope_match.h"
#include "spectra/spectrum_read_error.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace quorvel::cli {

namespace {

// The formulas of the line, then the non-empty lines of --from ("-": standard input).
bool ReadFormulas(const CliOptions& options, std::vector<std::string>& formulas)
{
    formulas = options.formulas;
    if (options.fromFile.empty())
        return true;
    std::ifstream file;
    if (options.fromFile != "-") {
        file.open(options.fromFile);
        if (!file)
            return false;
    }
    std::istream& in = options.fromFile == "-" ? std::cin : file;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            formulas.push_back(line);
    }
    return !in.bad();
}

// Each formula's run, its ions, and the messages it showed (also written to standard error).
std::vector<FormulaMatch> CalculateIons(const CliOptions& options, const std::vector<std::string>& formulas,
                                        std::vector<Message>& messages)
{
    std::vector<FormulaMatch> runs;
    CCalculator calculator;
    for (const std::string& formula : formulas) {
        calculator.Calculate(RequestOf(options, formula, false));
        const CalculationResult result = calculator.TakeResult();
        for (const Diagnostic& diagnostic : result.diagnostics) {
            messages.push_back({diagnostic.caption, diagnostic.text});
            std::cerr << diagnostic.caption << ": " << diagnostic.text << "\n";
        }
        runs.push_back({result.typedFormula, IonsOfRows(result.typedFormula, result.rows), {}, {}});
    }
    return runs;
}

void MatchAll(const MeasuredOptions& measured, const ChosenSpectrum& spectrum, std::vector<FormulaMatch>& runs)
{
    spectra::MatchOptions match;
    match.tolerance = measured.tolerance;
    match.detectionFloor = spectra::SmallestIntensity(spectrum.peaks);
    for (FormulaMatch& run : runs) {
        for (const CalculatedIon& ion : run.ions)
            run.matches.push_back(spectra::MatchIon(ion.peaks, spectrum.peaks, match));
        run.overlaps = spectra::FindOverlaps(run.matches);
    }
}

int FileError(const CliOptions& options, const char* verb, const std::string& name, int error)
{
    std::cerr << options.program << ": cannot " << verb << " " << name << ": " << std::strerror(error) << "\n";
    return kFileErrorStatus;
}

} // namespace

int RunMeasured(const CliOptions& options)
{
    const MeasuredOptions& measured = *options.measured;
    std::vector<std::string> formulas;
    if (!ReadFormulas(options, formulas))
        return FileError(options, "read", options.fromFile, errno);
    std::vector<Message> messages;
    std::vector<FormulaMatch> runs = CalculateIons(options, formulas, messages);
    std::vector<CalculatedIon> ions;
    for (const FormulaMatch& run : runs)
        ions.insert(ions.end(), run.ions.begin(), run.ions.end());

    ChosenSpectrum spectrum;
    try {
        spectrum = ChooseSpectrum(measured, ions);
    } catch (const spectra::SpectrumReadError& error) {
        std::cerr << options.program << ": " << error.what() << "\n";
        return kFileErrorStatus;
    }
    MatchAll(measured, spectrum, runs);
    const std::string text = measured.format == MatchFormat::kJson ? MatchJson(measured, spectrum, runs, messages)
                                                                   : MatchTsv(measured, spectrum, runs);
    if (options.outputFile.empty()) {
        std::cout << text << std::flush;
        if (!std::cout)
            return FileError(options, "write", "standard output", errno);
    } else {
        const AtomicWriteResult written = WriteFileAtomically(options.outputFile, text, kSharedFileMode);
        if (!written.ok())
            return FileError(options, "write", options.outputFile, written.error);
    }
    return messages.empty() ? 0 : 1;
}

} // namespace quorvel::cli
