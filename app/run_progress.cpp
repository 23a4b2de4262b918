#include "app/run_progress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QProgressDialog>

#include <algorithm>

namespace quorvel {

namespace {

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

CRunProgress::CRunProgress(QWidget* parent, qint64 showAfterMs, Clock clock)
    : m_pParent(parent), m_nShowAfterMs(showAfterMs), m_clock(std::move(clock))
{
    m_timer.start();
    if (!m_clock)
        m_clock = [this] { return m_timer.elapsed(); };
    m_nStart = m_clock();
    qApp->installEventFilter(this);
}

CRunProgress::~CRunProgress()
{
    qApp->removeEventFilter(this);
    if (m_pDialog)
        QApplication::restoreOverrideCursor();
}

qint64 CRunProgress::Elapsed() const
{
    const qint64 now = m_clock() - m_nStart;
    return now - m_nPausedMs - (m_nPauseStart >= 0 ? now - m_nPauseStart : 0);
}

void CRunProgress::Pause()
{
    if (m_nPauseStart < 0)
        m_nPauseStart = m_clock() - m_nStart;
}

void CRunProgress::Resume()
{
    if (m_nPauseStart >= 0)
        m_nPausedMs += m_clock() - m_nStart - m_nPauseStart;
    m_nPauseStart = -1;
}

int CRunProgress::BarValue() const
{
    return m_pDialog ? m_pDialog->value() : 0;
}

bool CRunProgress::InProgressBox(QObject* watched) const
{
    for (QObject* o = watched; o != nullptr; o = o->parent()) {
        if (o == m_pDialog.get())
            return true;
    }
    return false;
}

bool CRunProgress::eventFilter(QObject* watched, QEvent* event)
{
    if (m_nPauseStart >= 0)
        return false; // a message box of the run takes its input as usual
    if (watched == m_pParent && event->type() == QEvent::Close) {
        // Closed as Cancel would be, then for real once the run has stopped.
        m_bCancelled = m_bCloseRequested = true;
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The run's cancel; the main window never sees this Escape.
        m_bCancelled = true;
        return true;
    }
    // Nothing else of the window may start while the run goes on.
    return IsUserInput(event->type()) && !InProgressBox(watched);
}

bool CRunProgress::Stopped() const
{
    return m_bCancelled || (m_pDialog && m_pDialog->wasCanceled());
}

bool CRunProgress::Due()
{
    const qint64 now = Elapsed();
    const bool due = !m_pDialog && now >= m_nShowAfterMs;
    if (m_nLastUpdate > 0 && now - m_nLastUpdate < kUpdateEveryMs && !due)
        return false;
    m_nLastUpdate = std::max<qint64>(now, 1);
    if (due) {
        m_pDialog = std::make_unique<QProgressDialog>(QStringLiteral("Calculating isotope patterns..."),
                                                      QStringLiteral("Cancel"), 0, kBarSteps, m_pParent);
        m_pDialog->setWindowTitle(QStringLiteral("Quorvel Model"));
        // Not modal: a modal box would keep the main window's close box from reaching it.
        m_pDialog->setWindowModality(Qt::NonModal);
        m_pDialog->setMinimumDuration(0);
        m_pDialog->setAutoClose(false);
        m_pDialog->setAutoReset(false);
        // The run's hourglass would hide that Cancel can be clicked.
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        m_pDialog->show();
    }
    return true;
}

bool CRunProgress::Update(double fraction, const QString& label)
{
    if (m_pDialog) {
        const double shown = std::clamp(fraction, 0.0, 1.0);
        m_pDialog->setValue(static_cast<int>(shown * kBarSteps));
        // Tenths of a percent: a first pass of 120 is under one percent of the run.
        if (auto* bar = m_pDialog->findChild<QProgressBar*>())
            bar->setFormat(QString::number(shown * 100.0, 'f', 1) + QLatin1Char('%'));
        m_pDialog->setLabelText(label);
    }
    // Also before the box shows, so Escape and the close box act during the run, not after it.
    QApplication::processEvents();
    return Stopped();
}

bool CRunProgress::Poll(double fraction, std::int64_t passesDone, std::int64_t passesTotal, double passFraction)
{
    if (!Due())
        return Stopped();
    QString label = QStringLiteral("Calculating isotope patterns: %1 of %2 passes done")
                        .arg(std::min(passesDone, passesTotal))
                        .arg(passesTotal);
    if (passesDone < passesTotal)
        label += QStringLiteral(", pass %1: %2%")
                     .arg(passesDone + 1)
                     .arg(static_cast<int>(std::clamp(passFraction, 0.0, 1.0) * 100.0));
    return Update(fraction, label);
}

bool CRunProgress::Poll(double fraction, const QString& label)
{
    return Due() ? Update(fraction, label) : Stopped();
}

} // namespace quorvel
