/*
 * Renders a calculated model as report text, model text, TSV or JSON. MessageLines formats
 * messages for standard error.
 */
#include "cli/output_format.h"

#include "chem/number_text.h"
#include "chem/report_text.h"

#include <nlohmann/json.hpp>

namespace quorvel::cli {

namespace {

std::string Tsv(const CModel& model, bool withHeader)
{
    return TsvText(model.m_strTypedFormula, model.m_strFormula, model.m_listResults, withHeader, model.m_isotopeTable);
}

std::string Json(const CModel& model, const std::vector<Message>& messages, bool jsonLines)
{
    // Each result row becomes an object holding the trimmed text of column 0 as the adduct, with
    // its m/z and intensity.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    const CResultTable& table = model.m_listResults;
    for (int row = 0; row < table.GetItemCount(); ++row) {
        rows.push_back(
            {{"adduct", Trimmed(table.ItemText(row, 0))}, {"mz", table.Mz(row)}, {"intensity", table.Intensity(row)}});
    }
    nlohmann::ordered_json shown = nlohmann::ordered_json::array();
    for (const auto& message : messages)
        shown.push_back({{"caption", message.caption}, {"text", message.text}});
    nlohmann::ordered_json object = {{"formula", model.m_strTypedFormula}, {"plain", model.m_strFormula}};
    // The isotopes key is written only for a table other than the classic one.
    if (model.m_isotopeTable != IsotopeTable::kClassic)
        object["isotopes"] = IsotopeTableName(model.m_isotopeTable);
    object["rows"] = rows;
    object["messages"] = shown;
    // Formula bytes need not be UTF-8; replace what is not rather than fail.
    return object.dump(jsonLines ? -1 : 2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

} // namespace

std::string MessageLines(const std::vector<Message>& messages)
{
    std::string lines;
    for (const auto& message : messages)
        lines += message.caption + ": " + message.text + "\n";
    return lines;
}

std::string FormatOutput(OutputFormat format, const CModel& model, const std::vector<Message>& messages,
                         bool withHeader, bool jsonLines)
{
    switch (format) {
    case OutputFormat::Report:
        return ReportText(model.m_listModel, model.m_strFormula, model.m_listResults, model.m_isotopeTable);
    case OutputFormat::Model:
        return ModelText(model.m_arrModelLines);
    case OutputFormat::Tsv:
        return Tsv(model, withHeader);
    case OutputFormat::Json:
        return Json(model, messages, jsonLines);
    }
    // Reached only for a format value outside the listed cases, which gives empty output.
    return {};
}

} // namespace quorvel::cli
