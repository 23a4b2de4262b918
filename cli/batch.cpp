#include "cli/batch.h"

#include "cli/hires_run.h"
#include "cli/interrupt.h"
#include "cli/line_reader.h"
#include "cli/output_format.h"
#include "cli/progress_line.h"
#include "cli/request.h"

#include "chem/calculator.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <iostream>
#include <istream>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quorvel::cli {

namespace {

// Slots in flight per thread: enough to keep every thread busy while the
// writer waits for the oldest one, few enough to bound memory.
constexpr std::size_t kSlotsPerJob = 4;
// Formulas handed out together: a small molecule takes a few microseconds, so
// one hand-over (a lock and a wake-up) per formula would cost as much as it.
constexpr std::size_t kFormulasPerSlot = 32;

// The options' formulas, then the non-empty lines of `more`, read as needed.
class CFormulaSource {
public:
    CFormulaSource(const std::vector<std::string>& words, CLineReader* more) : m_words(words), m_more(more) {}

    bool Next(std::string& formula)
    {
        if (m_nextWord < m_words.size()) {
            formula = m_words[m_nextWord++];
            return true;
        }
        if (m_more == nullptr || m_stop != CLineReader::Result::kLine)
            return false;
        m_stop = NextFormula(*m_more, formula);
        return m_stop == CLineReader::Result::kLine;
    }

    // Why the input stopped: kEnd, or an error to report.
    CLineReader::Result Stop() const
    {
        return m_stop == CLineReader::Result::kLine ? CLineReader::Result::kEnd : m_stop;
    }

private:
    const std::vector<std::string>& m_words;
    CLineReader* m_more;
    std::size_t m_nextWord = 0;
    CLineReader::Result m_stop = CLineReader::Result::kLine;
};

// What one thread's runs tell, passed on to `watch`; with `live` given, each
// diagnostic is written there as it arises, after the progress line if asked.
class CRunObserver : public CalculationObserver {
public:
    CRunObserver(CalculationObserver* watch, std::ostream* live, bool showProgress, const std::string& program)
        : m_watch(watch), m_live(live), m_showProgress(showProgress), m_progress(program)
    {
    }

    // Brackets one run: the progress line's clock starts, and the line is erased after.
    void Start() { m_progress.Start(CProgressLine::Clock::now()); }
    void Finish()
    {
        if (m_live == nullptr)
            return;
        *m_live << m_progress.Finish();
        m_live->flush();
        SetProgressLineOpen(false);
    }

private:
    void Diagnosed(const Diagnostic& diagnostic) override
    {
        if (m_live != nullptr) {
            *m_live << m_progress.Finish() << diagnostic.caption << ": " << diagnostic.text << '\n';
            m_live->flush();
            SetProgressLineOpen(false);
        }
        if (m_watch != nullptr)
            m_watch->Diagnosed(diagnostic);
    }

    void FormulaRead(const std::string& plainFormula) override
    {
        if (m_watch != nullptr)
            m_watch->FormulaRead(plainFormula);
    }

    void KeptIonsMerged() override
    {
        if (m_watch != nullptr)
            m_watch->KeptIonsMerged();
    }

    bool Cancelled(const RunProgress& progress) override
    {
        // The clock is read every 256th atom step: cheap, and still many times a second.
        if (m_live != nullptr && m_showProgress && (++m_polls & 255) == 0) {
            const std::string line = m_progress.Update(progress.passesDone, progress.passesTotal, progress.Fraction(),
                                                       CProgressLine::Clock::now());
            if (!line.empty()) {
                // Set first: an interrupt in the middle of the write still ends the line.
                SetProgressLineOpen(true);
                *m_live << line;
                m_live->flush();
            }
        }
        return m_watch != nullptr && m_watch->Cancelled(progress);
    }

    CalculationObserver* m_watch;
    std::ostream* m_live;
    bool m_showProgress;
    CProgressLine m_progress;
    unsigned m_polls = 0;
};

// One thread's calculator, which keeps its last run for the final output.
struct Worker {
    Worker(CalculationObserver* watch, std::ostream* live, bool showProgress, const std::string& program)
        : observer(watch, live, showProgress, program)
    {
    }

