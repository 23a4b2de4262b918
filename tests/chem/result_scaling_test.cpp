/*
 * Checks two behaviours of CResultTable. RescaleIntensity replaces a row's intensity text and
 * number while the table keeps the calculated pair, IsRescaled reports whether any row still holds
 * a kept pair, and ResetScaling puts the kept pairs back; the calculation's own intensity writes
 * and row deletions drop a row's kept pair, while sorting carries it along with its row.
 * SortByColumnStable orders by one column, breaks ties by ascending m/z and leaves full ties in
 * their earlier order, shown on a hand-built table and on random ones. Each test builds a fresh
 * table with Table and reads it back with Column.
 */
#include "chem/column_sort.h"
#include "chem/number_text.h"
#include "chem/result_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using quorvel::CResultTable;
using quorvel::FormatFixedRead;

namespace {

// Rows of adduct, m/z, intensity and bar cells, set as a calculation sets them.
CResultTable Table(const std::vector<CResultTable::Row>& rows)
{
    CResultTable table;
    for (const CResultTable::Row& cells : rows) {
        // Each row is appended at the end with its label, then columns 1 to kColumnCount - 1 are
        // set with SetItemText, so every Row given must hold that many cells.
        const int row = table.InsertItem(table.GetItemCount(), cells[0]);
        for (int c = 1; c < CResultTable::kColumnCount; ++c)
            table.SetItemText(row, c, cells[c]);
    }
    return table;
}

std::vector<std::string> Column(const CResultTable& table, int column)
{
    std::vector<std::string> values;
    for (int r = 0; r < table.GetItemCount(); ++r)
        values.push_back(table.ItemText(r, column));
    return values;
}

// Two adducts, each with a main peak at 100 and a smaller one; the tests rescale rows 2 and 3, the
// Na pair, and leave the H pair as calculated.
const std::vector<CResultTable::Row> kBenzene = {{"C6H6+H", "79.054775", "100.000000", "*****"},
                                                 {"C6H6+H", "80.058", "6.7", "*"},
                                                 {"C6H6+Na", "101.036720", "100.000000", "*****"},
                                                 {"C6H6+Na", "102.04", "6.7", "*"}};

} // namespace

TEST(ResultScaling, ResetBringsBackTheCalculatedTextAndNumber)
{
    CResultTable table = Table(kBenzene);
    EXPECT_FALSE(table.IsRescaled());
    // With nothing rescaled, reset has nothing to restore and reports false.
    EXPECT_FALSE(table.ResetScaling());
    // 100 / 1.1 = 90.9090909..., then once more: 82.6446280...
    table.RescaleIntensity(2, FormatFixedRead(100 / 1.1, 6, 15));
    // The second step divides the rounded text 90.909091, not 100/1.1/1.1, so the result is
    // 90.909091 / 1.1 = 82.6446282, shown as 82.644628.
    table.RescaleIntensity(2, FormatFixedRead(90.909091 / 1.1, 6, 15));
    table.RescaleIntensity(3, FormatFixedRead(6.7 / 1.1, 6, 15));
    EXPECT_TRUE(table.IsRescaled());
    // Width 15 right-aligns the text: the nine characters of 82.644628 take six spaces of padding.
    EXPECT_EQ(table.ItemText(2, 2), "      82.644628");
    // The stored number equals the six-decimal text exactly, not the unrounded quotient.
    EXPECT_EQ(table.Intensity(2), 82.644628);
    // 6.7 / 1.1 = 6.0909090... rounds to 6.090909 and is padded to 15 characters like the other.
    EXPECT_EQ(table.ItemText(3, 2), "       6.090909");

    EXPECT_TRUE(table.ResetScaling());
    EXPECT_FALSE(table.IsRescaled());
    // Reset restores the calculated texts exactly, the unpadded "6.7" included, and the numbers
    // with them.
    EXPECT_EQ(Column(table, 2), (std::vector<std::string>{"100.000000", "6.7", "100.000000", "6.7"}));
    EXPECT_EQ(table.Intensity(2), 100.0);
    EXPECT_EQ(table.Intensity(3), 6.7);
    // Once everything is restored, nothing remains rescaled, so a second reset reports false.
    EXPECT_FALSE(table.ResetScaling());
}

