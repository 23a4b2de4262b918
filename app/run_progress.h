#pragma once

#include <QElapsedTimer>

#include <cstdint>
#include <memory>

class QProgressDialog;
class QWidget;

namespace quorvel {

// Progress of a calculation run that takes a while: a modal progress box with
// Cancel appears once the run has lasted kShowAfterMs. Poll is cheap until then.
class CRunProgress {
public:
    static constexpr qint64 kShowAfterMs = 700;
    static constexpr qint64 kUpdateEveryMs = 50;

    explicit CRunProgress(QWidget* parent, qint64 showAfterMs = kShowAfterMs);
    ~CRunProgress();
    CRunProgress(const CRunProgress&) = delete;
    CRunProgress& operator=(const CRunProgress&) = delete;

    // True when the user has asked to cancel the run.
    bool Poll(std::int64_t passesDone, std::int64_t passesTotal);

private:
    QWidget* m_pParent;
    qint64 m_nShowAfterMs;
    QElapsedTimer m_timer;
    qint64 m_nLastUpdate = 0;
    std::unique_ptr<QProgressDialog> m_pDialog;
};

} // namespace quorvel
