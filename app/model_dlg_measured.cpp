/*
 * Loads a measured spectrum from a file, a drop or the clipboard and matches it against the
 * calculated rows. It also shows tooltips for matched peaks and score boxes. All state lives in
 * one MeasuredState made by CreateMeasuredActions. That call must come before the menu, paint or
 * tooltip code uses m_measured, and after the results list exists, because it filters the list's
 * viewport. Every load goes through TakeMeasured, which stores the peaks and spectrum, passes the
 * spectrum to an open finder and rematches. CloseMeasuredSpectrum clears the same state.
 */
#include "app/model_dlg.h"

#include "app/find_formula_dlg.h"

#include "app/sort_list_ctrl.h"
#include "app/spectrum_chooser_dlg.h"
#include "app/spectrum_listing.h"
#include "chem/report_text.h"
#include "spectra/spectrum_file.h"
#include "spectra/spectrum_read_error.h"
#include "spectra/text_peak_list.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QToolTip>

#include <cmath>
#include <cstdio>

namespace quorvel {

namespace {

constexpr const char* kSpectrumError = "Spectrum Error";
// A listing that takes longer than this shows its progress and a Cancel button.
constexpr int kListingProgressDelayMs = 400;

// The first local file of a drop, or empty.
QString DroppedFile(const QMimeData* data)
{
    if (data == nullptr)
        return {};
    // Non-local URLs are skipped, so a drop that mixes web links with a local file still yields
    // the file.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

// A calculated peak's match as the table's tooltip gives it.
QString PeakTip(const spectra::PeakMatch& peak, const spectra::MassTolerance& tolerance)
{
    // An unmatched peak reports the tolerance that was searched, in its own unit, such as 5 ppm or
    // 0.01 Da.
    if (!peak.matched) {
        const QString unit = tolerance.unit == spectra::MassUnit::Ppm ? QStringLiteral("ppm") : QStringLiteral("Da");
        return QStringLiteral("Measured: no peak within %1 %2").arg(tolerance.value).arg(unit);
    }
    // The m/z is given to 5 decimals; ppm error and intensities are given to 2.
    return QStringLiteral("Measured m/z %1 (%2 ppm)\nMeasured intensity %3 (calculated %4, error %5)")
        .arg(peak.measuredMz, 0, 'f', 5)
        .arg(peak.errorPpm, 0, 'f', 2)
        .arg(peak.scaledIntensity, 0, 'f', 2)
        .arg(peak.theoreticalIntensity, 0, 'f', 2)
        .arg(peak.intensityError, 0, 'f', 2);
}

} // namespace

const spectra::Spectrum* CModelDlg::MeasuredSpectrum() const
{
    // Points at the stored spectrum itself, so it must not be used after a close resets it; null
    // when nothing is loaded.
    return m_measured->spectrum ? &*m_measured->spectrum : nullptr;
}

const MeasuredOverlay* CModelDlg::MeasuredOverlayNow() const
{
    // The overlay is handed out only while a spectrum is loaded, so painting never draws leftovers
    // after a close.
    return m_measured->spectrum ? &m_measured->overlay : nullptr;
}

void CModelDlg::CreateMeasuredActions()
{
    // Every other measured method dereferences this state, so it is made first.
    m_measured = std::make_unique<MeasuredState>();
    MeasuredState& state = *m_measured;
    state.openAction = new QAction(QStringLiteral("Open Measured Spectrum\u2026"), this);
    state.openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    state.openAction->setShortcutContext(Qt::WindowShortcut);
    state.openAction->setShortcutVisibleInContextMenu(true);
    connect(state.openAction, &QAction::triggered, this, [this] { OpenMeasuredSpectrum(); });
    addAction(state.openAction);
    state.pasteAction = new QAction(QStringLiteral("Paste Measured Spectrum"), this);
    connect(state.pasteAction, &QAction::triggered, this, [this] { PasteMeasuredSpectrum(); });
    state.mirrorAction = new QAction(QStringLiteral("Measured Spectrum Mirrored"), this);
    state.mirrorAction->setCheckable(true);
    // The mirrored choice persists in the profile; the default of 0 means not mirrored.
    state.overlay.mirrored = GetProfileInt(settings::kSection, kMeasuredMirrored, 0) != 0;
    state.mirrorAction->setChecked(state.overlay.mirrored);
    connect(state.mirrorAction, &QAction::triggered, this, [this](bool on) {
        m_measured->overlay.mirrored = on;
        WriteProfileInt(settings::kSection, kMeasuredMirrored, on ? 1 : 0);
        update();
    });
    state.closeAction = new QAction(QStringLiteral("Close Measured Spectrum"), this);
    connect(state.closeAction, &QAction::triggered, this, [this] { CloseMeasuredSpectrum(); });
    setAcceptDrops(true);
    // Tooltips for item views arrive at the viewport, not the list widget, so the viewport is
    // filtered as well as the dialog.
    installEventFilter(this);
    m_listResultsCtrl->viewport()->installEventFilter(this);
}

void CModelDlg::AddMeasuredMenuItems(QMenu& menu)
{
    menu.addAction(m_measured->openAction);
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Paste is enabled only for non-blank clipboard text; whether that text parses is found out
    // only when pasting.
    m_measured->pasteAction->setEnabled(clipboard != nullptr && !clipboard->text().trimmed().isEmpty());
    menu.addAction(m_measured->pasteAction);
    menu.addAction(m_measured->mirrorAction);
    m_measured->closeAction->setEnabled(MeasuredSpectrum() != nullptr);
    menu.addAction(m_measured->closeAction);
}

void CModelDlg::OpenMeasuredSpectrum()
{
    QFileDialog dialog(this, QStringLiteral("Open Measured Spectrum"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Spectra (*.mzML *.mzml *.mzML.gz *.mgf *.mgf.gz *.txt *.csv *.tsv *.xy)"),
                           QStringLiteral("All Files (*)")});
    // Cancel or an empty selection leaves the current spectrum in place.
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    OpenMeasuredFile(dialog.selectedFiles().constFirst());
}

bool CModelDlg::OpenMeasuredFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    try {
        spectra::CSpectrumFile file(path.toStdString());
        // Text peak lists are read directly, with no listing, progress or chooser.
        if (file.Format() == spectra::SpectrumFormat::Text) {
            TakeMeasured(spectra::ReadTextPeakList(file.Path()), name);
            return true;
        }
        QProgressDialog progress(QStringLiteral("Listing the spectra of %1").arg(name), QStringLiteral("Cancel"), 0, 0,
                                 this);
        progress.setWindowModality(Qt::WindowModal);
        // Both the dialog and the label updates wait 400 ms, so quick listings show nothing and
        // process no events.
        progress.setMinimumDuration(kListingProgressDelayMs);
        QElapsedTimer clock;
        clock.start();
        const auto goOn = [&](std::size_t listed) {
            if (clock.elapsed() >= kListingProgressDelayMs) {
                progress.setLabelText(QStringLiteral("Listing the spectra of %1: %2").arg(name).arg(listed));
                // Processing events lets the Cancel click land; goOn then returns false so the
                // listing can stop.
                QApplication::processEvents();
            }
            return !progress.wasCanceled();
        };
        const std::optional<std::vector<spectra::SpectrumSummary>> summaries = ListSpectra(file, goOn);
        progress.reset();
        // No list or an empty one ends with false and no message, keeping the previous spectrum.
        if (!summaries || summaries->empty())
            return false;
        // A lone spectrum is read by the index its summary carries, which need not be 0.
        std::size_t index = summaries->front().info.index;
        if (summaries->size() > 1) {
            CSpectrumChooserDlg chooser(*summaries, name, this);
            // An accepted chooser with no chosen spectrum is treated like a cancel.
            if (RunModal(chooser) != QDialog::Accepted || !chooser.ChosenIndex())
                return false;
            index = *chooser.ChosenIndex();
        }
        TakeMeasured(file.ReadByIndex(index), name);
        return true;
    } catch (const spectra::SpectrumReadError& e) {
        MessageBox(e.what(), kSpectrumError);
    } catch (const std::exception& e) {
        MessageBox("'" + path.toStdString() + "': " + e.what(), kSpectrumError);
    }
    return false;
}

void CModelDlg::PasteMeasuredSpectrum()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return;
    try {
        // "clipboard" names the source both in the parser's messages and in m_measured->source.
        TakeMeasured(spectra::ParseTextPeakList(clipboard->text().toStdString(), "clipboard"),
                     QStringLiteral("clipboard"));
    } catch (const spectra::SpectrumReadError& e) {
        MessageBox(e.what(), kSpectrumError);
    }
}

