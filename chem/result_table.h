#pragma once

#include "chem/number_text.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// Which ion a row's peak belongs to: the pass that made it. `kind` says whether
// the pass added an adduct (`adduct` is then its AdductId), or is the molecule
// itself, its dimer or its trimer; `pass` counts the run's passes from 0.
// C6H6 with H+ and Na+ at charge 1: C6H6+H is {kAdduct, kHplus, 1, 0}.
struct RowIon {
    enum class Kind { kNone, kAdduct, kMolecule, kDimer, kTrimer };
    Kind kind = Kind::kNone;
    int adduct = -1;
    int charge = 0;
    int pass = -1;

    bool operator==(const RowIon&) const = default;
};

// The result rows: four text cells per row, the m/z and intensity the cells
// read back as, the row's ion, and a state word (selection, focus); all travel
// with the row when it is sorted. A number is set only with its text: read
// from the text where a cell is set, or formed from the same digits
// (FormatFixedRead), so a text and its number never differ. A row whose
// intensity was rescaled keeps its calculated intensity beside it until the
// calculation sets the cell again or ResetScaling puts it back.
class CResultTable {
public:
    static constexpr int kColumnCount = 4;
    static constexpr int kMzColumn = 1;
    static constexpr int kIntensityColumn = 2;
    static constexpr unsigned kStateSelected = 0x0002;
    static constexpr unsigned kStateFocused = 0x0001;

    using Row = std::array<std::string, kColumnCount>;

    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    // Inserts a row with column 0 set; an index beyond the end appends. Returns the index.
    int InsertItem(int index, const std::string& text);
    bool SetItemText(int row, int column, const std::string& text);
    // An empty text for a row or column that does not exist.
    std::string GetItemText(int row, int column) const;
    const std::string& ItemText(int row, int column) const { return m_rows[row].cells[column]; }
    // The m/z and intensity texts as numbers: "79.054775" -> 79.054775; "" -> 0.
    double Mz(int row) const { return m_rows[row].mz; }
    double Intensity(int row) const { return m_rows[row].intensity; }
    const RowIon& Ion(int row) const { return m_rows[row].ion; }
    // Sets the m/z or intensity cell to a text formed with its number.
    void SetItemNumber(int row, int column, FixedText&& cell);
    void AppendItemText(int row, int column, const std::string& text);
    // Shows a rescaled intensity and keeps the calculated one: "100.000000"
    // rescaled by 1/1.1 shows "90.909091"; ResetScaling brings "100.000000" back.
    void RescaleIntensity(int row, FixedText&& cell);
    // True while any row shows a rescaled intensity.
    bool IsRescaled() const { return m_nRescaled > 0; }
    // Every rescaled row shows its calculated intensity again, text and
    // number as calculated. True when a row changed.
    bool ResetScaling();
    // Puts the rows in the given order: order[i] is the row that becomes row i.
    // False, untouched, unless order names every row once.
    bool ReorderItems(const std::vector<int>& order);
    bool DeleteItem(int row);
    // Removes every row whose mark is set, keeping the order of the others.
    void DeleteMarkedItems(const std::vector<char>& marked);
    void DeleteAllItems()
    {
        m_rows.clear();
        m_nRescaled = 0;
    }
    // Appends rows of one ion, reading the numbers from the cells.
    void AppendRows(std::vector<Row>&& rows, const RowIon& ion = {});
    // Appends a row of an ion whose m/z and intensity cells were formed with
    // their numbers (FormatFixedRead).
    void AppendFormedRow(std::string&& label, FixedText&& mz, FixedText&& intensity, std::string&& bar,
                         const RowIon& ion);

    unsigned GetItemState(int row) const;
    void SetItemState(int row, unsigned state);

    // Sorts rows first..last (last = -1: the final row) by the real value of
    // a column (the number its text reads back as) or by its text (unsigned byte order). True when a range
    // of two or more rows was sorted. Rows with equal keys are never swapped.
    bool SortRealItems(int column, bool ascending, int first, int last);
    bool SortTextItems(int column, bool ascending, int first, int last);

private:
    struct Item {
        Row cells;
        double mz = 0;
        double intensity = 0;
        RowIon ion;
        unsigned state = 0;
        // The calculated intensity while the cell shows a rescaled one.
        std::optional<FixedText> calculated = std::nullopt;
    };
    // Reads the number of an m/z or intensity cell after its text changed.
    static void ReadNumber(Item& item, int column);
    // The calculation set a row's cell: a kept calculated intensity is stale.
    void ForgetScaling(Item& item, int column);

    template <typename Key, typename MakeKey>
    bool SortItems(int column, bool ascending, int first, int last, MakeKey makeKey);
    template <typename Key> void SortRange(std::vector<Key>& keys, bool ascending, int low, int high);
    // Sorts rows first..last by key when no two rows that tie differ; false, untouched, otherwise.
    template <typename Key>
    bool TiesAreInterchangeable(const std::vector<Key>& keys, bool ascending, int first, int last);

    std::vector<Item> m_rows;
    int m_nRescaled = 0; // rows whose `calculated` is set
};

} // namespace quorvel
