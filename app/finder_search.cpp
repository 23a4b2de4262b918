/*
 * Runs a formula search and its optional isotope ranking on a worker thread, then hands the
 * outcome back on the object's own thread. Start cancels and joins any earlier worker, then
 * launches a new one tagged with an incremented generation. The worker posts Deliver through the
 * event loop. Deliver keeps only the newest generation's outcome before it emits Finished.
 * m_cancel is the flag shared with the worker, which polls it between steps.
 */
#include "app/finder_search.h"

#include "chem/formula_finder.h"
#include "scoring/candidate_ranking.h"

#include <exception>
#include <utility>

namespace quorvel {

namespace {

// The search and its ranking, asking cancel between steps.
FinderOutcome Search(const FinderRequest& request, const std::optional<spectra::PeakList>& measured,
                     const std::atomic<bool>& cancel)
{
    const std::function<bool()> cancelled = [&cancel] { return cancel.load(std::memory_order_relaxed); };
    FinderOutcome outcome;
    try {
        outcome.result = FindFormulas(request, cancelled);
        // Ranking is skipped after a cancelled search. A cancel during ranking marks the whole
        // outcome as cancelled.
        if (measured && outcome.result.stop != SearchStop::kCancelled) {
            PatternRanking ranking;
            ranking.tolerance = MatchToleranceOf(request);
            RankedCandidates ranked =
                RankByPattern(request, std::move(outcome.result.candidates), *measured, ranking, cancelled);
            outcome.result.candidates = std::move(ranked.candidates);
            outcome.scored = true;
            if (ranked.cancelled)
                outcome.result.stop = SearchStop::kCancelled;
        }
    } catch (const std::exception& e) {
        // Any exception empties the list and keeps only its message, so a fault never shows
        // partial candidates.
        outcome.result.candidates.clear();
        outcome.error = e.what();
    }
    outcome.cancelled = outcome.result.stop == SearchStop::kCancelled;
    return outcome;
}

} // namespace

CFinderSearch::CFinderSearch(QObject* parent) : QObject(parent) {}

CFinderSearch::~CFinderSearch()
{
    Cancel();
    Wait();
}

void CFinderSearch::Start(const FinderRequest& request, std::optional<spectra::PeakList> measured)
{
    Cancel();
    Wait();
    // The flag is cleared only after the old worker is joined, so the old worker cannot miss its
    // cancel.
    m_cancel = false;
    m_running = true;
    // Each Start takes a new generation. A queued Deliver from an earlier run then compares
    // unequal and is ignored.
    const unsigned generation = ++m_generation;
    m_thread = std::thread([this, generation, request, measured = std::move(measured)] {
        FinderOutcome outcome = Search(request, measured, m_cancel);
        // Runs on this object's thread; dropped with the object if it is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, generation, outcome = std::move(outcome)]() mutable { Deliver(generation, std::move(outcome)); },
            Qt::QueuedConnection);
    });
}

void CFinderSearch::Cancel()
{
    m_cancel = true;
}

void CFinderSearch::Deliver(unsigned generation, FinderOutcome outcome)
{
    // Outcomes from replaced runs stop here; Start has already joined their threads.
    if (generation != m_generation)
        return;
    // The worker has posted its last call by now, so this join frees m_thread for the next Start.
    Wait();
    m_running = false;
    m_outcome = std::move(outcome);
    emit Finished();
}

void CFinderSearch::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace quorvel
