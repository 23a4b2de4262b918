#include "cli/batch.h"

#include "cli/interrupt.h"
#include "cli/line_reader.h"
#include "cli/output_format.h"
#include "cli/parallel_batch.h"
#include "cli/progress_line.h"

#include "chem/adduct_table.h"
#include "chem/column_sort.h"
#include "chem/model.h"

#include <algorithm>

#include <iostream>
#include <istream>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quorvel::cli {

namespace {

class CBatchModel : public CModel, CalculationObserver {
public:
    CBatchModel(std::ostream& err, bool showProgress, const std::string& program)
        : m_err(err), m_showProgress(showProgress), m_progress(program)
    {
        SetObserver(this);
    }

    std::vector<Message> m_messages;
    bool m_bAnyMessage = false;

    void Calculate()
    {
        m_progress.Start(CProgressLine::Clock::now());
        RunCalculation();
        m_err << m_progress.Finish();
        m_err.flush();
        SetProgressLineOpen(false);
    }

private:
    bool Cancelled(const RunProgress& progress) override
    {
        // The clock is read every 256th atom step: cheap, and still many times a second.
        if (m_showProgress && (++m_polls & 255) == 0) {
            const std::string line = m_progress.Update(progress.passesDone, progress.passesTotal, progress.Fraction(),
                                                       CProgressLine::Clock::now());
            if (!line.empty()) {
                // Set first: an interrupt in the middle of the write still ends the line.
                SetProgressLineOpen(true);
                m_err << line;
                m_err.flush();
            }
        }
        return false;
    }

    void Diagnosed(const Diagnostic& diagnostic) override
    {
        m_err << m_progress.Finish() << diagnostic.caption << ": " << diagnostic.text << '\n';
        m_err.flush();
        SetProgressLineOpen(false);
        m_messages.push_back({diagnostic.caption, diagnostic.text});
        m_bAnyMessage = true;
    }

    std::ostream& m_err;
    bool m_showProgress;
    CProgressLine m_progress;
    unsigned m_polls = 0;
};

void ApplySettings(const CliOptions& options, CModel& model)
{
    model.m_nRadioPos = options.positive ? 0 : 1;
    for (const AdductInfo& adduct : kAdducts)
        model.*adduct.setting = options.adducts[adduct.id] ? 1 : 0;
    model.m_strOther = options.otherFormula;
    model.m_strChargeFrom = options.chargeFrom;
    model.m_strChargeTo = options.chargeTo;
    model.m_strIntenLimit = options.limit;
    model.m_bShowDimer = options.dimer;
    model.m_bShowTrimer = options.trimer;
    model.m_bElectronMassCorrection = options.electronMass;
    model.m_bStrictSymbols = options.strict;
}

} // namespace

void ApplyOptions(const CliOptions& options, CModel& model)
{
    ApplySettings(options, model);
}

void ApplySort(const ResultSort& sort, CModel& model)
{
    if (sort.column >= 0)
        SortByColumn(model.m_listResults, sort.column, sort.ascending);
}

unsigned ThreadCount(unsigned asked, bool keep, unsigned cores)
{
    if (keep)
        return 1;
    return asked == 0 ? std::max(1u, cores) : asked;
}

int RunBatch(const CliOptions& options, std::istream* more, std::ostream& out, std::ostream& err,
             const LastRunHook& lastRun)
{
    if (more == nullptr)
        return RunBatchLines(options, nullptr, out, err, lastRun);
    CLineReader reader = CLineReader::FromStream(*more);
    return RunBatchLines(options, &reader, out, err, lastRun);
}

int RunBatchLines(const CliOptions& options, CLineReader* more, std::ostream& out, std::ostream& err,
                  const LastRunHook& lastRun)
{
    const unsigned jobs = ThreadCount(options.jobs, options.keep, std::thread::hardware_concurrency());
    if (jobs > 1)
        return RunParallelBatch(options, more, out, err, jobs, lastRun);

    CBatchModel model(err, &err == &std::cerr && ::isatty(STDERR_FILENO) == 1, options.program);
    ApplySettings(options, model);

    bool firstRun = true;
    bool headerWritten = false;
    const auto write = [&] {
        out << FormatOutput(options.format, model, model.m_messages, !headerWritten, options.each);
        headerWritten = true;
        model.m_messages.clear();
    };
    const auto run = [&](const std::string& formula) {
        model.m_strFormula = formula;
        model.m_bKeepIons = options.keep && !firstRun;
        model.Calculate();
        ApplySort(options.sort, model);
        firstRun = false;
        if (options.each)
            write();
    };

    for (const auto& formula : options.formulas)
        run(formula);
    CLineReader::Result stop = CLineReader::Result::kEnd;
    if (more != nullptr) {
        std::string line;
        while ((stop = NextFormula(*more, line)) == CLineReader::Result::kLine)
            run(line);
    }
    if (stop != CLineReader::Result::kEnd) {
        out.flush();
        err << InputErrorText(*more, stop, options.fromFile, options.program);
        return kInputErrorStatus;
    }
    if (!options.each && !firstRun)
        write();
    if (lastRun && !firstRun)
        lastRun(model);
    out.flush();
    return model.m_bAnyMessage ? 1 : 0;
}

} // namespace quorvel::cli
