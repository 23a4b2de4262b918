#include "app/run_progress.h"

#include <QApplication>
#include <QProgressDialog>

namespace quorvel {

CRunProgress::CRunProgress(QWidget* parent, qint64 showAfterMs) : m_pParent(parent), m_nShowAfterMs(showAfterMs)
{
    m_timer.start();
}

CRunProgress::~CRunProgress()
{
    if (m_pDialog)
        QApplication::restoreOverrideCursor();
}

bool CRunProgress::Poll(std::int64_t passesDone, std::int64_t passesTotal)
{
    const qint64 now = m_timer.elapsed();
    if (now < m_nShowAfterMs || (m_pDialog && now - m_nLastUpdate < kUpdateEveryMs))
        return m_pDialog && m_pDialog->wasCanceled();
    m_nLastUpdate = now;
    if (!m_pDialog) {
        m_pDialog = std::make_unique<QProgressDialog>(QStringLiteral("Calculating isotope patterns..."),
                                                      QStringLiteral("Cancel"), 0, 1000, m_pParent);
        m_pDialog->setWindowTitle(QStringLiteral("Quorvel Model"));
        m_pDialog->setWindowModality(Qt::WindowModal);
        m_pDialog->setMinimumDuration(0);
        m_pDialog->setAutoClose(false);
        m_pDialog->setAutoReset(false);
        // The run's hourglass would hide that Cancel can be clicked.
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        m_pDialog->show();
    }
    const double fraction = passesTotal > 0 ? static_cast<double>(passesDone) / static_cast<double>(passesTotal) : 0.0;
    m_pDialog->setValue(static_cast<int>(std::min(1.0, fraction) * 1000.0));
    m_pDialog->setLabelText(QStringLiteral("Calculating isotope patterns: %1 of %2 passes done")
                                .arg(std::min(passesDone, passesTotal))
                                .arg(passesTotal));
    QApplication::processEvents();
    return m_pDialog->wasCanceled();
}

} // namespace quorvel
