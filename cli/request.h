#pragma once

#include "cli/arguments.h"

#include "chem/calculator.h"
#include "chem/model.h"

#include <string>

namespace quorvel::cli {

// The run the batch makes of `formula` with the options' settings; `keep`
// merges it into the previous run's rows.
CalculationRequest RequestOf(const CliOptions& options, const std::string& formula, bool keep);

// The options' settings on a model, its formula and Keep ions left as they are.
void ApplyOptions(const CliOptions& options, CModel& model);

// The options' sort of the result list, if any, as a header click makes it.
void ApplySort(const ResultSort& sort, CModel& model);
void ApplySort(const ResultSort& sort, CCalculator& calculator);

} // namespace quorvel::cli
