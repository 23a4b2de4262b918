#include "app/model_dlg.h"

#include "app/control_ids.h"
#include "app/resolution_dlg.h"
#include "output/high_resolution_caption.h"
#include "output/high_resolution_rows.h"

#include <QAction>
#include <QCheckBox>

#include <exception>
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
}

void CModelDlg::ShowHighResolution()
{
    m_profileTraces.clear();
    m_highResCaption.clear();
    const HighResolutionSettings& settings = m_resolution.settings;
    // The unit run has read the formula and said what it had to: a run that
    // gave no rows or was cancelled has nothing to refine.
    if (settings.mode == PatternMode::kUnit || Model().m_bCancelled || Rows().GetItemCount() == 0)
        return;
    // Copy copies the model text of the rows shown, so it is rebuilt with them.
    try {
        HighResolutionView view = ViewHighResolution(RunHighResolution(m_request, settings), settings.mode);
        m_calculator.ReplaceRows(std::move(view.rows));
        m_profileTraces = std::move(view.traces);
        m_highResCaption = HighResolutionCaption(settings);
    } catch (const FinePeakLimitError& e) {
        m_calculator.ReplaceRows({});
        MessageBox(std::string(e.what()) + "\nThe profile mode (Resolution...) needs no list of peaks.",
                   "High Resolution Error");
    } catch (const std::exception& e) {
        m_calculator.ReplaceRows({});
        MessageBox(e.what(), "High Resolution Error");
    }
}

} // namespace quorvel
