#include "app/model_dlg.h"

#include "app/control_ids.h"
#include "app/high_resolution_task.h"
#include "app/resolution_dlg.h"
#include "app/run_progress.h"
#include "output/high_resolution_caption.h"

#include <QAction>
#include <QCheckBox>

#include <utility>

namespace quorvel {

void CModelDlg::SetUpResolution()
{
    m_resolution = ReadResolutionChoice(m_profile);
    m_pActionResolution = new QAction(QStringLiteral("Resolution..."), this);
    connect(m_pActionResolution, &QAction::triggered, this, [this] { OnResolution(); });
    FollowResolutionMode();
}

void CModelDlg::OnResolution()
{
    CResolutionDlg dialog(m_resolution, this, Runner());
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    m_resolution = dialog.Choice();
    m_profile.WriteProfileValues(ResolutionChoiceValues(m_resolution));
    FollowResolutionMode();
    OnCalculate();
}

void CModelDlg::FollowResolutionMode()
{
    // Keep ions merges unit-resolution rows; a fine or profile run shows its own ions.
    const bool unit = m_resolution.settings.mode == PatternMode::kUnit;
    QCheckBox* keep = Check(model_id::kKeepIons);
    if (!unit)
        keep->setChecked(false);
    keep->setEnabled(unit);
    m_request.keepIons = m_request.keepIons && unit;
    m_request.isotopes = m_resolution.unitIsotopes;
}

void CModelDlg::ShowHighResolution()
{
    m_profileTraces.clear();
    m_highResolutionNote.clear();
    m_highResCaption.clear();
    const HighResolutionSettings& settings = m_resolution.settings;
    if (settings.mode == PatternMode::kUnit) {
        m_highResCaption = UnitResolutionCaption(m_request.isotopes);
        return;
    }
    // A run cancelled in its unit part has nothing to refine; its unit rows are not what was asked for.
    if (Model().m_bCancelled) {
        m_calculator.ReplaceRows({});
        m_highResolutionNote = HighResolutionNote(settings.mode, HighResolutionStep::Outcome::kCancelled);
        return;
    }
    // The unit run has read the formula and said what it had to: no rows, nothing to refine.
    if (Rows().GetItemCount() == 0)
        return;
    const HighResolutionPoll poll = [this, mode = settings.mode](const HighResolutionProgress& progress) {
        return m_pRunProgress && m_pRunProgress->Poll(progress.Fraction(), HighResolutionProgressText(mode, progress));
    };
    HighResolutionStep step = RunHighResolutionStep(m_request, settings, poll);
    // Copy copies the model text of the rows shown, so it is rebuilt with them.
    m_calculator.ReplaceRows(std::move(step.view.rows));
    m_profileTraces = std::move(step.view.traces);
    m_highResolutionNote = HighResolutionNote(settings.mode, step.outcome);
    if (step.outcome == HighResolutionStep::Outcome::kShown)
        m_highResCaption = HighResolutionCaption(settings);
    if (!step.message.empty())
        MessageBox(step.message, "High Resolution Error");
}

} // namespace quorvel
