#include "chem/report_text.h"

#include <algorithm>

namespace quorvel {

std::string ReportText(const std::vector<std::string>& listBoxLines, const std::string& formula,
                       const CResultTable& rows)
{
    std::string text;
    for (std::string line : listBoxLines) {
        std::replace(line.begin(), line.end(), ':', '\t');
        text += line;
        text += '\n';
    }
    text += '\n';
    text += "Isotope Pattern Report for   : ";
    text += formula;
    text += "\nAdduct Mass          Intensity          Isotope Pattern \n";
    text += std::string(67, '-');
    text += '\n';
    const int count = rows.GetItemCount();
    for (int row = 0; row < count; ++row) {
        std::string mass = rows.ItemText(row, 1);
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

} // namespace quorvel
