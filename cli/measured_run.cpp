/*
 * Runs a --measured command line. It gathers the formulas from the line and from --from,
 * calculates their ions, chooses spectra from the measured file and matches them. It writes TSV or
 * JSON to standard output, or atomically to the output file. Calculation messages go to standard
 * error before the file is read.
 */
#include "cli/measured_run.h"

#include "cli/batch.h"
#include "cli/command_run.h"
#include "cli/match_output.h"
#include "cli/measured_match.h"

#include "fileio/atomic_file.h"
#include "spectra/spectrum_read_error.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <thread>

namespace quorvel::cli {

namespace {

// The formulas of the line, then the non-empty lines of --from ("-": standard input).
bool ReadFormulas(const CliOptions& options, std::vector<std::string>& formulas)
{
    formulas = options.formulas;
    if (options.fromFile.empty())
        return true;
    std::ifstream file;
    // "-" opens nothing and reads standard input instead.
    if (options.fromFile != "-") {
        file.open(options.fromFile);
        if (!file)
            return false;
    }
    std::istream& in = options.fromFile == "-" ? std::cin : file;
    for (std::string line; std::getline(in, line);) {
        // A trailing carriage return is dropped, so a CRLF file gives the same formulas as an LF
        // one.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            formulas.push_back(line);
    }
    // Only bad() counts as a failure. The eof and fail states that the last getline leaves are the
    // normal end of input.
    return !in.bad();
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
    const unsigned jobs = ThreadCount(options.jobs, false, std::thread::hardware_concurrency());
    std::vector<Message> messages;
    std::vector<FormulaMatch> runs = CalculateFormulaIons(options, formulas, jobs, messages);
    // The messages are printed before the spectrum file is read, so they appear even if that read
    // fails.
    std::cerr << MessageLines(messages);

    ChosenSpectra spectra;
    try {
        spectra = ChooseSpectra(measured, AllIons(runs));
    } catch (const spectra::SpectrumReadError& error) {
        std::cerr << options.program << ": " << error.what() << "\n";
        return kFileErrorStatus;
    }
    MatchWithSpectra(spectra, measured.tolerance, jobs, runs);
    const std::string text = measured.format == MatchFormat::kJson ? MatchJson(measured, spectra, runs, messages)
                                                                   : MatchTsv(measured, spectra, runs);
    if (options.outputFile.empty()) {
        // The flush comes first, so a failed write shows up in the state of std::cout.
        std::cout << text << std::flush;
        if (!std::cout)
            return FileError(options, "write", "standard output", errno);
    } else {
        const AtomicWriteResult written = WriteFileAtomically(options.outputFile, text, kSharedFileMode);
        if (!written.ok())
            return FileError(options, "write", options.outputFile, written.error);
    }
    // Any calculation message gives status 1, even though the output was written.
    return messages.empty() ? 0 : 1;
}

} // namespace quorvel::cli