TEST(ResultScaling, KeptValuesTravelWithTheirRows)
{
    CResultTable table = Table(kBenzene);
    table.RescaleIntensity(2, FormatFixedRead(50, 6, 15));
    // Bounds 0 and -1 sort the whole table; here the sort is by m/z, descending.
    ASSERT_TRUE(table.SortRealItems(1, false, 0, -1));
    EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"102.04", "101.036720", "80.058", "79.054775"}));
    // The rescaled Na main row, 101.036720, was row 2 and is row 1 after the descending sort,
    // still showing its rescaled text.
    EXPECT_EQ(table.ItemText(1, 2), "      50.000000");
    table.ResetScaling();
    // The kept 100.000000 comes back at the row's new index, so kept values are held per row, not
    // per index.
    EXPECT_EQ(Column(table, 2), (std::vector<std::string>{"6.7", "100.000000", "6.7", "100.000000"}));
}

// What the calculation writes is calculated: the mark of that row ends; rows
// that go take their marks with them.
TEST(ResultScaling, CalculationWritesAndDeletionsEndTheMark)
{
    // One change applied to a table whose rows 2 and 3 are rescaled, and whether any row should
    // still count as rescaled afterwards.
    struct Case {
        const char* name;
        void (*change)(CResultTable&);
        bool rescaledAfter;
    };
    // Setting only row 2's intensity leaves row 3 marked, while setting both ends every mark. A
    // write to the bar column ends none. DeleteMarkedItems with flags {0, 0, 1, 1} removes rows 2
    // and 3 and their marks.
    const Case cases[] = {
        {"intensity text set", [](CResultTable& t) { t.SetItemText(2, 2, "40"); }, true},
        {"both intensities set",
         [](CResultTable& t) {
             t.SetItemText(2, 2, "40");
             t.SetItemNumber(3, 2, FormatFixedRead(3, 6));
         },
         false},
        {"another column set", [](CResultTable& t) { t.SetItemText(2, 3, "*"); }, true},
        {"one rescaled row deleted", [](CResultTable& t) { t.DeleteItem(3); }, true},
        {"both rescaled rows deleted",
         [](CResultTable& t) {
             // Row 3 goes first, so row 2 still has index 2 when it is deleted.
             t.DeleteItem(3);
             t.DeleteItem(2);
         },
         false},
        {"marked rows removed",
         [](CResultTable& t) {
             t.DeleteMarkedItems({0, 0, 1, 1});
         },
         false},
        {"all rows removed", [](CResultTable& t) { t.DeleteAllItems(); }, false},
    };
    for (const Case& c : cases) {
        // A fresh table per case keeps one case's marks from reaching the next.
        CResultTable table = Table(kBenzene);
        table.RescaleIntensity(2, FormatFixedRead(50, 6, 15));
        table.RescaleIntensity(3, FormatFixedRead(3, 6, 15));
        c.change(table);
        EXPECT_EQ(table.IsRescaled(), c.rescaledAfter) << c.name;
    }
    // The value set by the calculation stays when the rest is reset.
    CResultTable table = Table(kBenzene);
    table.RescaleIntensity(2, FormatFixedRead(50, 6, 15));
    table.RescaleIntensity(3, FormatFixedRead(3, 6, 15));
    // Row 2 gets a calculated intensity, which ends its mark while row 3 stays rescaled.
    table.SetItemText(2, 2, "40.000000");
    table.ResetScaling();
    // Reset restores row 3 to 6.7 but leaves row 2 at the calculated 40.000000, since its kept
    // value was dropped.
    EXPECT_EQ(Column(table, 2), (std::vector<std::string>{"100.000000", "6.7", "40.000000", "6.7"}));
}

