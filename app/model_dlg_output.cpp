#include "app/model_dlg.h"

#include "app/result_table_model.h"
#include "app/sort_header_view.h"
#include "app/sort_list_ctrl.h"
#include "chem/report_text.h"
#include "output/clipboard_text.h"
#include "output/model_picture.h"
#include "output/model_print.h"
#include "output/report_file.h"
#include "output/spectrum_view.h"
#include "output/spectrum_wheel.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>

namespace quorvel {

namespace {

// The scales live in the dialog's members; output works on its own struct.
class ScalesLink {
public:
    explicit ScalesLink(CModelDlg& dlg) : m_dlg(dlg), scales{dlg.m_dScaleX, dlg.m_dScaleY} {}
    ~ScalesLink()
    {
        m_dlg.m_dScaleX = scales.m_dScaleX;
        m_dlg.m_dScaleY = scales.m_dScaleY;
    }
    ScalesLink(const ScalesLink&) = delete;
    ScalesLink& operator=(const ScalesLink&) = delete;

private:
    CModelDlg& m_dlg;

public:
    quorvel::SpectrumScales scales;
};

quorvel::LogFont ToOutputFont(const ::LogFont& lf)
{
    quorvel::LogFont out;
    out.lfFaceName = lf.lfFaceName;
    out.lfHeight = lf.lfHeight;
    out.lfWidth = lf.lfWidth;
    out.lfWeight = lf.lfWeight;
    out.lfItalic = lf.lfItalic;
    return out;
}

} // namespace

quorvel::SpectrumStyle CModelDlg::SpectrumStyleNow() const
{
    quorvel::SpectrumStyle style;
    style.logFont = ToOutputFont(m_logFont);
    style.fontColor = m_crFontColor;
    const QPen* pens[] = {m_pPenIon0.get(), m_pPenIon1.get(), m_pPenIon2.get(), m_pPenIon3.get(), m_pPenIon4.get()};
    for (std::size_t i = 0; i < style.penColors.size(); ++i) {
        if (pens[i])
            style.penColors[i] = RefFromColor(pens[i]->color());
    }
    style.lineThickness = m_nLineThickness;
    style.labelColor = [this](int ion) {
        return static_cast<quorvel::ColorRef>(GetProfileInt(settings::kSection, quorvel::IonProfileName(ion),
                                                            static_cast<int>(quorvel::IonLabelDefault(ion))));
    };
    return style;
}

quorvel::SpectrumRect CModelDlg::SpectrumRectNow() const
{
    // Both keep right and bottom as the edge coordinates (cx, cy after a resize),
    // which is what the drawing rules measure from.
    return {m_rcSpectrum.left, m_rcSpectrum.top, m_rcSpectrum.right, m_rcSpectrum.bottom};
}

quorvel::DialogRunner CModelDlg::Runner()
{
    return [this](QDialog& dialog) { return RunModal(dialog); };
}

void CModelDlg::OnPaint(QPainter& painter)
{
    ScalesLink link(*this);
    quorvel::PaintSpectrum(painter, SpectrumRectNow(), m_listResults, SpectrumStyleNow(), link.scales);
}

bool CModelDlg::OnMouseWheel(int delta, const QPoint& pt)
{
    const quorvel::SpectrumScales scales{m_dScaleX, m_dScaleY};
    if (quorvel::RescaleOnWheel(m_listResults, pt.x(), delta, SpectrumRectNow(), scales))
        m_listResultsCtrl->TableModel()->CellsChanged(2);
    update();
    return false;
}

void CModelDlg::SaveReport()
{
    const quorvel::DialogRunner runner = Runner();
    const QString path = quorvel::ChooseReportPath(this, runner);
    if (path.isEmpty())
        return;
    quorvel::WriteReport(this, path, quorvel::ReportText(m_listModel, m_strFormula, m_listResults), runner);
}

void CModelDlg::CopyModelText()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        quorvel::CopyModelText(*clipboard, m_arrModelLines);
}

void CModelDlg::OnCopySpec()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!clipboard || !shown)
        return;
    ScalesLink link(*this);
    const quorvel::ModelDrawing drawing{&m_listResults, m_strTypedFormula, m_strFormula, SpectrumStyleNow(),
                                        m_rcSpectrum.left};
    quorvel::CopyModelPicture(*clipboard, drawing, shown->size(), qRound(shown->logicalDotsPerInchY()), link.scales);
}

void CModelDlg::OnPrintModel()
{
    const quorvel::DialogRunner runner = Runner();
    QPrinter printer(QPrinter::HighResolution);
    ScalesLink link(*this);
    const quorvel::ModelDrawing drawing{&m_listResults, m_strTypedFormula, m_strFormula, SpectrumStyleNow(),
                                        m_rcSpectrum.left};
    quorvel::PrintModel(printer, this, drawing, link.scales, [&runner](QPrinter& p, QWidget* owner) {
        return quorvel::RunModelPrintDialog(p, owner, runner);
    });
}

void CModelDlg::OnPrintTable()
{
    const std::string appName = QApplication::applicationDisplayName().toStdString();
    quorvel::PrintTable(
        m_listPrinter, this, [this](const std::string& text, const std::string& caption) { MessageBox(text, caption); },
        appName);
}

void CModelDlg::ConfigureListPrinter()
{
    CSortListCtrl* list = m_listResultsCtrl;
    auto columns = [list] {
        const QHeaderView* header = list->horizontalHeader();
        auto width = [header](int i) { return header->isSectionHidden(i) ? 0 : header->sectionSize(i); };
        return quorvel::ResultColumns(width(0), width(1), width(2), width(3));
    };
    auto autoSize = [list](int column) { list->resizeColumnToContents(column); };
    m_pListSource = std::make_unique<quorvel::CResultListSource>(m_listResults, columns, autoSize);
    m_listPrinter.m_hListCtrl = m_pListSource.get();

    m_listPrinter.Configure(m_listPrintSettings);
    m_listPrinter.m_pModelList = &m_listModel;
    m_listPrinter.m_runDialog = Runner();
}

} // namespace quorvel
