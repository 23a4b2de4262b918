/*
 * Paints the spectrum and its notes, handles wheel rescaling, and turns the current table and
 * spectrum into reports, clipboard text, pictures and printouts. SpectrumStyleNow gathers fonts,
 * colours and profile label colours into one style that painting, copying and printing share.
 * Screen painting stores the axis it drew in screenAxis, which OnMouseWheel needs to map a pointer
 * x to a peak. Pictures and printouts get fresh scales of their own, so they leave the screen's
 * zoom untouched. ConfigureListPrinter must run before OnPrintTable, since it connects the printer
 * to the list.
 */
#include "app/model_dlg.h"
#include "app/spectrum_bounds.h"

#include "app/app_title.h"
#include "app/result_table_model.h"
#include "app/sort_header_view.h"
#include "app/sort_list_ctrl.h"
#include "app/spectrum_note.h"
#include "chem/report_text.h"
#include "output/clipboard_text.h"
#include "output/model_picture.h"
#include "output/model_print.h"
#include "output/report_file.h"
#include "output/spectrum_view.h"
#include "output/spectrum_wheel.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <QScreen>

namespace quorvel {

namespace {

// While an intensity is rescaled the spectrum says so in its top right corner,
// on a box of the background so no peak line crosses the text.
void PaintRescaledNote(QPainter& painter, const quorvel::SpectrumRect& rc, const QPalette& palette)
{
    const QString note = QStringLiteral("Intensities rescaled (right-click: Reset Scaling)");
    const QFontMetrics metrics = painter.fontMetrics();
    constexpr int kPad = 3;
    const int width = metrics.horizontalAdvance(note) + 2 * kPad;
    // The box is inset 2*kPad from the right edge: text 200 pixels wide gives a box 206 wide whose
    // right edge is at rc.right - 6.
    const QRect box(rc.right - width - 2 * kPad, rc.top + kPad, width, metrics.height() + 2 * kPad);
    painter.fillRect(box, palette.color(QPalette::Window));
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(box, Qt::AlignCenter, note);
}

} // namespace

quorvel::SpectrumStyle CModelDlg::SpectrumStyleNow() const
{
    quorvel::SpectrumStyle style;
    style.logFont = m_logFont;
    style.fontColor = m_crFontColor;
    style.penColors = ionPenColors;
    style.lineThickness = m_nLineThickness;
    style.background = quorvel::ToColorRef(palette().color(QPalette::Window));
    // Label colours are read from the profile on every call, with IonLabelDefault when unset, so a
    // changed setting shows on the next paint.
    style.labelColor = [this](int ion) {
        return static_cast<quorvel::ColorRef>(GetProfileInt(settings::kSection, quorvel::IonProfileName(ion),
                                                            static_cast<int>(quorvel::IonLabelDefault(ion))));
    };
    return style;
}

quorvel::DialogRunner CModelDlg::Runner()
{
    // Dialogs opened by other modules run through RunModal, the same way this dialog's own dialogs
    // do.
    return [this](QDialog& dialog) { return RunModal(dialog); };
}

void CModelDlg::OnPaint(QPainter& painter)
{
    // The spectrum keeps to its area, whatever the settings file asks for.
    painter.setClipRect(
        QRect(QPoint(m_rcSpectrum.left, m_rcSpectrum.top), QPoint(m_rcSpectrum.right - 1, m_rcSpectrum.bottom - 1)));
    // Only the screen paint applies ScreenBounded, and the axis it returns is the one the wheel
    // rescales against.
    screenAxis = quorvel::PaintSpectrum(painter, m_rcSpectrum, Rows(), quorvel::ScreenBounded(SpectrumStyleNow()),
                                        spectrumScales, SpectrumFocusNow(), MeasuredOverlayNow(), &m_measured->scores,
                                        nullptr, m_profileTraces, m_highResCaption);
    if (Rows().IsRescaled()) {
        painter.setFont(font());
        PaintRescaledNote(painter, m_rcSpectrum, palette());
    }
    if (!m_highResolutionNote.isEmpty()) {
        painter.setFont(font());
        quorvel::PaintSpectrumNote(painter, m_rcSpectrum, palette(), m_highResolutionNote);
    }
}

void CModelDlg::ResetScaling()
{
    // The intensity column is refreshed only when something was actually reset; the spectrum
    // repaints either way.
    if (m_calculator.Rows().ResetScaling())
        m_listResultsCtrl->TableModel()->CellsChanged(quorvel::CResultTable::kIntensityColumn);
    update();
}

bool CModelDlg::OnMouseWheel(int delta, const QPoint& pt)
{
    if (quorvel::RescaleOnWheel(m_calculator.Rows(), pt.x(), delta, screenAxis)) {
        m_listResultsCtrl->TableModel()->CellsChanged(quorvel::CResultTable::kIntensityColumn);
        // The column is widened because its title changes to say the values are rescaled.
        m_listResultsCtrl->WidenToTitle(quorvel::CResultTable::kIntensityColumn);
    }
    update();
    return false;
}

void CModelDlg::SaveReport()
{
    const quorvel::DialogRunner runner = Runner();
    const QString path = quorvel::ChooseReportPath(this, runner);
    if (path.isEmpty())
        return;
    // The report holds what the table shows; rescaled values say so at its end.
    std::string text = quorvel::ReportText(Model().m_listModel, ShownFormula(), Rows());
    if (Rows().IsRescaled())
        text += "\nIntensities rescaled with the mouse wheel; they are not the calculated values.\n";
    quorvel::WriteReport(this, path, text, runner);
}

void CModelDlg::CopyModelText()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        quorvel::CopyModelText(*clipboard, Model().m_arrModelLines);
}

