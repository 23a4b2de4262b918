/*
 * Runs one formula on a model as the batch does: it sets the formula and Keep ions, calculates,
 * then sorts.
 */
#include "cli/recording_model.h"

namespace quorvel::cli {

void CalculateFormula(CModel& model, const CliOptions& options, const std::string& formula, bool keepIons)
{
    model.m_strFormula = formula;
    model.m_bKeepIons = keepIons;
    model.RunCalculation();
    ApplySort(options.sort, model);
}

} // namespace quorvel::cli
