/*
 * Builds CSV text from a result table. A header line of titles comes first, then one line per row
 * of trimmed cells; fields are joined by commas, quoted only where needed, and each line ends with
 * CRLF.
 */
#include "output/table_csv.h"

namespace quorvel {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text)
{
    // Only spaces and tabs count as padding, and text that is all blanks gives an empty view.
    const std::size_t begin = text.find_first_not_of(kBlanks);
    if (begin == std::string_view::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1);
}

void AppendLine(std::string& out, const std::vector<std::string_view>& cells)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += CsvField(cells[i]);
    }
    out += kLineEnd;
}

} // namespace

std::string CsvField(std::string_view text)
{
    // Only edge spaces force quoting: " a" becomes " a" in quotes, while a tab at the edge leaves
    // the field bare.
    const bool edgeSpace = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    if (text.find_first_of(",\"\r\n") == std::string_view::npos && !edgeSpace) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        // Each quote is doubled inside the quotes, so a"b becomes "a""b" with outer quotes.
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string CsvTable(const CResultTable& rows, const std::vector<int>& columns, const std::vector<std::string>& titles)
{
    std::string out;
    AppendLine(out, std::vector<std::string_view>(titles.begin(), titles.end()));
    std::vector<std::string_view> cells;
    for (int r = 0; r < rows.GetItemCount(); ++r) {
        cells.clear();
        for (const int column : columns) {
            // The cells are trimmed before CsvField sees them, so cell padding never causes
            // quoting on its own.
            cells.push_back(Trimmed(rows.ItemText(r, column)));
        }
        AppendLine(out, cells);
    }
    return out;
}

} // namespace quorvel
