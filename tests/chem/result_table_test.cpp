/*
 * Tests CResultTable's row storage and its two sorts. Rows are inserted, edited and deleted by
 * index. SortRealItems orders a column by its value as a real number and SortTextItems by bytes,
 * both over an inclusive row range, moving whole rows with their cells, numbers, ion and state.
 * The m/z and intensity numbers are read when their text is set and then travel with the row.
 * SortRealItems is checked on large patterned inputs and against ReferenceSort, a plain recursive
 * quicksort whose row placement it must match, ties included; ReadSortKey turns a typed key into a
 * column and direction.
 */
#include "chem/column_sort.h"
#include "chem/number_text.h"
#include "chem/result_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using quorvel::CResultTable;

namespace {

// Rows may hold fewer cells than the table has columns; cells not given read as empty, as
// GetItemText(1, 1) shows.
CResultTable Table(const std::vector<std::vector<std::string>>& rows)
{
    CResultTable table;
    for (const auto& cells : rows) {
        const int row = table.InsertItem(table.GetItemCount(), cells[0]);
        for (int c = 1; c < static_cast<int>(cells.size()); ++c)
            table.SetItemText(row, c, cells[c]);
    }
    return table;
}

std::vector<std::string> Column(const CResultTable& table, int column)
{
    std::vector<std::string> values;
    for (int r = 0; r < table.GetItemCount(); ++r)
        values.push_back(table.GetItemText(r, column));
    return values;
}

} // namespace

TEST(ResultTable, RowOperations)
{
    CResultTable table;
    // InsertItem returns the index where the row landed: inserting at 0 pushes earlier rows down,
    // and an index past the end, 99, appends at 2.
    EXPECT_EQ(table.InsertItem(0, "b"), 0);
    EXPECT_EQ(table.InsertItem(0, "a"), 0);
    EXPECT_EQ(table.InsertItem(99, "c"), 2);
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(table.GetItemText(1, 1), "");
    EXPECT_TRUE(table.SetItemText(1, 3, "***"));
    // Row 3 does not exist in a three-row table, and column 4 is past the last, so both writes are
    // refused.
    EXPECT_FALSE(table.SetItemText(3, 0, "x"));
    EXPECT_FALSE(table.SetItemText(0, 4, "x"));
    // Reading outside the table yields empty text rather than failing.
    EXPECT_EQ(table.GetItemText(5, 0), "");
    EXPECT_TRUE(table.DeleteItem(0));
    // After one deletion only rows 0 and 1 remain, so index 2 is refused.
    EXPECT_FALSE(table.DeleteItem(2));
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(table.GetItemText(0, 3), "***");
    table.DeleteAllItems();
    EXPECT_EQ(table.GetItemCount(), 0);
}

TEST(ResultTable, RealSortIsNumericAndTextSortIsByteOrder)
{
    CResultTable table = Table({{"b", "10.25"}, {"B", "9.5"}, {"ab", "x"}, {"a", "-1"}, {"\xe9", "1e1"}});
    // The real sort places "x" between -1 and 9.5, consistent with unreadable text reading as 0
    // below, and reads "1e1" as 10, between 9.5 and 10.25.
    EXPECT_TRUE(table.SortRealItems(1, true, 0, -1));
    EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"-1", "x", "9.5", "1e1", "10.25"}));
    EXPECT_TRUE(table.SortRealItems(1, false, 0, -1));
    EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"10.25", "1e1", "9.5", "x", "-1"}));
    EXPECT_TRUE(table.SortTextItems(0, true, 0, -1));
    // The text sort compares bytes: uppercase "B" precedes lowercase, the prefix "a" precedes
    // "ab", and byte 0xE9 sorts after all ASCII.
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"B", "a", "ab", "b", "\xe9"}));
    EXPECT_TRUE(table.SortTextItems(0, false, 0, -1));
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"\xe9", "b", "ab", "a", "B"}));
}

