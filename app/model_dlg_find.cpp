/*
 * Opens one reused formula finder window from a Ctrl+F action. When the finder sends back a
 * candidate, the candidate is written into the main dialog's controls and the table is
 * recalculated. The finder is built on first use with a callback into UseFoundFormula and a
 * settings error handler. On every open it gets the current measured spectrum again.
 * UseFoundFormula sets the formula, polarity, adduct checks, charge range and electron-mass choice
 * so that Calculate reproduces the finder's m/z.
 */
#include "app/model_dlg.h"

#include "app/control_ids.h"
#include "app/find_formula_dlg.h"
#include "app/settings.h"
#include "chem/adduct_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

#include <cstdlib>

namespace quorvel {

void CModelDlg::CreateFindFormulaAction()
{
    m_pActionFindFormula = new QAction(QStringLiteral("Find Formula\u2026"), this);
    m_pActionFindFormula->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // WindowShortcut lets Ctrl+F fire from any control in this window, not only from a focused
    // one.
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
    // The finder is created once as a child of this dialog; later opens only refresh it and bring
    // it forward.
    if (m_pFindFormula == nullptr) {
        m_pFindFormula = new CFindFormulaDlg(
            MeasuredForFinder(),
            [this](const FormulaCandidate& candidate, const FinderRequest& request) {
                UseFoundFormula(candidate, request);
            },
            this);
        m_pFindFormula->setWindowFlag(Qt::Window);
        m_pFindFormula->SetSettingsErrorHandler([this](const std::string& message) { ReportSettingsError(message); });
    }
    // Runs on every open, new or reused, because the measured spectrum may have been replaced or
    // closed since the finder was made.
    m_pFindFormula->SetMeasured(MeasuredForFinder());
    m_pFindFormula->show();
    m_pFindFormula->raise();
    m_pFindFormula->activateWindow();
}

void CModelDlg::UseFoundFormula(const FormulaCandidate& candidate, const FinderRequest& request)
{
    // The controls as the finder's ion, so the table's m/z is the finder's and
    // Calculate gives it again: [M-2H]2- is negative, -H alone, charge 2 to 2.
    Edit(model_id::kFormula)->setText(QString::fromStdString(candidate.formula));
    qobject_cast<QAbstractButton*>(GetDlgItem(request.charge > 0 ? model_id::kPositive : model_id::kNegative))
        ->setChecked(true);
    // A check is turned on only when its name equals the request's adduct, so a name matching no
    // entry leaves all of them cleared.
    for (const AdductInfo& adduct : kAdducts)
        AdductCheck(adduct)->setChecked(request.adduct == adduct.name);
    m_request.other = request.other;
    // Both ends get the magnitude: a request charge of -2 sets From 2 and To 2, with -ve ions
    // checked above.
    const QString charge = QString::number(std::abs(request.charge));
    Edit(model_id::kChargeFrom)->setText(charge);
    Edit(model_id::kChargeTo)->setText(charge);
    // The finder's m/z is physical: the menu item is switched as a click would, and kept.
    if (request.electronMass != m_request.electronMass) {
        m_pActionElectronMass->setChecked(request.electronMass);
        m_request.electronMass = request.electronMass;
        WriteProfileInt(settings::kSection, settings::kElectronMassCorrection, request.electronMass ? 1 : 0);
    }
    OnCalculate();
}

} // namespace quorvel
