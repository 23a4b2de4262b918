#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace quorvel {

// Progress of a calculation run that takes a while: a progress box with Cancel
// appears once the calculation itself has lasted showAfterMs (paused time, such
// as a message box, does not count). While the run lasts, Escape anywhere
// cancels it, other input to the parent window is held off, and closing the
// parent cancels the run and is remembered for when it is over.
class CRunProgress : public QObject {
public:
    static constexpr qint64 kShowAfterMs = 500;
    static constexpr qint64 kUpdateEveryMs = 50;
    static constexpr int kBarSteps = 1000;

    // Milliseconds from any fixed start; empty: a monotonic clock.
    using Clock = std::function<qint64()>;

    explicit CRunProgress(QWidget* parent, qint64 showAfterMs = kShowAfterMs, Clock clock = {});
    ~CRunProgress() override;
    CRunProgress(const CRunProgress&) = delete;
    CRunProgress& operator=(const CRunProgress&) = delete;

    // fraction: the share of the run done, 0 to 1; passFraction: the share of
    // the pass under way. The box reads "0 of 120 passes done, pass 1: 37%" and
    // its bar "0.3%", so a long first pass shows it moves. True when the run is to stop.
    bool Poll(double fraction, std::int64_t passesDone, std::int64_t passesTotal, double passFraction = 0.0);
    // The same with the box's text given: "Calculating fine structures: 1 of 3 ions done".
    bool Poll(double fraction, const QString& label);
    // Around time that is not the calculation's (a message box).
    void Pause();
    void Resume();

    bool Cancelled() const { return m_bCancelled; }
    // The parent window was closed during the run: close it when the run is over.
    bool CloseRequested() const { return m_bCloseRequested; }
    bool Shown() const { return m_pDialog != nullptr; }
    int BarValue() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the box is due for new values (and shown if it is time); then also events are processed.
    bool Due();
    // Shows the values on a box that is up, processes events; true when the run is to stop.
    bool Update(double fraction, const QString& label);
    bool Stopped() const;
    qint64 Elapsed() const;
    bool InProgressBox(QObject* watched) const;

    QWidget* m_pParent;
    qint64 m_nShowAfterMs;
    QElapsedTimer m_timer;
    Clock m_clock;
    qint64 m_nStart = 0;
    qint64 m_nPausedMs = 0;
    qint64 m_nPauseStart = -1; // while paused
    qint64 m_nLastUpdate = 0;
    bool m_bCancelled = false;
    bool m_bCloseRequested = false;
    std::unique_ptr<QProgressDialog> m_pDialog;
};

} // namespace quorvel