// Each m/z and intensity text is read once, when it is set; the number then moves
// with its row, so a sort or a rewritten cell can never leave a stale number.
TEST(ResultTable, NumbersFollowTheirTextsThroughEdits)
{
    // Spaces around a number do not stop it being read; empty text and "abc" read as 0.
    CResultTable table = Table({{"x", "79.054775 ", " 100.000000"}, {"y", "40.5", "6.812498"}, {"z", "", "abc"}});
    const struct {
        int row;
        double mz;
        double intensity;
    } before[] = {{0, 79.054775, 100.0}, {1, 40.5, 6.812498}, {2, 0.0, 0.0}};
    for (const auto& c : before) {
        EXPECT_EQ(table.Mz(c.row), c.mz) << c.row;
        EXPECT_EQ(table.Intensity(c.row), c.intensity) << c.row;
    }
    // Rewriting row 1's intensity rereads it, so 90.909091 replaces 6.812498.
    table.SetItemText(1, 2, "90.909091");
    // Appending "12" to row 2's empty m/z makes its number 12.0, which sorts z first.
    table.AppendItemText(2, 1, "12");
    ASSERT_TRUE(table.SortRealItems(1, true, 0, -1));
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"z", "y", "x"}));
    const double mz[] = {12.0, 40.5, 79.054775};
    const double intensity[] = {0.0, 90.909091, 100.0};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(table.Mz(r), mz[r]) << r;
        EXPECT_EQ(table.Intensity(r), intensity[r]) << r;
    }
    // Rows appended together carry their ion.
    const quorvel::RowIon ion{quorvel::RowIon::Kind::kAdduct, 2, 3, 7};
    // AppendRows with an ion stores the ion on each appended row, next to the numbers read from
    // its texts.
    table.AppendRows({{"w", "1.5", "2.5", ""}}, ion);
    EXPECT_EQ(table.Mz(3), 1.5);
    EXPECT_EQ(table.Intensity(3), 2.5);
    EXPECT_EQ(table.Ion(3), ion);
}

TEST(SortKey, KeysAsTypedAndRefusals)
{
    const struct {
        const char* key;
        int column; // -1: refused
        bool ascending;
    } cases[] = {
        {"adduct", 0, true},        {"mz", 1, true},      {"intensity:desc", 2, false},
        {"pattern:desc", 3, false}, {"mz:asc", -1, true}, {":desc", -1, true},
        {"MZ", -1, true},           {"", -1, true},       {"mz:desc:desc", -1, true},
    };
    // Keys are the lowercase column names adduct, mz, intensity and pattern for columns 0 to 3,
    // with only ":desc" allowed as a suffix. ":asc", uppercase, an empty key, a bare suffix and a
    // doubled suffix are all refused.
    for (const auto& c : cases) {
        const auto sort = quorvel::ReadSortKey(c.key);
        EXPECT_EQ(sort.has_value(), c.column >= 0) << c.key;
        if (sort) {
            EXPECT_EQ(sort->column, c.column) << c.key;
            EXPECT_EQ(sort->ascending, c.ascending) << c.key;
        }
    }
}

TEST(ResultTable, ShorterBarSortsFirstAndRowsMoveWhole)
{
    CResultTable table = Table({{"x", "1", "2", "***"}, {"y", "3", "4", "*"}, {"z", "5", "6", "**"}});
    // Row 0 is selected and focused so that its state can be followed to its new index.
    table.SetItemState(0, CResultTable::kStateSelected | CResultTable::kStateFocused);
    EXPECT_TRUE(table.SortTextItems(3, true, 0, -1));
    // "*" sorts before "**" as a shorter prefix, so bar length orders the rows.
    EXPECT_EQ(Column(table, 3), (std::vector<std::string>{"*", "**", "***"}));
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"y", "z", "x"}));
    EXPECT_EQ(Column(table, 2), (std::vector<std::string>{"4", "6", "2"}));
    // The state moved with row x to index 2, and row 0 now has none.
    EXPECT_EQ(table.GetItemState(2), CResultTable::kStateSelected | CResultTable::kStateFocused);
    EXPECT_EQ(table.GetItemState(0), 0u);
}

