/*
 * Formats the result table as text in three forms: a fixed-width report headed by the model lines
 * and formula, the model lines alone, or tab-separated rows for export. The report and the TSV
 * text name the isotope table only when it is not the classic one.
 */
#include "chem/report_text.h"

#include <algorithm>

namespace quorvel {

std::string ReportText(const std::vector<std::string>& listBoxLines, const std::string& formula,
                       const CResultTable& rows, IsotopeTable isotopes)
{
    std::string text;
    for (std::string line : listBoxLines) {
        // Each ':' becomes a tab, so a "name: value" line turns into two tab-separated cells.
        std::replace(line.begin(), line.end(), ':', '\t');
        text += line;
        text += '\n';
    }
    text += '\n';
    text += "Isotope Pattern Report for   : ";
    text += formula;
    if (isotopes != IsotopeTable::kClassic) {
        text += "\nIsotope table                : ";
        text += IsotopeTableName(isotopes);
    }
    text += "\nAdduct Mass          Intensity          Isotope Pattern \n";
    text += std::string(67, '-');
    text += '\n';
    const int count = rows.GetItemCount();
    for (int row = 0; row < count; ++row) {
        std::string mass = rows.ItemText(row, 1);
        // Masses shorter than 13 characters are padded so the intensity starts in one column;
        // longer masses are left whole and push the intensity to the right.
        if (mass.size() < 13)
            mass.resize(13, ' ');
        text += rows.ItemText(row, 0);
        text += "    ";
        text += mass;
        text += rows.ItemText(row, 2);
        text += "    ";
        text += rows.ItemText(row, 3);
        text += '\n';
    }
    return text;
}

std::string ModelText(const std::vector<std::string>& modelLines)
{
    std::string text;
    for (const auto& line : modelLines) {
        text += line;
        text += '\n';
    }
    return text;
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

} // namespace

std::string Trimmed(const std::string& text)
{
    // Only spaces are trimmed, so an empty or all-space cell gives an empty string.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string TsvText(const std::string& typedFormula, const std::string& plainFormula, const CResultTable& rows,
                    bool withHeader, IsotopeTable isotopes)
{
    const bool named = isotopes != IsotopeTable::kClassic;
    const std::string tableField = named ? std::string("\t") + IsotopeTableName(isotopes) : std::string();
    std::string text;
    if (withHeader)
        text += named ? "formula\tplain\tadduct\tmz\tintensity\tisotopes\n" : "formula\tplain\tadduct\tmz\tintensity\n";
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        text += TsvField(typedFormula) + "\t" + TsvField(plainFormula);
        // Only the adduct, m/z and intensity cells are written; the fourth cell is left out.
        for (int column = 0; column < 3; ++column)
            text += "\t" + TsvField(Trimmed(rows.ItemText(row, column)));
        // When the table has a name, it is repeated on every row to fill the sixth column.
        text += tableField + "\n";
    }
    return text;
}

} // namespace quorvel
