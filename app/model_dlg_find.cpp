#include "app/model_dlg.h"

#include "app/control_ids.h"
#include "app/find_formula_dlg.h"

#include <QAction>
#include <QLineEdit>

namespace quorvel {

void CModelDlg::CreateFindFormulaAction()
{
    m_pActionFindFormula = new QAction(QStringLiteral("Find Formula\u2026"), this);
    m_pActionFindFormula->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_pActionFindFormula->setShortcutContext(Qt::WindowShortcut);
    m_pActionFindFormula->setShortcutVisibleInContextMenu(true);
    connect(m_pActionFindFormula, &QAction::triggered, this, &CModelDlg::OnFindFormula);
    addAction(m_pActionFindFormula);
}

const spectra::Spectrum* CModelDlg::MeasuredForFinder() const
{
    return MeasuredSpectrum();
}

void CModelDlg::OnFindFormula()
{
    if (m_pFindFormula == nullptr) {
        m_pFindFormula = new CFindFormulaDlg(
            MeasuredForFinder(), [this](const std::string& formula) { UseFoundFormula(formula); }, this);
        m_pFindFormula->setWindowFlag(Qt::Window);
        m_pFindFormula->SetSettingsErrorHandler([this](const std::string& message) { ReportSettingsError(message); });
    }
    m_pFindFormula->SetMeasured(MeasuredForFinder());
    m_pFindFormula->show();
    m_pFindFormula->raise();
    m_pFindFormula->activateWindow();
}

void CModelDlg::UseFoundFormula(const std::string& formula)
{
    Edit(model_id::kFormula)->setText(QString::fromStdString(formula));
    OnCalculate();
}

} // namespace quorvel
