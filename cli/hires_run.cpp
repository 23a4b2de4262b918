/*
 * Runs the high-resolution mode over many formulas and writes results in input order. Formulas
 * come first from the command line, then from an optional line reader. They are gathered in
 * batches, and each batch is spread over threads by RunFormulas. RunFormula turns each failure
 * into a message, so one bad formula does not stop the rest. The caller keeps the last result for
 * the final output and for the hook. It also collects every message for JSON output.
 */
#include "cli/hires_run.h"

#include "cli/batch.h"
#include "cli/hires_output.h"
#include "cli/request.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::cli {

namespace {

// Formulas handed out at a time per thread: enough to keep every thread busy,
// few enough to bound what is held.
constexpr std::size_t kFormulasPerJob = 32;

// One formula's run: its result and messages; no result after an error.
struct FormulaRun {
    std::optional<HighResolutionResult> result;
    std::vector<Message> messages;
};

FormulaRun RunFormula(const CliOptions& options, const std::string& formula)
{
    FormulaRun run;
    try {
        run.result = RunHighResolution(RequestOf(options, formula, false), options.highResolution->settings);
        for (const Diagnostic& diagnostic : run.result->diagnostics)
            run.messages.push_back({diagnostic.caption, diagnostic.text});
    } catch (const FinePeakLimitError& e) {
        run.messages.push_back({"High Resolution Error", formula + ": " + e.what() + " (--mode profile)"});
    } catch (const std::exception& e) {
        run.messages.push_back({"High Resolution Error", formula + ": " + e.what()});
    }
    return run;
}

// The runs of consecutive formulas on `jobs` threads, in input order.
std::vector<FormulaRun> RunFormulas(const CliOptions& options, const std::vector<std::string>& formulas, unsigned jobs)
{
    // The vector is sized up front and each index is written by exactly one thread, so the writes
    // need no lock. Input order is kept whatever order the threads finish in.
    std::vector<FormulaRun> runs(formulas.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic post-increment hands each index out once. With 3 formulas and 2 threads,
        // indices 0, 1 and 2 are run, and the draws of 3 and 4 end both loops.
        for (std::size_t i = next++; i < formulas.size(); i = next++)
            runs[i] = RunFormula(options, formulas[i]);
    };
    std::vector<std::thread> threads;
    // At most min(jobs, formulas) minus one extra threads are started, because the calling thread
    // also works. With zero formulas or one job, no thread is started.
    for (std::size_t j = 1; j < std::min<std::size_t>(jobs, formulas.size()); ++j)
        threads.emplace_back(work);
    work();
    // Joining before returning ensures every run is filled in before the results are read.
    for (auto& thread : threads)
        thread.join();
    return runs;
}

} // namespace

int RunHighResolutionLines(const CliOptions& options, CLineReader* more, std::ostream& out, std::ostream& err,
                           const HighResolutionHook& lastRun)
{
    const HighResolutionOptions& hires = *options.highResolution;
    const unsigned jobs = ThreadCount(options.jobs, false, std::thread::hardware_concurrency());
    // One formula at a time with one job, so its messages show as it ends.
    const std::size_t batch = jobs > 1 ? kFormulasPerJob * jobs : 1;
    std::size_t next = 0;
    CLineReader::Result stop = CLineReader::Result::kLine;
    // stop remembers the reader's last result, so after an end or an error the reader is not
    // called again.
    const auto nextFormula = [&](std::string& formula) {
        if (next < options.formulas.size()) {
            formula = options.formulas[next++];
            return true;
        }
        if (more == nullptr || stop != CLineReader::Result::kLine)
            return false;
        stop = NextFormula(*more, formula);
        return stop == CLineReader::Result::kLine;
    };

    bool anyMessage = false;
    bool firstOutput = true;
    std::optional<HighResolutionResult> last;
    std::vector<Message> allMessages;
    for (bool moreInput = true; moreInput;) {
        std::vector<std::string> formulas;
        std::string formula;
        // A false return from nextFormula ends the outer loop once this final, possibly empty,
        // batch has run.
        while (formulas.size() < batch && (moreInput = nextFormula(formula)))
            formulas.push_back(std::move(formula));
        for (FormulaRun& run : RunFormulas(options, formulas, jobs)) {
            err << MessageLines(run.messages);
            err.flush();
            anyMessage = anyMessage || !run.messages.empty();
            if (options.each && run.result) {
                // With --each, every result is written as one JSON line, and the header goes only
                // with the first output.
                out << FormatHighResolution(hires, *run.result, run.messages, firstOutput, true);
                firstOutput = false;
            }
            allMessages.insert(allMessages.end(), run.messages.begin(), run.messages.end());
            // A failed formula moves an empty optional in, so a final formula that errors leaves
            // nothing for the summary output or the hook.
            last = std::move(run.result);
        }
    }
    // Only kTooLong and kReadError reach here. Standard output is flushed first so earlier results
    // appear before the error text.
    if (stop != CLineReader::Result::kLine && stop != CLineReader::Result::kEnd) {
        out.flush();
        err << InputErrorText(*more, stop, options.fromFile, options.program);
        return kInputErrorStatus;
    }
    if (!options.each && last)
        out << FormatHighResolution(hires, *last, allMessages, true, false);
    out.flush();
    if (lastRun && last)
        lastRun(*last);
    return anyMessage ? 1 : 0;
}

} // namespace quorvel::cli