TEST(ResultTable, SortRangesAndRefusals)
{
    CResultTable table = Table({{"d"}, {"c"}, {"b"}, {"a"}});
    EXPECT_FALSE(table.SortTextItems(4, true, 0, -1)) << "no such column";
    // Ranges are inclusive: (2, 2) holds one row and (3, 1) none, and both are refused.
    EXPECT_FALSE(table.SortTextItems(0, true, 2, 2)) << "one row";
    EXPECT_FALSE(table.SortTextItems(0, true, 3, 1)) << "empty range";
    // The refused sorts left the rows as they were.
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"d", "c", "b", "a"}));
    // Only rows 1 and 2 are sorted, turning c and b into b and c; rows 0 and 3 stay.
    EXPECT_TRUE(table.SortTextItems(0, true, 1, 2));
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"d", "b", "c", "a"}));

    CResultTable empty;
    // An empty table has nothing to sort and reports false.
    EXPECT_FALSE(empty.SortRealItems(1, true, 0, -1));
}

TEST(ResultTable, EqualKeysAreNeverSwapped)
{
    // Middle pivot "5": the outer rows hold equal keys, so the partition meets them
    // and leaves them in place; the rows keep their other cells.
    CResultTable table = Table({{"first", "5"}, {"x", "5"}, {"second", "5"}});
    EXPECT_TRUE(table.SortRealItems(1, true, 0, -1));
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"first", "x", "second"}));
    // "5.0" and "5" are equal as reals but not as text.
    CResultTable mixed = Table({{"a", "5.0"}, {"b", "5"}});
    EXPECT_TRUE(mixed.SortRealItems(1, false, 0, -1));
    // Descending, "5.0" and "5" compare equal as reals, so the two rows keep their order even
    // though their texts differ.
    EXPECT_EQ(Column(mixed, 0), (std::vector<std::string>{"a", "b"}));
}

TEST(ResultTable, SortsLargeAndAdversarialInputsCompletely)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> mass(0, 2000);
    const struct {
        const char* name;
        std::vector<double> values;
    } inputs[] = {
        {"ascending",
         [] {
             std::vector<double> v(20000);
             for (int i = 0; i < 20000; ++i)
                 v[i] = i;
             return v;
         }()},
        {"descending",
         [] {
             std::vector<double> v(20000);
             for (int i = 0; i < 20000; ++i)
                 v[i] = 20000 - i;
             return v;
         }()},
        {"equal", std::vector<double>(20000, 1.5)},
        {"random",
         [&] {
             std::vector<double> v(20000);
             for (auto& x : v)
                 x = mass(random);
             return v;
         }()},
        {"organ pipe",
         [] {
             std::vector<double> v(20000);
             for (int i = 0; i < 20000; ++i)
                 v[i] = i < 10000 ? i : 20000 - i;
             return v;
         }()},
    };
    for (const auto& input : inputs) {
        CResultTable table;
        std::vector<CResultTable::Row> rows;
        for (const double v : input.values)
            rows.push_back({"r", std::to_string(v), "", ""});
        table.AppendRows(std::move(rows));
        // Ascending runs first, so the descending sort starts from an already sorted table.
        for (const bool ascending : {true, false}) {
            ASSERT_TRUE(table.SortRealItems(1, ascending, 0, -1)) << input.name;
            std::vector<double> got;
            for (int r = 0; r < table.GetItemCount(); ++r)
                got.push_back(std::stod(table.ItemText(r, 1)));
            if (ascending)
                EXPECT_TRUE(std::is_sorted(got.begin(), got.end())) << input.name;
            else
                EXPECT_TRUE(std::is_sorted(got.rbegin(), got.rend())) << input.name;
        }
    }
}

