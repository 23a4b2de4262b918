#include "chem/model.h"

#include <algorithm>
#include <cstring>

namespace quorvel {

CModel::CModel()
{
    for (int i = 0; i < kElementCount; ++i)
        m_elements[i] = kElementTable[i];
}

void CModel::LinkIsotopes()
{
    const IsotopeRecord* next = kIsotopeTable;
    for (int i = 0; i < m_nElementCount; ++i) {
        m_elements[i].firstIsotope = next;
        next += m_elements[i].isotopeCount;
    }
}

void CModel::Report(DiagnosticCode code, const std::string& item)
{
    m_diagnostics.push_back(MakeDiagnostic(code, item));
    if (m_pObserver != nullptr)
        m_pObserver->Diagnosed(m_diagnostics.back());
}

bool CModel::PollCancel()
{
    return m_pObserver != nullptr && m_pObserver->Cancelled(Progress());
}

RunProgress CModel::Progress() const
{
    return {m_nPassesDone, m_nPassesTotal, RunFraction(), m_nContributions, m_listResults.GetItemCount()};
}

double CModel::RunFraction() const
{
    if (m_nPassesTotal <= 0)
        return 0.0;
    double pass = 0.0;
    if (m_nAtomStepsTotal > 0)
        pass =
            static_cast<double>(std::min(m_nAtomStepsDone, m_nAtomStepsTotal)) / static_cast<double>(m_nAtomStepsTotal);
    const double done = static_cast<double>(std::min(m_nPassesDone, m_nPassesTotal)) + pass;
    return std::min(1.0, done / static_cast<double>(m_nPassesTotal));
}

int CModel::LookupSymbol(const char* symbol) const
{
    for (int i = 0; i < m_nElementCount; ++i) {
        if (std::strcmp(m_elements[i].symbol, symbol) == 0)
            return i + 1;
    }
    return 0;
}

} // namespace quorvel
