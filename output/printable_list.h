#pragma once

#include "chem/result_table.h"

#include <functional>
#include <string>
#include <vector>

namespace quorvel {

// One column of the list's header as the list printer reads it.
struct ListColumn {
    enum Format { kLeft = 0, kRight = 1, kCenter = 2 };
    std::string title;
    int width = 0; // on screen, in pixels; 0: hidden
    Format format = kLeft;
};

// The report list that the list printer prints: its header and its rows in
// display order.
class CPrintableList {
public:
    virtual ~CPrintableList() = default;
    virtual bool HasHeader() const { return true; }
    virtual int GetColumnCount() const = 0;
    // False for a column that cannot be read.
    virtual bool GetColumn(int index, ListColumn& column) const = 0;
    virtual int GetItemCount() const = 0;
    virtual std::string GetItemText(int row, int column) const = 0;
    // Widens the on-screen column to fit its contents and its title.
    virtual void AutoSizeColumn(int /*index*/) {}
};

// The result list: the rows of a CResultTable and the header that the
// dialog's list shows. columns is asked at each read, so widths changed on
// screen are seen; autoSize resizes one on-screen column (may be empty).
class CResultListSource : public CPrintableList {
public:
    CResultListSource(const CResultTable& rows, std::function<std::vector<ListColumn>()> columns,
                      std::function<void(int)> autoSize = {});

    int GetColumnCount() const override;
    bool GetColumn(int index, ListColumn& column) const override;
    int GetItemCount() const override { return m_rows.GetItemCount(); }
    std::string GetItemText(int row, int column) const override { return m_rows.GetItemText(row, column); }
    void AutoSizeColumn(int index) override;

private:
    const CResultTable& m_rows;
    std::function<std::vector<ListColumn>()> m_columns;
    std::function<void(int)> m_autoSize;
};

// "Adduct", "Mass/charge", "Intensity", "Isotope Pattern", left-aligned, with the given widths.
std::vector<ListColumn> ResultColumns(int adductWidth, int massWidth, int intensityWidth, int patternWidth);

} // namespace quorvel
