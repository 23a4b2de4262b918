#include "app/model_dlg.h"

#include "app/run_progress.h"
#include "app/sort_list_ctrl.h"
#include "app/wait_cursor.h"
#include "chem/adduct_table.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

void CModelDlg::ConnectHandlers()
{
    auto onButtonClick = [this](QAbstractButton* button, void (CModelDlg::*handler)()) {
        // clicked, not toggled: the user's click, never a setChecked by the program.
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    auto onClick = [this, onButtonClick](int id, void (CModelDlg::*handler)()) {
        onButtonClick(qobject_cast<QAbstractButton*>(GetDlgItem(id)), handler);
    };
    onClick(1013, &CModelDlg::OnCalculate);
    onClick(1032, &CModelDlg::OnPrintTable);
    onClick(1033, &CModelDlg::SaveReport);
    onClick(1002, &CModelDlg::CopyModelText);
    onClick(1034, &CModelDlg::OnPrintModel);
    onClick(1014, &CModelDlg::OnPolarityChanged);
    onClick(1011, &CModelDlg::OnPolarityChanged);
    for (const quorvel::AdductInfo& adduct : quorvel::kAdducts) {
        // The Other box first asks for its formula.
        if (adduct.atoms == nullptr)
            onButtonClick(AdductCheck(adduct), &CModelDlg::OnOtherAdduct);
        else if (adduct.polarity == quorvel::AdductPolarity::kPositive)
            onButtonClick(AdductCheck(adduct), &CModelDlg::OnPositiveAdduct);
        else
            onButtonClick(AdductCheck(adduct), &CModelDlg::OnNegativeAdduct);
    }
    onClick(100, &CModelDlg::OnHelpButton);
    onClick(134, &CModelDlg::OnPreferences);
    onClick(1406, &CModelDlg::OnKeepIons);
    onClick(1068, &CModelDlg::OnCopySpec);
    onClick(1024, &CModelDlg::OnShowDimer);
    onClick(1025, &CModelDlg::OnShowTrimer);
}

void CModelDlg::OnCalculate()
{
    if (m_pRunProgress)
        return; // a click that reached the dialog while its progress box was up
    CWaitCursor wait;
    CRunProgress progress(this, m_nProgressDelayMs);
    m_pRunProgress = &progress;
    // The view hears of the new rows once, when the run is over.
    m_listResultsCtrl->BeginStoreChange();
    m_nPassFirstItem = 0;
    UpdateData(true);
    RunCalculation();
    m_listResultsCtrl->EndStoreChange();
    m_pRunProgress = nullptr;
    update();
}

bool CModelDlg::PollCancel()
{
    return m_pRunProgress && m_pRunProgress->Poll(m_nPassesDone, m_nPassesTotal);
}

void CModelDlg::ShowPlainFormula(const std::string& formula)
{
    m_pPlainFormula->setText(QString::fromUtf8(formula.data(), static_cast<qsizetype>(formula.size())));
}

void CModelDlg::UncheckKeepIons()
{
    Check(1406)->setChecked(false);
}

void CModelDlg::OnPolarityChanged()
{
    OnCalculate();
}

void CModelDlg::OnPositiveAdduct()
{
    if (m_nRadioPos == 0)
        OnCalculate();
}

void CModelDlg::OnNegativeAdduct()
{
    if (m_nRadioPos != 0)
        OnCalculate();
}

void CModelDlg::OnOtherAdduct()
{
    if (m_bOtherCheck) {
        m_bOtherCheck = 0;
    } else {
        OnPreferences();
        m_bOtherCheck = 1;
    }
    OnCalculate();
}

void CModelDlg::OnShowDimer()
{
    m_bShowDimer = !m_bShowDimer;
    OnCalculate();
}

void CModelDlg::OnShowTrimer()
{
    m_bShowTrimer = !m_bShowTrimer;
    OnCalculate();
}

void CModelDlg::OnKeepIons()
{
    m_bKeepIons = !m_bKeepIons;
}