std::optional<CModelDlg::SpectrumPicture> CModelDlg::PictureNow() const
{
    // Falls back to the primary screen when the widget has none; with no screen at all there is no
    // picture, and OnCopySpec copies nothing.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return std::nullopt;
    const quorvel::ModelDrawing drawing{
        &Rows(),           Model().m_strTypedFormula, ShownFormula(),       SpectrumStyleNow(),
        m_rcSpectrum.left, Rows().IsRescaled(),       MeasuredOverlayNow(), m_profileTraces,
        m_highResCaption};
    // The picture's scales are its own: the wheel keeps working on the screen's.
    quorvel::SpectrumScales pictureScales;
    // The picture is sized to the whole screen at its logical vertical DPI, rounded, for example
    // 96.
    const int dpiY = qRound(shown->logicalDotsPerInchY());
    return SpectrumPicture{quorvel::RenderModelPicture(drawing, shown->size(), dpiY, pictureScales), dpiY};
}

void CModelDlg::OnCopySpec()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const std::optional<SpectrumPicture> picture = PictureNow();
    if (!clipboard || !picture)
        return;
    // release hands the mime data to the clipboard, which takes ownership of it.
    clipboard->setMimeData(quorvel::ModelPictureMimeData(picture->picture).release(), QClipboard::Clipboard);
}

void CModelDlg::OnPrintModel()
{
    const quorvel::DialogRunner runner = Runner();
    QPrinter printer(QPrinter::HighResolution);
    const quorvel::ModelDrawing drawing{
        &Rows(),           Model().m_strTypedFormula, ShownFormula(),       SpectrumStyleNow(),
        m_rcSpectrum.left, Rows().IsRescaled(),       MeasuredOverlayNow(), m_profileTraces,
        m_highResCaption};
    quorvel::SpectrumScales pageScales; // the page's own; the wheel keeps the screen's
    // The print dialog goes through the same runner as the dialog's other modal windows.
    quorvel::PrintModel(printer, this, drawing, pageScales, [&runner](QPrinter& p, QWidget* owner) {
        return quorvel::RunModelPrintDialog(p, owner, runner);
    });
}

void CModelDlg::OnPrintTable()
{
    const std::string appName = kAppTitle;
    quorvel::PrintTable(
        m_listPrinter, this, [this](const std::string& text, const std::string& caption) { MessageBox(text, caption); },
        appName);
}

void CModelDlg::ConfigureListPrinter()
{
    CSortListCtrl* list = m_listResultsCtrl;
    // Columns are read when the printer asks for them, so widths and titles match the table at
    // print time.
    auto columns = [list] {
        const QHeaderView* header = list->horizontalHeader();
        // Hidden columns print with width 0.
        auto width = [header](int i) { return header->isSectionHidden(i) ? 0 : header->sectionSize(i); };
        std::vector<quorvel::ListColumn> shown = quorvel::ResultColumns(width(0), width(1), width(2), width(3));
        // The titles as the table shows them: "Intensity (rescaled)" while rescaled.
        const QAbstractItemModel& model = *list->model();
        // Both counts bound the loop, so columns beyond the model keep the titles ResultColumns
        // gave them.
        for (int i = 0; i < static_cast<int>(shown.size()) && i < model.columnCount(); ++i)
            shown[static_cast<std::size_t>(i)].title =
                model.headerData(i, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
        return shown;
    };
    auto autoSize = [list](int column) { list->resizeColumnToContents(column); };
    m_pListSource = std::make_unique<quorvel::CResultListSource>(Rows(), columns, autoSize);
    // The printer holds only a raw pointer; m_pListSource owns the source and must outlive
    // printing.
    m_listPrinter.m_hListCtrl = m_pListSource.get();

    m_listPrinter.Configure(m_listPrintSettings);
    // Points into the model, so the model list must stay alive for as long as the printer uses it.
    m_listPrinter.m_pModelList = &Model().m_listModel;
    m_listPrinter.m_runDialog = Runner();
}

} // namespace quorvel
