/*
 * Runs the isotope model from the dialog's buttons and check boxes, and keeps m_request in step
 * with them. ConnectHandlers ties each button click to a handler. Most toggles flip one flag in
 * m_request and call OnCalculate, which reads the controls, runs m_calculator and refreshes the
 * results list, the input marks and the spectrum. During a run, m_pRunProgress points at a
 * progress box on OnCalculate's stack, and while it is set no second run can start.
 */
#include "app/model_dlg.h"

#include "app/control_ids.h"
#include "app/ignored_input_mark.h"
#include "app/run_progress.h"
#include "app/sort_list_ctrl.h"
#include "app/wait_cursor.h"
#include "chem/adduct_table.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace quorvel {

void CModelDlg::ConnectHandlers()
{
    // Binds a member handler to this dialog. onClick first looks the button up by its control id.
    auto onButtonClick = [this](QAbstractButton* button, void (CModelDlg::*handler)()) {
        // clicked, not toggled: the user's click, never a setChecked by the program.
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    auto onClick = [this, onButtonClick](int id, void (CModelDlg::*handler)()) {
        onButtonClick(qobject_cast<QAbstractButton*>(GetDlgItem(id)), handler);
    };
    onClick(model_id::kCalculate, &CModelDlg::OnCalculate);
    onClick(model_id::kPrintTable, &CModelDlg::OnPrintTable);
    onClick(model_id::kSaveAs, &CModelDlg::SaveReport);
    onClick(model_id::kCopy, &CModelDlg::CopyModelText);
    onClick(model_id::kPrintModel, &CModelDlg::OnPrintModel);
    onClick(model_id::kNegative, &CModelDlg::OnPolarityChanged);
    onClick(model_id::kPositive, &CModelDlg::OnPolarityChanged);
    // Adducts with atoms are routed by polarity, so a click reruns only when it matches the
    // polarity in use.
    for (const quorvel::AdductInfo& adduct : quorvel::kAdducts) {
        // The Other box first asks for its formula.
        if (adduct.atoms == nullptr)
            onButtonClick(AdductCheck(adduct), &CModelDlg::OnOtherAdduct);
        else if (adduct.polarity == quorvel::AdductPolarity::kPositive)
            onButtonClick(AdductCheck(adduct), &CModelDlg::OnPositiveAdduct);
        else
            onButtonClick(AdductCheck(adduct), &CModelDlg::OnNegativeAdduct);
    }
    onClick(model_id::kHelp, &CModelDlg::OnHelpButton);
    onClick(model_id::kPreferences, &CModelDlg::OnPreferences);
    onClick(model_id::kKeepIons, &CModelDlg::OnKeepIons);
    onClick(model_id::kCopySpectrum, &CModelDlg::OnCopySpec);
    onClick(model_id::kShowDimer, &CModelDlg::OnShowDimer);
    onClick(model_id::kShowTrimer, &CModelDlg::OnShowTrimer);
}

void CModelDlg::OnCalculate()
{
    if (m_pRunProgress)
        return; // a click that reached the dialog while its progress box was up
    // Copied out of the block because the progress box is destroyed at its end, before close() may
    // run.
    bool closeRequested = false;
    {
        // The block ends the wait cursor and the progress box before the redraw. m_pRunProgress
        // must be cleared inside it, since it points at the local progress object.
        CWaitCursor wait;
        CRunProgress progress(this, m_nProgressDelayMs, m_progressClock);
        m_pRunProgress = &progress;
        // The view hears of the new rows once, when the run is over.
        m_listResultsCtrl->BeginStoreChange();
        // The controls are read into m_request before the run uses it.
        UpdateData(true);
        m_calculator.Calculate(m_request, this);
        m_bCalculated = true;
        ShowHighResolution();
        MarkIgnoredInput(*Edit(model_id::kFormula), Model().m_arrIgnored);
        m_listResultsCtrl->EndStoreChange();
        // The run leaves its rows in m/z order, whatever the header showed.
        m_listResultsCtrl->ClearSort();
        m_listResultsCtrl->WidenToLabels();
        m_pRunProgress = nullptr;
        closeRequested = progress.CloseRequested();
    }
    ShowAll(); // a new run shows all of itself
    MatchMeasured();
    update();
    // Closed during the run: now that it has stopped, as Cancel would.
    if (closeRequested)
        close();
}

bool CModelDlg::PollCancel(const quorvel::RunProgress& progress)
{
    // This is the share of the current pass: 30 of 120 atom steps gives 0.25. With no steps
    // counted it is 0.
    const double pass = progress.atomStepsTotal > 0
                            ? static_cast<double>(progress.atomStepsDone) / static_cast<double>(progress.atomStepsTotal)
                            : 0.0;
    // Outside a run there is no progress box, so the answer is false and nothing is polled.
    return m_pRunProgress && m_pRunProgress->Poll(progress.Fraction(), progress.passesDone, progress.passesTotal, pass);
}

void CModelDlg::ShowPlainFormula(const std::string& formula)
{
    m_pPlainFormula->setText(QString::fromUtf8(formula.data(), static_cast<qsizetype>(formula.size())));
}

void CModelDlg::UncheckKeepIons()
{
    // setChecked emits no clicked signal, so OnKeepIons does not run and m_request.keepIons keeps
    // its value.
    Check(model_id::kKeepIons)->setChecked(false);
}

void CModelDlg::OnPolarityChanged()
{
    OnCalculate();
}

void CModelDlg::OnPositiveAdduct()
{
    // Reruns only while m_nRadioPos is 0; OnNegativeAdduct covers every other value.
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
    // Turning Other on opens the preferences before the flag is set and the run starts. Turning it
    // off reruns at once.
    if (m_request.adducts[kOther]) {
        m_request.adducts[kOther] = false;
    } else {
        OnPreferences();
        m_request.adducts[kOther] = true;
    }
    OnCalculate();
}

void CModelDlg::OnShowDimer()
{
    m_request.dimer = !m_request.dimer;
    OnCalculate();
}

void CModelDlg::OnShowTrimer()
{
    m_request.trimer = !m_request.trimer;
    OnCalculate();
}

void CModelDlg::OnKeepIons()
{
    // Only flips the flag; unlike the other toggles it starts no run.
    m_request.keepIons = !m_request.keepIons;
}

} // namespace quorvel
