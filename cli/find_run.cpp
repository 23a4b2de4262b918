/*
 * Runs a --find line: the m/z typed after --find and each non-empty line of --from are searched in
 * batches on worker threads, and each outcome is written in input order through CFindWriter. A
 * spectrum, when asked for, is chosen once before any search and shared read-only by every search.
 * The run ends at the first outcome that carries an error, or at a read failure of --from; rows
 * already written stay written. The exit status is the writer's: 0, 1 after a truncated search, or
 * kInputErrorStatus for an error.
 */
#include "cli/find_run.h"

#include "cli/batch.h"
#include "cli/find_output.h"
#include "cli/find_spectrum.h"
#include "cli/line_reader.h"
#include "cli/output_file.h"

#include "chem/finder_error.h"
#include "chem/formula_finder.h"
#include "scoring/candidate_ranking.h"
#include "spectra/spectrum_read_error.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quorvel::cli {

namespace {

// Lines searched together per thread: enough to keep the threads busy, few
// enough that the held results stay small.
constexpr std::size_t kLinesPerJob = 8;

// An m/z to search: its text, and its line of --from (0: typed after --find).
struct FindLine {
    std::string mzText;
    // 0 marks the m/z typed after --find; lines of --from get the reader's line number, which
    // counts skipped blank lines too.
    std::int64_t lineNumber = 0;
};

struct FindOutcome {
    FindSearch search;
    std::string error; // the message when it could not be searched
};

std::string Trimmed(const std::string& text)
{
    // Strips spaces, tabs and carriage returns from both ends; an all-blank text gives empty,
    // which ReadLines then skips.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Ranks the search's candidates against the spectrum, dropping those the pattern filter refutes.
void RankAgainst(const ChosenSpectrum& spectrum, const FindOptions& find, FindSearch& search)
{
    PatternRanking ranking;
    ranking.tolerance = MatchToleranceOf(search.request);
    ranking.maxDeviation = find.patternFilter;
    RankedCandidates ranked =
        RankByPattern(search.request, std::move(search.result.candidates), spectrum.peaks, ranking);
    search.result.candidates = std::move(ranked.candidates);
    // The search only points at the spectrum, so the spectrum must outlive it; RunFindLines keeps
    // it for the whole run.
    search.spectrum = &spectrum;
    search.patternFilter = find.patternFilter;
    search.dropped = ranked.dropped;
}

// Searches one line's m/z with the options' request; ranked when a spectrum is given.
FindOutcome SearchLine(const CliOptions& options, const FindLine& line, const ChosenSpectrum* spectrum)
{
    FindOutcome outcome;
    const std::string place =
        line.lineNumber == 0 ? std::string()
                             : "line " + std::to_string(line.lineNumber) + " of " +
                                   (options.fromFile == "-" ? std::string("standard input") : options.fromFile) + ": ";
    double mz = 0;
    // A non-numeric m/z becomes the outcome's error instead of a throw, so the writer reports it
    // in input order.
    if (!ReadMz(line.mzText, mz)) {
        outcome.error = options.program + ": " + place + "m/z must be a number, not \"" + line.mzText + "\"\n";
        return outcome;
    }
    try {
        outcome.search = SearchMz(*options.find, line.mzText, mz, spectrum);
    } catch (const FinderError& e) {
        outcome.error = options.program + ": " + place + e.what() + "\n";
    }
    return outcome;
}

// Searches every line, on up to `jobs` threads; outcomes in the lines' order.
std::vector<FindOutcome> SearchLines(const CliOptions& options, const std::vector<FindLine>& lines, unsigned jobs,
                                     const ChosenSpectrum* spectrum)
{
    // Sized up front so each thread writes only its own slot by index; since every index is taken
    // once, the slots need no lock.
    std::vector<FindOutcome> outcomes(lines.size());
    std::atomic<std::size_t> next{0};
    // next++ hands out each index exactly once, whichever thread asks first; a thread stops once
    // its index passes the end.
    const auto work = [&] {
        for (std::size_t i = next++; i < lines.size(); i = next++)
            outcomes[i] = SearchLine(options, lines[i], spectrum);
    };
    std::vector<std::thread> threads;
    // Starts at most jobs−1 extra threads, and never more than lines−1, because the calling thread
    // also works; with 1 job or 1 line, nothing is spawned.
    for (unsigned i = 1; i < jobs && i < lines.size(); ++i)
        threads.emplace_back(work);
    work();
    // Joining before returning guarantees that every slot of outcomes is filled.
    for (std::thread& thread : threads)
        thread.join();
    return outcomes;
}

// Writes the outcomes as they come, in the chosen format.
class CFindWriter {
public:
    CFindWriter(const CliOptions& options, std::ostream& out, std::ostream& err)
        : m_options(options), m_out(out), m_err(err), m_several(!options.fromFile.empty())
    {
        // Written at construction, so the header or "[" is already out even if the first outcome
        // is an error.
        if (options.find->format == FindFormat::kTsv)
            m_out << FindTsvHeader(m_several, options.find->spectrum.has_value());
        else if (m_several)
            m_out << "[";
    }

    // Writes one outcome; false when it is an error, which ends the run.
    bool Write(const FindOutcome& outcome)
    {
        if (!outcome.error.empty()) {
            m_err << outcome.error;
            m_status = kInputErrorStatus;
            return false;
        }
        if (m_options.find->format == FindFormat::kTsv) {
            m_out << FindTsvRows(outcome.search, m_several);
        } else {
            // Inside the array the first object follows "[" on a new line and later ones follow
            // ",\n"; a single search is written as a bare object.
            m_out << (m_several ? (m_written == 0 ? "\n" : ",\n") : "") << FindJsonObject(outcome.search);
        }
        ++m_written;
        // A truncated search still writes its rows; status 1 holds unless a later error raises it
        // to kInputErrorStatus.
        if (outcome.search.result.Truncated()) {
            m_err << FindTruncatedText(outcome.search, m_options.program);
            m_status = 1;
        }
        return true;
    }

    void InputError(const std::string& text)
    {
        m_err << text;
        m_status = kInputErrorStatus;
    }

    int Finish()
    {
        if (m_options.find->format == FindFormat::kJson)
            m_out << (m_several ? "\n]\n" : m_written > 0 ? "\n" : "");
        return m_status;
    }

private:
    const CliOptions& m_options;
    std::ostream& m_out;
    std::ostream& m_err;
    bool m_several;
    int m_status = 0;
    std::size_t m_written = 0;
};

// The next batch of --from's lines after `lines`; false when the input ended or failed.
bool ReadLines(CLineReader& reader, std::vector<FindLine>& lines, std::size_t count, CLineReader::Result& stop)
{
    std::string text;
    // lines may already hold the typed m/z, so the first batch reads one fewer line; blank lines
    // do not count towards count.
    while (lines.size() < count) {
        stop = NextFormula(reader, text);
        // stop keeps the reason reading ended, the end of input or an error; it stays kLine when
        // the batch filled.
        if (stop != CLineReader::Result::kLine)
            return false;
        text = Trimmed(text);
        if (!text.empty())
            lines.push_back({text, reader.LineNumber()});
    }
    return true;
}

} // namespace

FindSearch SearchMz(const FindOptions& find, const std::string& mzText, double mz, const ChosenSpectrum* spectrum)
{
    FindSearch search;
    search.mzText = mzText;
    search.request = find.request;
    search.request.mz = mz;
    // FindFormulas may throw FinderError; it then propagates to the caller.
    search.result = FindFormulas(search.request);
    if (spectrum != nullptr)
        RankAgainst(*spectrum, find, search);
    return search;
}

int RunFindLines(const CliOptions& options, std::ostream& out, std::ostream& err)
{
    std::optional<ChosenSpectrum> spectrum;
    // The spectrum is read before the writer exists, so a read error leaves standard output empty,
    // with no header and no "[".
    if (options.find->spectrum) {
        try {
            spectrum = ChooseFindSpectrum(*options.find);
        } catch (const spectra::SpectrumReadError& error) {
            err << options.program << ": " << error.what() << "\n";
            return kInputErrorStatus;
        }
    }
    const unsigned jobs = ThreadCount(options.jobs, false, std::thread::hardware_concurrency());
    CFindWriter writer(options, out, err);
    std::optional<CLineReader> reader;
    int fromFd = -1;
    if (!options.fromFile.empty()) {
        // "-" reads standard input; any other name is opened read-only. An open failure goes
        // through the writer, so Finish still closes a JSON array.
        fromFd = options.fromFile == "-" ? STDIN_FILENO : ::open(options.fromFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fromFd < 0) {
            writer.InputError(options.program + ": cannot read " + options.fromFile + ": " + std::strerror(errno) +
                              "\n");
            return writer.Finish();
        }
        reader.emplace(CLineReader::FromDescriptor(fromFd));
    }
    std::vector<FindLine> lines;
    if (!options.find->mzText.empty())
        lines.push_back({options.find->mzText, 0});
    // The loop runs while --from may still hold lines or a batch is waiting, so a lone typed m/z
    // is searched once.
    bool more = reader.has_value();
    bool ok = true;
    CLineReader::Result stop = CLineReader::Result::kEnd;
    while (ok && (more || !lines.empty())) {
        if (more)
            more = ReadLines(*reader, lines, kLinesPerJob * jobs, stop);
        for (const FindOutcome& outcome : SearchLines(options, lines, jobs, spectrum ? &*spectrum : nullptr)) {
            ok = writer.Write(outcome);
            if (!ok)
                break;
        }
        lines.clear();
    }
    // A read failure is reported only when no search error ended the run first, after the lines
    // before it were written.
    if (ok && stop != CLineReader::Result::kEnd && stop != CLineReader::Result::kLine)
        writer.InputError(InputErrorText(*reader, stop, options.fromFile, options.program));
    // Only descriptors this run opened are closed; standard input, output and error (0–2) stay
    // open.
    if (fromFd > STDERR_FILENO)
        ::close(fromFd);
    return writer.Finish();
}

int RunFind(const CliOptions& options)
{
    const OutputRun run = [&](std::ostream& out) { return RunFindLines(options, out, std::cerr); };
    // With no -o, the output goes to standard output; otherwise it goes to the named file.
    // Messages always go to standard error.
    if (options.outputFile.empty())
        return RunIntoDescriptor(options.program, STDOUT_FILENO, "standard output", run);
    return RunIntoOutputFile(options.program, options.outputFile, run);
}

} // namespace quorvel::cli