namespace {

// A reference row: its cells and its selection state, moved together by the reference sort so both
// can be compared with the table.
struct RefRow {
    CResultTable::Row cells;
    unsigned state;
};

// The quicksort as plainly written, recursing both ways, keys read at every comparison.
void ReferenceSort(std::vector<RefRow>& rows, int column, bool ascending, int low, int high)
{
    // Keys are parsed with AtoF at every comparison and never cached, so the reference depends on
    // the texts alone.
    const auto key = [&](int r) { return quorvel::AtoF(rows[r].cells[column]); };
    // The pivot is the middle row's value, taken once before partitioning; for 0 and 299 that is
    // row 149.
    const double pivot = key((low + high) / 2);
    int lo = low;
    int hi = high;
    while (lo <= hi) {
        if (ascending) {
            // The bounds lo < high and hi > low keep both scans inside the range even when no key
            // stops them.
            while (lo < high && key(lo) < pivot)
                ++lo;
            while (hi > low && key(hi) > pivot)
                --hi;
        } else {
            while (lo < high && key(lo) > pivot)
                ++lo;
            while (hi > low && key(hi) < pivot)
                --hi;
        }
        if (lo <= hi) {
            // Rows with equal keys are not swapped, yet both indices still advance. For keys 5, 5,
            // 5: the pivot is 5 and neither scan moves. Rows 0 and 2 are equal and stay, lo and hi
            // meet at 1 and then cross to 2 and 0, and neither recursion runs.
            if (key(lo) != key(hi))
                std::swap(rows[lo], rows[hi]);
            ++lo;
            --hi;
        }
    }
    // The left part is rows low..hi and the right part lo..high; each is sorted further only when
    // it holds at least two rows.
    if (low < hi)
        ReferenceSort(rows, column, ascending, low, hi);
    if (lo < high)
        ReferenceSort(rows, column, ascending, lo, high);
}

} // namespace

TEST(ResultTable, SortGivesWhatThePlainQuicksortGives)
{
    std::mt19937 random(5);
    // "distinct" draws masses from 0 to 100000 and names rows by mass. "identical ties" draws from
    // only 41 masses but still names by mass, so tied rows are alike in every cell. "differing
    // ties" names rows L0 to L3 at random and selects about one in ten, so where each tied row
    // lands is visible.
    const struct {
        const char* name;
        int distinctMasses;
        bool tiesDiffer;
    } kinds[] = {{"distinct", 100000, false}, {"identical ties", 40, false}, {"differing ties", 40, true}};
    for (const auto& kind : kinds) {
        std::uniform_int_distribution<int> mass(0, kind.distinctMasses);
        std::uniform_int_distribution<int> label(0, 3);
        std::uniform_int_distribution<int> selected(0, 9);
        for (int trial = 0; trial < 40; ++trial) {
            std::vector<RefRow> reference;
            CResultTable table;
            for (int r = 0; r < 300; ++r) {
                const int m = mass(random);
                const std::string name =
                    kind.tiesDiffer ? "L" + std::to_string(label(random)) : "L" + std::to_string(m);
                const unsigned state = kind.tiesDiffer && selected(random) == 0 ? CResultTable::kStateSelected : 0;
                // Each mass m becomes m / 7.0 with six decimals, so equal masses give equal texts;
                // intensity and bar are the same in every row.
                reference.push_back({{name, quorvel::FormatFixed(m / 7.0, 6), "1.0", "*"}, state});
                const int row = table.InsertItem(r, name);
                for (int c = 1; c < 4; ++c)
                    table.SetItemText(row, c, reference.back().cells[c]);
                table.SetItemState(row, state);
            }
            const bool ascending = trial % 2 == 0;
            // The reference takes an inclusive high of 299; the table takes the whole-table range
            // 0, -1.
            ReferenceSort(reference, 1, ascending, 0, 299);
            ASSERT_TRUE(table.SortRealItems(1, ascending, 0, -1));
            // Every row must match in label, m/z text and state, so the table must place ties
            // exactly where the reference does.
            for (int r = 0; r < 300; ++r) {
                ASSERT_EQ(table.ItemText(r, 0), reference[r].cells[0])
                    << kind.name << " trial " << trial << " row " << r;
                ASSERT_EQ(table.ItemText(r, 1), reference[r].cells[1])
                    << kind.name << " trial " << trial << " row " << r;
                ASSERT_EQ(table.GetItemState(r), reference[r].state) << kind.name << " trial " << trial << " row " << r;
            }
        }
    }
}
