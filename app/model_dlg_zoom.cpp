/*
 * Handles the mouse, the keys, the tooltips and the context menu of the spectrum drawn inside the
 * dialog. zoom holds the shown mass window, and empty means the whole table. A left press inside
 * m_rcSpectrum records dragStart. Moving then draws a rubber band, and the release narrows zoom; a
 * short press and release selects the nearest peak's row instead. Home, a double click and Show
 * All clear zoom, and each change ends in update() so the spectrum is repainted.
 */
#include "app/model_dlg.h"

#include "app/result_table_model.h"
#include "app/sort_list_ctrl.h"
#include "output/peak_hit.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>
#include <QToolTip>

#include <cmath>

namespace quorvel {

namespace {

QString Trimmed(const std::string& text)
{
    // Item texts may carry padding, so they are trimmed for the tooltip.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

} // namespace

void CModelDlg::ShowAll()
{
    zoom.reset();
    update();
}

quorvel::SpectrumFocus CModelDlg::SpectrumFocusNow() const
{
    quorvel::SpectrumFocus focus;
    // Selected rows go in as row indices, to be marked in the highlight colour. With no selection
    // model, nothing is marked.
    focus.zoom = zoom;
    focus.markColor = quorvel::ToColorRef(palette().color(QPalette::Active, QPalette::Highlight));
    if (const QItemSelectionModel* selection = m_listResultsCtrl->selectionModel()) {
        for (const QModelIndex& index : selection->selectedRows())
            focus.markedRows.push_back(index.row());
    }
    return focus;
}

bool CModelDlg::InSpectrum(const QPoint& point) const
{
    // A rectangle with both left and right at 0 has not been laid out, so no point is in it. The
    // bounds are half-open: left and top are inside, right and bottom are outside.
    if (m_rcSpectrum.left == 0 && m_rcSpectrum.right == 0)
        return false;
    return point.x() >= m_rcSpectrum.left && point.x() < m_rcSpectrum.right && point.y() >= m_rcSpectrum.top &&
           point.y() < m_rcSpectrum.bottom;
}

void CModelDlg::CreateSpectrumActions()
{
    // Menu items only, without shortcuts: not added to the dialog's window actions.
    showAllAction = new QAction(QStringLiteral("Show All"), this);
    connect(showAllAction, &QAction::triggered, this, [this] { ShowAll(); });
    savePictureAction = new QAction(QStringLiteral("Save Picture\u2026"), this);
    connect(savePictureAction, &QAction::triggered, this, [this] { SavePicture(); });
    exportTableAction = new QAction(QStringLiteral("Export Table\u2026"), this);
    connect(exportTableAction, &QAction::triggered, this, [this] { ExportTable(); });
    resetScalingAction = new QAction(QStringLiteral("Reset Scaling"), this);
    connect(resetScalingAction, &QAction::triggered, this, [this] { ResetScaling(); });
}

void CModelDlg::AddSpectrumMenuItems(QMenu& menu)
{
    menu.addAction(showAllAction);
    menu.addAction(savePictureAction);
    menu.addAction(exportTableAction);
    // Enabled afresh each time the menu is built, since the scaling can change between menus.
    resetScalingAction->setEnabled(Rows().IsRescaled());
    menu.addAction(resetScalingAction);
}

bool CModelDlg::ShowPeakTip(const QPoint& point, const QPoint& globalPoint)
{
    const int row = InSpectrum(point) ? quorvel::PeakNear(Rows(), point, screenAxis) : -1;
    if (row < 0) {
        QToolTip::hideText();
        return false;
    }
    const QString text =
        QStringLiteral("m/z %1\nIntensity %2\n%3")
            .arg(Trimmed(Rows().ItemText(row, 1)), Trimmed(Rows().ItemText(row, 2)), Trimmed(Rows().ItemText(row, 0)));
    // The tip stays up while the pointer is in a strip centred on it, across the whole spectrum
    // height. At x 100 with a hit distance of 3, that strip is x 97 through 103.
    const QRect near(point.x() - quorvel::kPeakHitPixels, m_rcSpectrum.top, 2 * quorvel::kPeakHitPixels + 1,
                     m_rcSpectrum.bottom - m_rcSpectrum.top);
    QToolTip::showText(globalPoint, text, this, near);
    return true;
}

void CModelDlg::SelectPeakRow(int row)
{
    const QModelIndex index = m_listResultsCtrl->TableModel()->index(row, 0);
    m_listResultsCtrl->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The current index moves without changing the selection just made.
    m_listResultsCtrl->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_listResultsCtrl->scrollTo(index);
}

bool CModelDlg::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // With no peak the event is ignored, but it still counts as handled, so QDialog::event
        // never sees it.
        if (!ShowPeakTip(help->pos(), help->globalPos()))
            event->ignore();
        return true;
    }
    return QDialog::event(event);
}

