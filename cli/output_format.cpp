#include "cli/output_format.h"

#include "chem/number_text.h"
#include "chem/report_text.h"

#include <nlohmann/json.hpp>

namespace quorvel::cli {

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

namespace {

// A tab or line break inside a field would make extra columns or rows.
std::string TsvField(std::string text)
{
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

std::string Tsv(const CModel& model, bool withHeader)
{
    std::string text;
    if (withHeader)
        text += "formula\tplain\tadduct\tmz\tintensity\n";
    const CResultTable& rows = model.m_listResults;
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        text += TsvField(model.m_strTypedFormula) + "\t" + TsvField(model.m_strFormula);
        for (int column = 0; column < 3; ++column)
            text += "\t" + TsvField(Trimmed(rows.ItemText(row, column)));
        text += "\n";
    }
    return text;
}

std::string Json(const CModel& model, const std::vector<Message>& messages, bool jsonLines)
{
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    const CResultTable& table = model.m_listResults;
    for (int row = 0; row < table.GetItemCount(); ++row) {
        rows.push_back(
            {{"adduct", Trimmed(table.ItemText(row, 0))}, {"mz", table.Mz(row)}, {"intensity", table.Intensity(row)}});
    }
    nlohmann::ordered_json shown = nlohmann::ordered_json::array();
    for (const auto& message : messages)
        shown.push_back({{"caption", message.caption}, {"text", message.text}});
    const nlohmann::ordered_json object = {
        {"formula", model.m_strTypedFormula}, {"plain", model.m_strFormula}, {"rows", rows}, {"messages", shown}};
    // Formula bytes need not be UTF-8; replace what is not rather than fail.
    return object.dump(jsonLines ? -1 : 2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

} // namespace

std::string FormatOutput(OutputFormat format, const CModel& model, const std::vector<Message>& messages,
                         bool withHeader, bool jsonLines)
{
    switch (format) {
    case OutputFormat::Report:
        return ReportText(model.m_listModel, model.m_strFormula, model.m_listResults);
    case OutputFormat::Model:
        return ModelText(model.m_arrModelLines);
    case OutputFormat::Tsv:
        return Tsv(model, withHeader);
    case OutputFormat::Json:
        return Json(model, messages, jsonLines);
    }
    return {};
}

} // namespace quorvel::cli