TEST(StableColumnSort, EqualKeysInMzOrderThenAsBefore)
{
    // Adduct order scrambled as an unstable sort leaves it; the ties of every column are by hand.
    const std::vector<CResultTable::Row> rows = {{"Na", "103.0", "0.3", "*"},  {"H", "81.06", "0.2", "*"},
                                                 {"H", "79.05", "100", "***"}, {"Na", "101.03", "100", "***"},
                                                 {"H", "80.05", "6.7", "**"},  {"Na", "102.04", "6.7", "**"},
                                                 {"H", "79.05", "nan", "*"}};
    struct Case {
        int column;
        bool ascending;
        std::vector<std::string> mz;
    };
    // Ties on column 0 fall back to m/z ascending in both directions: descending puts Na before H
    // yet still lists 101.03, 102.04, 103.0. In column 2 the nan row comes after every number
    // ascending and is among the first two descending. In column 3 a shorter bar sorts first.
    const Case cases[] = {
        {0, true, {"79.05", "79.05", "80.05", "81.06", "101.03", "102.04", "103.0"}},
        {0, false, {"101.03", "102.04", "103.0", "79.05", "79.05", "80.05", "81.06"}},
        {1, true, {"79.05", "79.05", "80.05", "81.06", "101.03", "102.04", "103.0"}},
        {1, false, {"103.0", "102.04", "101.03", "81.06", "80.05", "79.05", "79.05"}},
        {2, true, {"81.06", "103.0", "80.05", "102.04", "79.05", "101.03", "79.05"}},
        {2, false, {"79.05", "79.05", "101.03", "80.05", "102.04", "103.0", "81.06"}},
        {3, true, {"79.05", "81.06", "103.0", "80.05", "102.04", "79.05", "101.03"}},
        {3, false, {"79.05", "101.03", "80.05", "102.04", "79.05", "81.06", "103.0"}},
    };
    for (const Case& c : cases) {
        // Each case sorts a freshly built table, so no case depends on an earlier one.
        CResultTable table = Table(rows);
        EXPECT_TRUE(quorvel::SortByColumnStable(table, c.column, c.ascending));
        EXPECT_EQ(Column(table, 1), c.mz) << "column " << c.column << (c.ascending ? " ascending" : " descending");
    }
    // The two rows of m/z 79.05 tie on m/z too: they keep their order ("100" before "nan").
    CResultTable table = Table(rows);
    quorvel::SortByColumnStable(table, 1, true);
    EXPECT_EQ(table.ItemText(0, 2), "100");
    EXPECT_EQ(table.ItemText(1, 2), "nan");
    CResultTable one = Table({rows[0]});
    // A single row is refused, and so is column 4, past the last column.
    EXPECT_FALSE(quorvel::SortByColumnStable(one, 0, true));
    EXPECT_FALSE(quorvel::SortByColumnStable(table, 4, true));
}

// Any table: sorted by the key, ties by m/z, full ties in their first order.
TEST(StableColumnSort, RandomTablesObeyTheOrder)
{
    // A fixed seed makes every round, and so any failure, repeat exactly.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> small(0, 3);
    for (int round = 0; round < 200; ++round) {
        std::vector<CResultTable::Row> rows;
        // Each round has 1 to 40 rows, so single-row tables are included.
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
            rows.push_back({std::string(1, static_cast<char>('A' + small(random))), std::to_string(small(random)),
                            std::to_string(small(random)), std::string(1 + small(random), '*')});
        CResultTable table = Table(rows);
        // The first order as a hidden tag: the bar is not a key when sorting by column 0..2.
        for (int i = 0; i < count; ++i)
            table.SetItemText(i, 3, table.ItemText(i, 3) + "#" + std::to_string(1000 + i));
        // small % 3 maps 0..3 to columns 0, 1, 2, 0, so column 0 is picked twice as often.
        const int column = small(random) % 3;
        const bool ascending = random() % 2 == 0;
        quorvel::SortByColumnStable(table, column, ascending);
        for (int r = 1; r < count; ++r) {
            const std::string& a = table.ItemText(r - 1, column);
            const std::string& b = table.ItemText(r, column);
            // Single digits and single letters compare alike as text and as numbers.
            ASSERT_TRUE(ascending ? a <= b : a >= b);
            if (a != b)
                continue;
            // Rows tied on the key are ordered by m/z ascending, whichever direction the key runs.
            ASSERT_LE(table.Mz(r - 1), table.Mz(r));
            if (table.Mz(r - 1) == table.Mz(r)) {
                // Rows tied on both key and m/z must keep the order of their tags.
                ASSERT_LT(table.ItemText(r - 1, 3).substr(table.ItemText(r - 1, 3).find('#')),
                          table.ItemText(r, 3).substr(table.ItemText(r, 3).find('#')));
            }
        }
    }
}
