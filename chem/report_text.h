#pragma once

#include "chem/result_table.h"

#include <string>
#include <vector>

namespace quorvel {

// The bytes of the text report: the model list box lines (':' as tab), the
// formula and one padded line per result row, each line ending in "\n".
std::string ReportText(const std::vector<std::string>& listBoxLines, const std::string& formula,
                       const CResultTable& rows);

// The model text lines joined, each followed by "\n" (the clipboard text).
std::string ModelText(const std::vector<std::string>& modelLines);

} // namespace quorvel
