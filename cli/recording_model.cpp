#include "cli/recording_model.h"

#include "cli/batch.h"

#include "chem/column_sort.h"

namespace quorvel::cli {

std::string MessageLines(const std::vector<Message>& messages)
{
    std::string lines;
    for (const auto& message : messages)
        lines += message.caption + ": " + message.text + "\n";
    return lines;
}

void CalculateFormula(CModel& model, const CliOptions& options, const std::string& formula, bool keepIons)
{
    model.m_strFormula = formula;
    model.m_bKeepIons = keepIons;
    model.RunCalculation();
    ApplySort(options.sort, model);
}

} // namespace quorvel::cli