void CModelDlg::keyPressEvent(QKeyEvent* event)
{
    // Home with no modifier shows all. Home with a modifier goes to QDialog as usual.
    if (event->key() == Qt::Key_Home && event->modifiers() == Qt::NoModifier) {
        ShowAll();
        return;
    }
    // Escape never closes the window: pressed to cancel something, it must not
    // throw the results away. A run in progress hears it through its progress box.
    if (event->key() == Qt::Key_Escape) {
        CancelDrag();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CModelDlg::CancelDrag()
{
    // Returns whether a drag was in progress.
    if (!dragStart)
        return false;
    dragStart.reset();
    if (rubberBand)
        rubberBand->hide();
    return true;
}

void CModelDlg::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !InSpectrum(point)) {
        QDialog::mousePressEvent(event);
        return;
    }
    // The spectrum takes the keys, so Home can show all again.
    setFocus(Qt::MouseFocusReason);
    // Only the press point is recorded; nothing is drawn until the pointer moves far enough.
    dragStart = point;
}

void CModelDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragStart) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    // The pointer is held inside the spectrum, from left to right minus 1, so the band never
    // leaves it.
    const int x = std::clamp(event->position().toPoint().x(), m_rcSpectrum.left, m_rcSpectrum.right - 1);
    // A move shorter than the system drag distance still counts as a click.
    if (std::abs(x - dragStart->x()) < QApplication::startDragDistance())
        return;
    // The band is made on the first real drag and reused after that.
    if (!rubberBand)
        rubberBand = new QRubberBand(QRubberBand::Rectangle, this);
    rubberBand->setGeometry(QRect(QPoint(std::min(x, dragStart->x()), m_rcSpectrum.top),
                                  QPoint(std::max(x, dragStart->x()), m_rcSpectrum.bottom - 1)));
    rubberBand->show();
}

void CModelDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragStart) {
        QDialog::mouseReleaseEvent(event);
        return;
    }
    const QPoint start = *dragStart;
    // The drag ends before anything else, so no return path leaves a band showing.
    dragStart.reset();
    if (rubberBand)
        rubberBand->hide();
    const int x = std::clamp(event->position().toPoint().x(), m_rcSpectrum.left, m_rcSpectrum.right - 1);
    if (std::abs(x - start.x()) < QApplication::startDragDistance()) {
        // A click: the peak under it selects its row.
        const int row = quorvel::PeakNear(Rows(), start, screenAxis);
        if (row >= 0)
            SelectPeakRow(row);
        return;
    }
    // The dragged window as the shown axis reads it, down to kMinZoomWidth
    // (kFineZoomWidth for fine structure and profiles); a drag only narrows what is shown.
    const double narrowest =
        m_resolution.settings.mode == quorvel::PatternMode::kUnit ? quorvel::kMinZoomWidth : quorvel::kFineZoomWidth;
    const std::optional<quorvel::MassWindow> range =
        quorvel::DragZoom(quorvel::MassAtX(start.x(), screenAxis), quorvel::MassAtX(x, screenAxis),
                          zoom ? *zoom : quorvel::WholeMassWindow(Rows()), narrowest);
    // An empty table, or a window DragZoom turns down, leaves the zoom as it was.
    if (range && Rows().GetItemCount() > 0) {
        zoom = range;
        update();
    }
}

void CModelDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && InSpectrum(event->position().toPoint())) {
        ShowAll();
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}

} // namespace quorvel
