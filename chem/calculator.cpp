/*
 * Bridges a CalculationRequest to the CModel that does the work. ApplyRequest copies the typed
 * settings into the model's fields, and Calculate runs the model with the caller's observer
 * attached for that run only. Result or TakeResult then read the outcome back out. The model lives
 * across calls, so its rows stay for the next Keep ions run unless TakeResult empties them.
 * SortRows and ReplaceRows change those kept rows in place.
 */
#include "chem/calculator.h"

#include "chem/column_sort.h"

#include <utility>

namespace quorvel {

void ApplyRequest(const CalculationRequest& request, CModel& model)
{
    model.m_strFormula = request.formula;
    // The radio position is 0 for positive mode and 1 for negative.
    model.m_nRadioPos = request.positive ? 0 : 1;
    for (const AdductInfo& adduct : kAdducts)
        model.*adduct.setting = request.adducts[adduct.id] ? 1 : 0;
    model.m_strOther = request.other;
    model.m_strChargeFrom = request.chargeFrom;
    model.m_strChargeTo = request.chargeTo;
    model.m_strIntenLimit = request.limit;
    model.m_bShowDimer = request.dimer ? 1 : 0;
    model.m_bShowTrimer = request.trimer ? 1 : 0;
    model.m_bKeepIons = request.keepIons ? 1 : 0;
    model.m_bElectronMassCorrection = request.electronMass;
    model.m_bStrictSymbols = request.strict;
    model.m_isotopeTable = request.isotopes;
}

CalculationResult CCalculator::Run(const CalculationRequest& request, CalculationObserver* observer)
{
    Calculate(request, observer);
    return Result();
}

void CCalculator::Calculate(const CalculationRequest& request, CalculationObserver* observer)
{
    ApplyRequest(request, m_model);
    // A strict run that stops early must not report the last run's cancel.
    m_model.m_bCancelled = false;
    m_model.SetObserver(observer);
    m_model.RunCalculation();
    // The observer is cleared after the run so the model keeps no pointer to the caller's observer
    // beyond this call.
    m_model.SetObserver(nullptr);
}

CalculationResult CCalculator::Result() const
{
    return {m_model.m_strTypedFormula, m_model.m_strFormula, m_model.m_listResults,
            m_model.m_arrModelLines,   m_model.m_listModel,  m_model.m_arrIgnored,
            m_model.m_diagnostics,     m_model.m_bCancelled, m_model.m_isotopeTable};
}

CalculationResult CCalculator::TakeResult()
{
    // Only the three row stores are moved; the formulas, ignored items, diagnostics, cancel flag
    // and table are copied and stay in the model.
    CalculationResult result{m_model.m_strTypedFormula,
                             m_model.m_strFormula,
                             std::move(m_model.m_listResults),
                             std::move(m_model.m_arrModelLines),
                             std::move(m_model.m_listModel),
                             m_model.m_arrIgnored,
                             m_model.m_diagnostics,
                             m_model.m_bCancelled,
                             m_model.m_isotopeTable};
    // A moved-from container is valid but in an unspecified state, so each is emptied explicitly
    // before the next run reads it.
    m_model.m_listResults.DeleteAllItems();
    m_model.m_arrModelLines.clear();
    m_model.m_listModel.clear();
    return result;
}

bool CCalculator::SortRows(int column, bool ascending)
{
    return SortByColumn(m_model.m_listResults, column, ascending);
}

void CCalculator::ReplaceRows(CResultTable rows)
{
    m_model.m_listResults = std::move(rows);
    // The old lines are cleared before BuildModelLines so the model text describes only the rows
    // just put in place.
    m_model.m_arrModelLines.clear();
    m_model.BuildModelLines();
}

} // namespace quorvel