void CModelDlg::CloseMeasuredSpectrum()
{
    // Clears everything TakeMeasured and MatchMeasured filled, plus the score boxes from the last
    // paint, so no overlay or tooltip outlives the spectrum; the tolerance and the mirror setting
    // stay.
    m_measured->spectrum.reset();
    m_measured->overlay.peaks = {};
    m_measured->overlay.ions.clear();
    m_measured->scores.clear();
    if (m_pFindFormula != nullptr)
        m_pFindFormula->SetMeasured(nullptr);
    update();
}

void CModelDlg::TakeMeasured(spectra::Spectrum spectrum, const QString& source)
{
    // Peaks are taken before the move on the next line empties out the argument.
    m_measured->overlay.peaks = spectra::MeasuredPeaks(spectrum);
    m_measured->spectrum = std::move(spectrum);
    m_measured->source = source;
    if (m_pFindFormula != nullptr)
        m_pFindFormula->SetMeasured(MeasuredSpectrum()); // the finder scores against the new one
    MatchMeasured();
}

void CModelDlg::MatchMeasured()
{
    if (!m_measured->spectrum)
        return;
    // Ions are matched by the typed formula and the rows as they are now, so calling this again
    // follows a changed table.
    m_measured->overlay.ions =
        MatchRows(Model().m_strTypedFormula, Rows(), m_measured->overlay.peaks, m_measured->tolerance);
    update();
}

