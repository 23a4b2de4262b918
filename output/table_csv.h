#pragma once

#include "chem/result_table.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// One CSV field: as it is, or in double quotes with inner quotes doubled
// when it holds a comma, a quote, a line break or edge spaces.
std::string CsvField(std::string_view text);

// The rows as CSV (RFC 4180, CRLF line ends, UTF-8 as stored): a header line
// of the titles, then one line per row in list order with the cells of the
// given columns, their padding trimmed as the list's copy trims it.
std::string CsvTable(const CResultTable& rows, const std::vector<int>& columns, const std::vector<std::string>& titles);

} // namespace quorvel