    CCalculator calculator;
    CRunObserver observer;
};

// Consecutive formulas of the input, calculated by one thread in order.
struct Slot {
    std::vector<std::string> formulas;
    bool first = false; // holds the first formula of the input
    bool done = false;
    std::string output;
    std::vector<Message> messages;
    Worker* worker = nullptr; // the one that calculated it
};

// The slots in flight, oldest first: filled by the reading thread, calculated
// by the workers, taken out in input order.
class CSlotQueue {
public:
    std::size_t Size() const { return m_slots.size(); }

    void Add(std::vector<std::string> formulas, bool first)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_slots.push_back({std::move(formulas), first, false, {}, {}, nullptr});
        }
        m_workReady.notify_one();
    }

    void EndInput()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_inputEnded = true;
        }
        m_workReady.notify_all();
    }

    // The oldest slot once it is calculated, taken out of the queue.
    Slot TakeOldest()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_slotDone.wait(lock, [this] { return m_slots.front().done; });
        Slot slot = std::move(m_slots.front());
        m_slots.pop_front();
        ++m_firstIndex;
        return slot;
    }

    // Calculates slots on `worker` until the input ends:
    // calculate(formulas, first, output, messages).
    template <typename Calculate> void Work(Worker& worker, Calculate calculate)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_workReady.wait(lock, [this] { return HasWork() || m_inputEnded; });
            if (!HasWork())
                return;
            // Elements of a deque keep their address while others are added or removed at the ends.
            Slot& slot = m_slots[m_nextIndex++ - m_firstIndex];
            const std::vector<std::string> formulas = slot.formulas;
            const bool first = slot.first;
            lock.unlock();
            std::string output;
            std::vector<Message> messages;
            calculate(formulas, first, output, messages);
            lock.lock();
            slot.output = std::move(output);
            slot.messages = std::move(messages);
            slot.worker = &worker;
            slot.done = true;
            m_slotDone.notify_one();
        }
    }

private:
    bool HasWork() const { return m_nextIndex < m_firstIndex + m_slots.size(); }

    std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_slotDone;
    std::deque<Slot> m_slots;
    std::uint64_t m_firstIndex = 0; // input index of m_slots.front()
    std::uint64_t m_nextIndex = 0;  // input index of the next slot to calculate
    bool m_inputEnded = false;
};

// Runs a batch's formulas, each once, through a calculator per thread, and
// writes outputs, messages and the status in input order as one thread would.
class CBatchRunner {
public:
    CBatchRunner(const CliOptions& options, CLineReader* more, std::ostream& out, std::ostream& err,
                 CalculationObserver* watch)
        : m_options(options), m_more(more), m_source(options.formulas, more), m_out(out), m_err(err), m_watch(watch)
    {
    }

    int Run(unsigned jobs, const LastRunHook& lastRun)
    {
        if (jobs > 1)
            RunThreads(jobs);
        else
            RunHere();
        if (m_source.Stop() != CLineReader::Result::kEnd) {
            m_out.flush();
            m_err << InputErrorText(*m_more, m_source.Stop(), m_options.fromFile, m_options.program);
            return kInputErrorStatus;
        }
        // Without --each only the last run is written, with every run's messages.
        if (m_last != nullptr) {
            if (!m_options.each)
                m_out << FormatOutput(m_options.format, m_last->calculator.Model(), m_allMessages, true, false);
            if (lastRun)
                lastRun(m_last->calculator.Model());
        }
        m_out.flush();
        return m_anyMessage ? 1 : 0;
    }

private:
    Worker& AddWorker(std::ostream* live, bool showProgress)
    {
        m_workers.push_back(std::make_unique<Worker>(m_watch, live, showProgress, m_options.program));
        return *m_workers.back();
    }

