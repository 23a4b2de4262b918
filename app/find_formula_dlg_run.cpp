/*
 * Drives the dialog's formula search from the click to the result. OnFind saves the typed fields,
 * checks them into a FinderRequest and hands it to m_pSearch, with the measured spectrum's peaks
 * when one is set. OnFinished then loads the candidate model and writes a status line from
 * OutcomeText. The request and its candidate limit are kept at start in m_searched and
 * m_nMaxCandidates. Later edits to the fields therefore change neither the status text nor what
 * UseCandidate passes to m_chosen.
 */
#include "app/find_formula_dlg.h"

#include "app/candidate_table_model.h"
#include "app/finder_search.h"
#include "app/settings.h"
#include "spectra/peak_list.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace quorvel {

namespace {

// What the finished search says above its table.
QString OutcomeText(const FinderOutcome& outcome, int maxCandidates)
{
    const FinderResult& result = outcome.result;
    const auto count = static_cast<qlonglong>(result.candidates.size());
    // A search that stopped early says only why it stopped. Only a complete search reaches the
    // count line below. The candidate-limit case quotes the requested limit, not the count found.
    switch (result.stop) {
    case SearchStop::kCandidateLimit:
        return QStringLiteral("Stopped at %1 candidates: there are more. Raise Max candidates, or narrow the "
                              "tolerance or the elements.")
            .arg(maxCandidates);
    case SearchStop::kExaminedLimit:
        return QStringLiteral("The search stopped after %1 formulas examined; the list may be incomplete. Narrow "
                              "the tolerance or the elements.")
            .arg(static_cast<qlonglong>(result.examined));
    case SearchStop::kCancelled:
        return QStringLiteral("Stopped: %1 candidates found before the stop.").arg(count);
    case SearchStop::kComplete:
        break;
    }
    if (count == 0)
        return QStringLiteral("No formula fits: widen the tolerance or the elements, or drop rules.");
    // For example, one candidate at 180.0634 gives "1 candidate for a neutral mass of 180.063400
    // u". A scored outcome adds the ranking clause before the final period.
    QString text = QStringLiteral("%1 %2 for a neutral mass of %3 u")
                       .arg(count)
                       .arg(count == 1 ? QStringLiteral("candidate") : QStringLiteral("candidates"))
                       .arg(result.neutralMass, 0, 'f', 6);
    if (outcome.scored)
        text += QStringLiteral(", ranked by isotope fit to the measured spectrum");
    return text + QLatin1Char('.');
}

} // namespace

void CFindFormulaDlg::OnFind()
{
    // While a search runs, the same button stops it, and the fields are neither read nor saved.
    if (Searching()) {
        m_pSearch->Cancel();
        return;
    }
    const FinderInputs inputs = Inputs();
    // The fields are saved before they are checked, so even a faulty entry is kept in the
    // settings.
    SaveFinderInputs(m_profile, inputs);
    FinderRequest request;
    // The Other adduct's atoms come from the settings, or "D" when none are kept, and
    // ReadFinderRequest checks them with the rest.
    const std::string other = m_profile.GetProfileString(settings::kSection, settings::kOther, "D");
    const std::string fault = ReadFinderRequest(inputs, other, request);
    if (!fault.empty()) {
        ShowStatus(QString::fromStdString(fault), true);
        return;
    }
    std::optional<spectra::PeakList> peaks;
    if (m_measured != nullptr)
        peaks = spectra::MeasuredPeaks(*m_measured);
    m_nMaxCandidates = request.maxCandidates;
    m_searched = request;
    // The old list is emptied at once, so no stale candidates stand beside a new request while it
    // runs.
    m_pCandidates->SetCandidates({}, false);
    m_pSearch->Start(request, std::move(peaks));
    ShowSearching(true);
    ShowStatus(m_measured != nullptr ? QStringLiteral("Searching, then ranking by isotope fit...")
                                     : QStringLiteral("Searching..."),
               false);
}

void CFindFormulaDlg::OnFinished()
{
    ShowSearching(false);
    const FinderOutcome& outcome = m_pSearch->Outcome();
    if (!outcome.error.empty()) {
        m_pCandidates->SetCandidates({}, false);
        ShowStatus(QString::fromStdString(outcome.error), true);
        return;
    }
    m_pCandidates->SetCandidates(outcome.result.candidates, outcome.scored);
    m_pTable->resizeColumnsToContents();
    // The status is flagged only for a truncated search that was not cancelled; a stop the user
    // asked for is reported plainly.
    ShowStatus(OutcomeText(outcome, m_nMaxCandidates), outcome.result.Truncated() && !outcome.cancelled);
}

void CFindFormulaDlg::UseCandidate(int row)
{
    // row counts in the sorted proxy, so it is bounded by m_pSorted's row count and passed through
    // CandidateRow before the lookup. Nothing happens without an m_chosen callback.
    if (row < 0 || row >= m_pSorted->rowCount() || !m_chosen)
        return;
    m_chosen(Candidates().Candidate(CandidateRow(row)), m_searched);
}

void CFindFormulaDlg::reject()
{
    // Escape or Cancel during a search only stops the search and keeps the dialog open. A press
    // with no search under way closes the dialog.
    if (Searching()) {
        m_pSearch->Cancel();
        return;
    }
    QDialog::reject();
}

void CFindFormulaDlg::closeEvent(QCloseEvent* event)
{
    // Unlike reject, closing the window always cancels and closes in one step, whether or not a
    // search runs.
    m_pSearch->Cancel();
    QDialog::reject();
    event->accept();
}

bool CFindFormulaDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on a candidate uses it; without this it would press Find.
    if (watched == m_pTable && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is taken only when a cell is current; otherwise the key goes on to the default
        // handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_pTable->currentIndex().isValid()) {
            UseCandidate(m_pTable->currentIndex().row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quorvel
