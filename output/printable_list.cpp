/*
 * Adapts a result table to the list-printer interface. The header is read from a callback on every
 * call, so the printer sees the widths the screen has at print time. ResultColumns builds the
 * standard four columns.
 */
#include "output/printable_list.h"

#include <utility>

namespace quorvel {

CResultListSource::CResultListSource(const CResultTable& rows, std::function<std::vector<ListColumn>()> columns,
                                     std::function<void(int)> autoSize)
    : m_rows(rows), m_columns(std::move(columns)), m_autoSize(std::move(autoSize))
{
}

int CResultListSource::GetColumnCount() const
{
    return m_columns ? static_cast<int>(m_columns().size()) : 0;
}

bool CResultListSource::GetColumn(int index, ListColumn& column) const
{
    if (!m_columns) {
        return false;
    }
    // Each read fetches a fresh column list from the callback. Widths changed on screen after
    // construction are therefore still seen.
    const std::vector<ListColumn> columns = m_columns();
    if (index < 0 || index >= static_cast<int>(columns.size())) {
        return false;
    }
    column = columns[static_cast<std::size_t>(index)];
    return true;
}

void CResultListSource::AutoSizeColumn(int index)
{
    if (m_autoSize) {
        // With no autoSize callback, resizing does nothing.
        m_autoSize(index);
    }
}

std::vector<ListColumn> ResultColumns(int adductWidth, int massWidth, int intensityWidth, int patternWidth)
{
    return {{"Adduct", adductWidth, ListColumn::kLeft},
            {"Mass/charge", massWidth, ListColumn::kLeft},
            {"Intensity", intensityWidth, ListColumn::kLeft},
            {"Isotope Pattern", patternWidth, ListColumn::kLeft}};
}

} // namespace quorvel