    // One run on `worker`, sorted as the options say: its messages.
    std::vector<Message> Calculate(Worker& worker, const std::string& formula, bool keep) const
    {
        worker.observer.Start();
        worker.calculator.Calculate(RequestOf(m_options, formula, keep), &worker.observer);
        worker.observer.Finish();
        ApplySort(m_options.sort, worker.calculator);
        std::vector<Message> messages;
        for (const Diagnostic& diagnostic : worker.calculator.Model().m_diagnostics)
            messages.push_back({diagnostic.caption, diagnostic.text});
        return messages;
    }

    // What a run's messages add to the final output and the status.
    void Note(std::vector<Message>& messages)
    {
        m_anyMessage = m_anyMessage || !messages.empty();
        if (!m_options.each)
            m_allMessages.insert(m_allMessages.end(), messages.begin(), messages.end());
    }

    // One job on this thread: messages are written as they arise, with the
    // progress line on a terminal, and Keep ions builds on the run before.
    void RunHere()
    {
        const bool terminal = &m_err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
        Worker& worker = AddWorker(&m_err, terminal);
        std::string formula;
        while (m_source.Next(formula)) {
            std::vector<Message> messages = Calculate(worker, formula, m_options.keep && m_last != nullptr);
            if (m_options.each)
                m_out << FormatOutput(m_options.format, worker.calculator.Model(), messages, m_last == nullptr, true);
            Note(messages);
            m_last = &worker;
        }
    }

    // Several jobs: at most a small window of formulas is held at a time, and
    // each slot's messages are written once it and those before it are done.
    void RunThreads(unsigned jobs)
    {
        CSlotQueue queue;
        for (unsigned i = 0; i < jobs; ++i)
            AddWorker(nullptr, false);
        std::vector<std::thread> threads;
        for (const auto& worker : m_workers) {
            threads.emplace_back([this, &queue, &worker = *worker] {
                queue.Work(worker, [this, &worker](const std::vector<std::string>& formulas, bool first,
                                                   std::string& output, std::vector<Message>& messages) {
                    for (const std::string& formula : formulas) {
                        const std::vector<Message> run = Calculate(worker, formula, false);
                        if (m_options.each)
                            output += FormatOutput(m_options.format, worker.calculator.Model(), run, first, true);
                        messages.insert(messages.end(), run.begin(), run.end());
                        first = false;
                    }
                });
            });
        }

        const std::size_t window = kSlotsPerJob * jobs;
        bool moreInput = true;
        bool anyFormula = false;
        for (;;) {
            while (moreInput && queue.Size() < window) {
                std::vector<std::string> formulas;
                std::string formula;
                while (formulas.size() < kFormulasPerSlot && (moreInput = m_source.Next(formula)))
                    formulas.push_back(std::move(formula));
                if (!formulas.empty()) {
                    queue.Add(std::move(formulas), !anyFormula);
                    anyFormula = true;
                }
                if (!moreInput)
                    queue.EndInput();
            }
            if (queue.Size() == 0)
                break;
            Slot slot = queue.TakeOldest();
            m_err << MessageLines(slot.messages);
            m_err.flush();
            if (m_options.each)
                m_out << slot.output;
            Note(slot.messages);
            m_last = slot.worker;
        }
        for (auto& thread : threads)
            thread.join();
    }

    const CliOptions& m_options;
    CLineReader* m_more;
    CFormulaSource m_source;
    std::ostream& m_out;
    std::ostream& m_err;
    CalculationObserver* m_watch;
    std::vector<std::unique_ptr<Worker>> m_workers;
    // The worker whose calculator holds the last run so far; null before the first.
    Worker* m_last = nullptr;
    bool m_anyMessage = false;
    std::vector<Message> m_allMessages; // every run's, without --each
};

} // namespace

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
                  const LastRunHook& lastRun, CalculationObserver* watch, const HighResolutionHook& lastHighResolution)
{
    if (options.highResolution)
        return RunHighResolutionLines(options, more, out, err, lastHighResolution);
    const unsigned jobs = ThreadCount(options.jobs, options.keep, std::thread::hardware_concurrency());
    CBatchRunner runner(options, more, out, err, watch);
    return runner.Run(jobs, lastRun);
}

} // namespace quorvel::cli
