#include "cli/hires_run.h"

#include "cli/batch.h"
#include "cli/hires_output.h"
#include "cli/request.h"

#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel::cli {

namespace {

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

} // namespace

int RunHighResolutionLines(const CliOptions& options, CLineReader* more, std::ostream& out, std::ostream& err)
{
    const HighResolutionOptions& hires = *options.highResolution;
    std::size_t next = 0;
    CLineReader::Result stop = CLineReader::Result::kLine;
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
    std::string formula;
    while (nextFormula(formula)) {
        FormulaRun run = RunFormula(options, formula);
        err << MessageLines(run.messages);
        err.flush();
        anyMessage = anyMessage || !run.messages.empty();
        if (options.each && run.result) {
            out << FormatHighResolution(hires, *run.result, run.messages, firstOutput, true);
            firstOutput = false;
        }
        allMessages.insert(allMessages.end(), run.messages.begin(), run.messages.end());
        if (run.result)
            last = std::move(run.result);
    }
    if (stop != CLineReader::Result::kLine && stop != CLineReader::Result::kEnd) {
        out.flush();
        err << InputErrorText(*more, stop, options.fromFile, options.program);
        return kInputErrorStatus;
    }
    if (!options.each && last)
        out << FormatHighResolution(hires, *last, allMessages, true, false);
    out.flush();
    return anyMessage ? 1 : 0;
}

} // namespace quorvel::cli
