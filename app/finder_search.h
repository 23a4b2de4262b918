#pragma once

#include "chem/finder_request.h"
#include "spectra/peak_list.h"

#include <QObject>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

namespace quorvel {

// What one search came to: the candidates as found, or ranked by isotope fit
// when measured peaks were given.
struct FinderOutcome {
    FinderResult result;
    bool scored = false;
    // Stopped by Cancel: the list holds what was found (and scored) before.
    bool cancelled = false;
    // A fault the request's checks could not foresee; the list is then empty.
    std::string error;
};

// A formula search on a thread of its own, so that the window stays live
// through a long one (1,172 Da over CHNOPS): Start returns at once, and
// Finished comes through this object's event loop once the search and its
// ranking are over or cancelled. Destroying it cancels and waits.
class CFinderSearch : public QObject {
    Q_OBJECT
public:
    explicit CFinderSearch(QObject* parent = nullptr);
    ~CFinderSearch() override;
    CFinderSearch(const CFinderSearch&) = delete;
    CFinderSearch& operator=(const CFinderSearch&) = delete;

    // Searches request (already checked), then with measured ranks the
    // candidates by their isotope fit to it (scoring/candidate_ranking.h).
    // A search still under way is cancelled first and its outcome dropped.
    void Start(const FinderRequest& request, std::optional<spectra::PeakList> measured);
    // Asks the search under way to stop soon; Finished still comes.
    void Cancel();
    bool Running() const { return m_running; }
    // The last finished search's outcome.
    const FinderOutcome& Outcome() const { return m_outcome; }

signals:
    void Finished();

private:
    void Deliver(unsigned generation, FinderOutcome outcome);
    void Wait();

    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    // Outcomes of searches replaced by a newer Start are dropped.
    unsigned m_generation = 0;
    bool m_running = false;
    FinderOutcome m_outcome;
};

} // namespace quorvel
