#pragma once

#include "chem/high_resolution_run.h"
#include "chem/model.h"
#include "chem/result_table.h"
#include "output/high_resolution_caption.h"
#include "output/high_resolution_rows.h"
#include "output/measured_overlay.h"
#include "output/profile_trace.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::render {

// What the pictures and prints read of the model after the batch's last run.
struct LastRun {
    CResultTable rows; // in display order, after the options' sort
    std::string typedFormula;
    std::string formula;
    std::vector<std::string> modelLines;     // the model list box lines: the list print's header
    std::vector<ProfileTrace> traces;        // a profile run's curves, one per ion
    std::optional<MeasuredOverlay> measured; // --measured: drawn with the peaks
    std::string caption;                     // the run's mode and table; empty for a classic unit run

    static LastRun Of(const CModel& model)
    {
        return {model.m_listResults,
                model.m_strTypedFormula,
                model.m_strFormula,
                model.m_listModel,
                {},
                std::nullopt,
                UnitResolutionCaption(model.m_isotopeTable)};
    }

    // A fine run's peaks or a profile run's centroids and curves, as the dialog shows them.
    static LastRun Of(const HighResolutionResult& result, const HighResolutionSettings& settings)
    {
        HighResolutionView view = ViewHighResolution(result, settings.mode);
        return {std::move(view.rows),           result.typedFormula,    result.plainFormula,
                std::move(view.modelLines),     std::move(view.traces), std::nullopt,
                HighResolutionCaption(settings)};
    }
};

} // namespace quorvel::render
