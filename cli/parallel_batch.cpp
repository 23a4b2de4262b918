#include "cli/parallel_batch.h"

#include "cli/batch.h"
#include "cli/output_format.h"
#include "cli/recording_model.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <istream>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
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

// Consecutive formulas of the input, calculated by one thread in order.
struct Slot {
    std::vector<std::string> formulas;
    bool first = false; // holds the first formula of the input
    bool done = false;
    std::string output;
    std::vector<Message> messages;
};

class CSlotQueue {
public:
    CSlotQueue(const CliOptions& options) : m_options(options) {}

    std::size_t Size() const { return m_slots.size(); }

    void Add(std::vector<std::string> formulas, bool first)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_slots.push_back({std::move(formulas), first, false, {}, {}});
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

    void Work()
    {
        CRecordingModel model;
        ApplyOptions(m_options, model);
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_workReady.wait(lock, [this] { return HasWork() || m_inputEnded; });
            if (!HasWork())
                return;
            // Elements of a deque keep their address while others are added or removed at the ends.
            Slot& slot = m_slots[m_nextIndex++ - m_firstIndex];
            const std::vector<std::string> formulas = slot.formulas;
            bool first = slot.first;
            lock.unlock();
            std::string output;
            std::vector<Message> messages;
            for (const std::string& formula : formulas) {
                model.m_messages.clear();
                CalculateFormula(model, m_options, formula, false);
                if (m_options.each)
                    output += FormatOutput(m_options.format, model, model.m_messages, first, true);
                messages.insert(messages.end(), model.m_messages.begin(), model.m_messages.end());
                first = false;
            }
            lock.lock();
            slot.output = std::move(output);
            slot.messages = std::move(messages);
            slot.done = true;
            m_slotDone.notify_one();
        }
    }

private:
    bool HasWork() const { return m_nextIndex < m_firstIndex + m_slots.size(); }

    const CliOptions& m_options;
    std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_slotDone;
    std::deque<Slot> m_slots;
    std::uint64_t m_firstIndex = 0; // input index of m_slots.front()
    std::uint64_t m_nextIndex = 0;  // input index of the next slot to calculate
    bool m_inputEnded = false;
};

} // namespace

int RunParallelBatch(const CliOptions& options, CLineReader* more, std::ostream& out, std::ostream& err, unsigned jobs,
                     const LastRunHook& lastRun)
{
    CSlotQueue queue(options);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < jobs; ++i)
        threads.emplace_back([&queue] { queue.Work(); });

    CFormulaSource source(options.formulas, more);
    const std::size_t window = kSlotsPerJob * jobs;
    bool moreInput = true;
    bool anyMessage = false;
    bool anyFormula = false;
    std::string lastFormula;
    std::vector<Message> allMessages;
    for (;;) {
        while (moreInput && queue.Size() < window) {
            std::vector<std::string> formulas;
            std::string formula;
            while (formulas.size() < kFormulasPerSlot && (moreInput = source.Next(formula)))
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
        err << MessageLines(slot.messages);
        err.flush();
        anyMessage = anyMessage || !slot.messages.empty();
        if (options.each) {
            out << slot.output;
        } else {
            allMessages.insert(allMessages.end(), slot.messages.begin(), slot.messages.end());
        }
        lastFormula = std::move(slot.formulas.back());
    }
    for (auto& thread : threads)
        thread.join();
    if (source.Stop() != CLineReader::Result::kEnd) {
        out.flush();
        err << InputErrorText(*more, source.Stop(), options.fromFile, options.program);
        return kInputErrorStatus;
    }

    // Without --each only the last run is written, with every run's messages:
    // that run is made again on a model of its own, as it is for lastRun.
    if ((!options.each || lastRun) && anyFormula) {
        CRecordingModel model;
        ApplyOptions(options, model);
        CalculateFormula(model, options, lastFormula, false);
        if (!options.each)
            out << FormatOutput(options.format, model, allMessages, true, false);
        if (lastRun)
            lastRun(model);
    }
    out.flush();
    return anyMessage ? 1 : 0;
}

} // namespace quorvel::cli
