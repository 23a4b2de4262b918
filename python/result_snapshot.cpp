/*
 * Captures what one calculation left in a model, with its messages, by copying or by moving. It
 * can also rebuild a recording model from such a capture so the command line's formatter produces
 * the same TSV text.
 */
#include "python/result_snapshot.h"

#include "cli/recording_model.h"

#include <utility>

namespace quorvel::python {

ResultSnapshot CopySnapshot(const CModel& model, const std::vector<cli::Message>& messages)
{
    return {model.m_strTypedFormula, model.m_strFormula,    model.m_listResults,
            model.m_listModel,       model.m_arrModelLines, messages};
}

ResultSnapshot TakeSnapshot(CModel& model, std::vector<cli::Message>& messages)
{
    // After this the model's strings and lists are moved-from, so the model must not be read
    // again.
    return {std::move(model.m_strTypedFormula), std::move(model.m_strFormula),    std::move(model.m_listResults),
            std::move(model.m_listModel),       std::move(model.m_arrModelLines), std::move(messages)};
}

std::string TsvText(const ResultSnapshot& snapshot, bool withHeader)
{
    // The command line's own writer reads a model: give it one holding this run.
    cli::CRecordingModel model;
    model.m_strTypedFormula = snapshot.typedFormula;
    model.m_strFormula = snapshot.plainFormula;
    // Only the two formulas and the rows go into the model; listBoxLines and modelLines are left
    // out.
    model.m_listResults = snapshot.rows;
    return cli::FormatOutput(cli::OutputFormat::Tsv, model, snapshot.messages, withHeader, false);
}

} // namespace quorvel::python
