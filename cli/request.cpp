/*
 * Turns command-line options into a calculation request, and applies the options' result sort to a
 * model or a calculator.
 */
#include "cli/request.h"

#include "chem/column_sort.h"

namespace quorvel::cli {

CalculationRequest RequestOf(const CliOptions& options, const std::string& formula, bool keep)
{
    CalculationRequest request;
    request.formula = formula;
    request.positive = options.positive;
    request.adducts = options.adducts;
    request.other = options.otherFormula;
    request.chargeFrom = options.chargeFrom;
    request.chargeTo = options.chargeTo;
    request.limit = options.limit;
    request.dimer = options.dimer;
    request.trimer = options.trimer;
    request.keepIons = keep;
    request.electronMass = options.electronMass;
    request.strict = options.strict;
    request.isotopes = options.isotopes;
    return request;
}

void ApplyOptions(const CliOptions& options, CModel& model)
{
    // The model's own formula and Keep ions go into the request, so only the options' settings
    // change; the int flag becomes a bool by comparing it with 0.
    ApplyRequest(RequestOf(options, model.m_strFormula, model.m_bKeepIons != 0), model);
}

void ApplySort(const ResultSort& sort, CModel& model)
{
    // A negative column means no sort was asked for, and the rows stay in calculation order.
    if (sort.column >= 0)
        SortByColumn(model.m_listResults, sort.column, sort.ascending);
}

void ApplySort(const ResultSort& sort, CCalculator& calculator)
{
    if (sort.column >= 0)
        calculator.SortRows(sort.column, sort.ascending);
}

} // namespace quorvel::cli
