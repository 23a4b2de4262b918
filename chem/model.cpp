/*
 * Copies the built-in element rows into the model, points each element at its isotopes in the
 * chosen table, keeps diagnostics and forwards them to the observer, turns run counters into a
 * progress fraction, and looks elements up by symbol.
 */
#include "chem/model.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace quorvel {

CModel::CModel()
{
    for (int i = 0; i < kElementCount; ++i)
        m_elements[i] = kElementTable[i];
}

void CModel::LinkIsotopes()
{
    // The two tables list the same elements in the same order; only the
    // isotopes of some differ in number (the current table has 299 rows).
    const std::span<const ElementRecord> rows = ElementRows(m_isotopeTable);
    const IsotopeRecord* next = IsotopeRows(m_isotopeTable).data();
    // The isotope rows of one element follow the previous element's, so next advances by each
    // element's count.
    for (int i = 0; i < m_nElementCount; ++i) {
        m_elements[i].isotopeCount = rows[static_cast<std::size_t>(i)].isotopeCount;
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

double RunProgress::Fraction() const
{
    if (passesTotal <= 0)
        return 0.0;
    double pass = 0.0;
    // Partial steps add a fraction of a pass: 3 of 4 passes done plus 2 of 4 steps gives (3 + 0.5)
    // / 4 = 0.875.
    if (atomStepsTotal > 0)
        pass = static_cast<double>(std::min(atomStepsDone, atomStepsTotal)) / static_cast<double>(atomStepsTotal);
    const double done = static_cast<double>(std::min(passesDone, passesTotal)) + pass;
    return std::min(1.0, done / static_cast<double>(passesTotal));
}

int CModel::LookupSymbol(const char* symbol) const
{
    for (int i = 0; i < m_nElementCount; ++i) {
        // Case-sensitive, so "c" finds nothing; the index is 1-based.
        if (std::strcmp(m_elements[i].symbol, symbol) == 0)
            return i + 1;
    }
    return 0;
}

} // namespace quorvel