void CModelDlg::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry a local file are accepted, matching what dropEvent can open.
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CModelDlg::dropEvent(QDropEvent* event)
{
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    OpenMeasuredFile(path);
}

bool CModelDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Without a loaded spectrum every tooltip goes to the default handling.
    if (event->type() == QEvent::ToolTip && m_measured && m_measured->spectrum) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // Returning true consumes the event, so no other tip is shown for it.
        if (ShowMeasuredTip(watched, help->pos(), help->globalPos()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool CModelDlg::ShowMeasuredTip(QObject* watched, const QPoint& point, const QPoint& globalPoint)
{
    const MeasuredOverlay& overlay = m_measured->overlay;
    if (watched == this) {
        for (const ScoreLabel& score : m_measured->scores) {
            // Score boxes are the ones recorded by the last paint; an index past the current ions,
            // as after a rematch that found fewer, is skipped.
            if (score.box.contains(point) && score.ion < overlay.ions.size()) {
                QToolTip::showText(globalPoint, QString::fromStdString(ScoreTip(overlay.ions[score.ion])), this,
                                   score.box);
                return true;
            }
        }
        return false;
    }
    if (watched != m_listResultsCtrl->viewport())
        return false;
    // indexAt gives -1 away from the rows, and the count check stops reads past Rows' end.
    const int row = m_listResultsCtrl->indexAt(point).row();
    if (row < 0 || row >= Rows().GetItemCount())
        return false;
    // A row is tied to an ion by its first column's trimmed text, and to a peak by exact equality
    // of the double m/z values.
    const std::string label = Trimmed(Rows().ItemText(row, 0));
    for (const OverlayIon& ion : overlay.ions) {
        if (ion.label != label)
            continue;
        for (const spectra::PeakMatch& peak : ion.match.peaks) {
            if (peak.theoreticalMz == Rows().Mz(row)) {
                QToolTip::showText(globalPoint, PeakTip(peak, m_measured->tolerance), m_listResultsCtrl->viewport());
                return true;
            }
        }
    }
    return false;
}

} // namespace quorvel
