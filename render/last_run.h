#pragma once

#include "chem/model.h"
#include "chem/result_table.h"
#include "output/measured_overlay.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvel::render {

// What the pictures and prints read of the model after the batch's last run.
struct LastRun {
    CResultTable rows; // in display order, after the options' sort
    std::string typedFormula;
    std::string formula;
    std::vector<std::string> modelLines;     // the model list box lines: the list print's header
    std::optional<MeasuredOverlay> measured; // --measured: drawn with the peaks

    static LastRun Of(const CModel& model)
    {
        return {model.m_listResults, model.m_strTypedFormula, model.m_strFormula, model.m_listModel, {}};
    }
};

} // namespace quorvel::render
