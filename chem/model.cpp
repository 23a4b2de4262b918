#include "chem/model.h"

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

int CModel::LookupSymbol(const char* symbol) const
{
    for (int i = 0; i < m_nElementCount; ++i) {
        if (std::strcmp(m_elements[i].symbol, symbol) == 0)
            return i + 1;
    }
    return 0;
}

} // namespace quorvel
