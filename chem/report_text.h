#pragma once

#include "chem/isotope_data.h"
#include "chem/result_table.h"

#include <string>
#include <vector>

namespace quorvel {

// The bytes of the text report: the model list box lines (':' as tab), the
// formula and one padded line per result row, each line ending in "\n". A
// current-table report names its table under the formula.
std::string ReportText(const std::vector<std::string>& listBoxLines, const std::string& formula,
                       const CResultTable& rows, IsotopeTable isotopes = IsotopeTable::kClassic);

// The model text lines joined, each followed by "\n" (the clipboard text).
std::string ModelText(const std::vector<std::string>& modelLines);

// A list cell without the spaces around it: " 79.054775 " -> "79.054775".
std::string Trimmed(const std::string& text);

// The rows as tab-separated lines: formula, plain formula, adduct, m/z and
// intensity as the cells show them, trimmed; tabs and line breaks inside a field
// become spaces. withHeader: "formula\tplain\tadduct\tmz\tintensity" first.
// Rows of the current table end in a sixth column, "isotopes", that names it.
std::string TsvText(const std::string& typedFormula, const std::string& plainFormula, const CResultTable& rows,
                    bool withHeader, IsotopeTable isotopes = IsotopeTable::kClassic);

} // namespace quorvel
