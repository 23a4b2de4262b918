/*
 * Exercises the sortable results list of the model dialog: column titles and widths, and header
 * clicks that set the sort column, direction and arrow. It also checks value versus character
 * ordering, a selection that follows its row through a sort, and widths that grow for long labels
 * and fill the view. The remaining checks are stable m/z order among equal keys and the 9×9 arrow
 * images. ClickHeader clicks a section as a user would. Column reads the store's text in row
 * order, and Fill writes the store directly. Calculate runs one calculation with H+ and Na+ at
 * charges 1 to 2, which gives four adduct runs.
 */
#include "app/sort_arrows.h"
#include "app/sort_header_view.h"
#include "app/sort_list_ctrl.h"
#include "tests/app/test_support.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace quorvel;

namespace {

// Clicks the middle of a column's header section, as the user would.
void ClickHeader(CSortListCtrl& list, int column)
{
    QHeaderView* header = list.horizontalHeader();
    // sectionViewportPosition is relative to the scrolled viewport, so the column is scrolled into
    // view first; otherwise a column beyond the right edge would be clicked outside the viewport.
    list.scrollTo(list.model()->index(0, column));
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

QStringList Column(const quorvel::CResultTable& rows, int column)
{
    QStringList cells;
    for (int row = 0; row < rows.GetItemCount(); ++row)
        cells << QString::fromStdString(rows.GetItemText(row, column));
    return cells;
}

void Fill(quorvel::CResultTable& rows, const std::vector<quorvel::CResultTable::Row>& cells)
{
    rows.DeleteAllItems();
    for (const auto& row : cells) {
        // Rows are appended at the end, so the input order is kept; cell 0 becomes the item text
        // and cells 1 to 3 the other columns.
        const int index = rows.InsertItem(rows.GetItemCount(), row[0]);
        for (int column = 1; column < 4; ++column)
            rows.SetItemText(index, column, row[column]);
    }
}

// The arrow tables: D dark grey, W white, '.' the header face.
const char* const kDown[] = {"DDDDDDDDD", "D.......W", ".D.....W.", ".D.....W.", "..D...W..",
                             "..D...W..", "...D.W...", "...D.W...", "....D...."};
const char* const kUp[] = {"....D....", "....D....", "...D.W...", "...D.W...", "..D...W..",
                           "..D...W..", ".D.....W.", ".D.....W.", "DWWWWWWWW"};

} // namespace

class SortListTest : public QObject {
    Q_OBJECT
private:
    // A dialog after one calculation of benzene with H+ and Na+, charges 1 to 2.
    void Calculate(CTestModelDlg& dlg)
    {
        dlg.Open();
        qobject_cast<QAbstractButton*>(dlg.GetDlgItem(model_id::kPositive))->setChecked(true);
        qobject_cast<QAbstractButton*>(dlg.GetDlgItem(model_id::kHplus))->setChecked(true);
        qobject_cast<QAbstractButton*>(dlg.GetDlgItem(model_id::kNaplus))->setChecked(true);
        qobject_cast<QLineEdit*>(dlg.GetDlgItem(model_id::kChargeTo))->setText("2");
        dlg.OnCalculate();
    }

private slots:
    void init() { RemoveIni(); }

    void columnsHaveTitlesAndComputedWidths()
    {
        CTestModelDlg dlg;
        dlg.Open();
        CSortListCtrl& list = *dlg.ResultsCtrl();
        QCOMPARE(list.model()->columnCount(), 4);
        const QStringList titles = {"Adduct", "Mass/charge", "Intensity", "Isotope Pattern"};
        const QStringList samples = {"123456789", "1234567890", "12345678", "122"};
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(list.model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
            const int width = list.GetStringWidth(samples[column]);
            // Column 3 is 22 widths of "122"; the others are 1.5 sample widths with integer
            // division, so a sample width of 61 gives 91.
            QCOMPARE(list.horizontalHeader()->sectionSize(column), column == 3 ? width * 22 : width * 15 / 10);
        }
        // Mass/charge and Intensity compare as numbers; Adduct and Isotope Pattern compare as
        // text.
        QVERIFY(list.IsRealColumn(1));
        QVERIFY(list.IsRealColumn(2));
        QVERIFY(!list.IsRealColumn(0));
        QVERIFY(!list.IsRealColumn(3));
        QVERIFY(list.showGrid());
        QVERIFY(list.horizontalHeader()->sectionsMovable());
        QCOMPARE(list.selectionBehavior(), QAbstractItemView::SelectRows);
        // -1 means no arrow shows before any click.
        QCOMPARE(list.SortHeader()->ArrowSection(), -1);
    }

    void headerClicksSetDirectionAndArrow_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<int>("arrowColumn");
        QTest::addColumn<bool>("ascending");
        // A column sorts ascending on its first click and flips on a repeated click. Adduct is the
        // exception when it is the very first click, which sorts descending; the last row shows
        // that after another column Adduct starts ascending.
        QTest::newRow("first click on Adduct sorts descending") << QList<int>{0} << 0 << false;
        QTest::newRow("first click on Mass/charge sorts ascending") << QList<int>{1} << 1 << true;
        QTest::newRow("second click flips") << QList<int>{1, 1} << 1 << false;
        QTest::newRow("another column starts ascending") << QList<int>{0, 2} << 2 << true;
        QTest::newRow("back to Adduct after another column") << QList<int>{3, 0} << 0 << true;
    }

    void headerClicksSetDirectionAndArrow()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(int, arrowColumn);
        QFETCH(bool, ascending);
        CTestModelDlg dlg;
        Calculate(dlg);
        CSortListCtrl& list = *dlg.ResultsCtrl();
        for (int column : clicks)
            ClickHeader(list, column);
        QCOMPARE(list.SortColumn(), arrowColumn);
        QCOMPARE(list.SortAscending(), ascending);
        QCOMPARE(list.SortHeader()->ArrowSection(), arrowColumn);
        QCOMPARE(list.SortHeader()->ArrowAscending(), ascending);

        const QStringList cells = Column(dlg.Rows(), arrowColumn);
        for (int row = 1; row < cells.size(); ++row) {
            const bool realColumn = arrowColumn == 1 || arrowColumn == 2;
            const int order = realColumn ? (cells[row - 1].toDouble() < cells[row].toDouble()   ? -1
                                            : cells[row - 1].toDouble() > cells[row].toDouble() ? 1
                                                                                                : 0)
                                         : cells[row - 1].toLatin1().compare(cells[row].toLatin1());
            QVERIFY2(ascending ? order <= 0 : order >= 0, qPrintable(cells[row - 1] + " / " + cells[row]));
        }
    }

    void realColumnsSortByValueAndTextColumnsByCharacters()
    {
        CTestModelDlg dlg;
        dlg.Open();
        CSortListCtrl& list = *dlg.ResultsCtrl();
        // As text "10.250000" sorts before "9.500000", so ordering by value shows here.
        Fill(list.Store(), {{"B", "10.250000", "9.5", "**"},
                            {"a", "9.500000", "100.000000", "*"},
                            {"A", "100.125000", "10.25", "***"}});
        // Bracketing the direct store edits tells the view to take up the new rows.
        list.BeginStoreChange();
        list.EndStoreChange();
        ClickHeader(list, 1);
        QCOMPARE(Column(dlg.Rows(), 1), QStringList({"9.500000", "10.250000", "100.125000"}));
        ClickHeader(list, 2);
        // Sorted by value even though the cells have different numbers of decimals.
        QCOMPARE(Column(dlg.Rows(), 2), QStringList({"9.5", "10.25", "100.000000"}));
        ClickHeader(list, 3);
        QCOMPARE(Column(dlg.Rows(), 3), QStringList({"*", "**", "***"}));
        ClickHeader(list, 0);
        // Byte order puts both capitals before lowercase: 'A' is 65, 'B' is 66 and 'a' is 97.
        QCOMPARE(Column(dlg.Rows(), 0), QStringList({"A", "B", "a"}));
        // The view shows the new order.
        QCOMPARE(list.model()->index(0, 0).data().toString(), QStringLiteral("A"));
    }

    void selectedRowStaysSelectedThroughASort()
    {
        CTestModelDlg dlg;
        Calculate(dlg);
        CSortListCtrl& list = *dlg.ResultsCtrl();
        int target = -1;
        for (int row = 0; row < dlg.Rows().GetItemCount(); ++row)
            if (dlg.Rows().GetItemText(row, 1) == "101.036720")
                target = row;
        QVERIFY(target >= 0);
        list.scrollTo(list.model()->index(target, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualRect(list.model()->index(target, 0)).center());
        QCOMPARE(list.selectionModel()->selectedRows().size(), 1);

        ClickHeader(list, 0);
        const QModelIndexList selected = list.selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        const int now = selected.at(0).row();
        // The Adduct sort moves that row, so the checks below show that the selection followed the
        // row and not the old index.
        QVERIFY(now != target);
        QCOMPARE(dlg.Rows().GetItemText(now, 1), std::string("101.036720"));
        QCOMPARE(dlg.Rows().GetItemText(now, 0), std::string("C6H6+Na"));
        QCOMPARE(list.selectionModel()->currentIndex().row(), now);
    }

    void adductColumnShowsEveryLabelWhole()
    {
        CTestModelDlg dlg;
        CSortListCtrl& list = *dlg.ResultsCtrl();
        // The designed width is read before any results widen the column.
        const int designed = list.columnWidth(0);
        Calculate(dlg); // labels up to "C6H6+(Na+)2"
        const int widest = list.fontMetrics().horizontalAdvance(QStringLiteral("C6H6+(Na+)2"));
        QVERIFY(list.columnWidth(0) >= designed); // never narrower
        QVERIFY(list.columnWidth(0) > widest);    // the longest label fits
        // A long label from a formula with many groups.
        Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C60H120O30N20S4P2"));
        dlg.OnCalculate();
        const QString label = QString::fromStdString(dlg.Rows().ItemText(0, 0)).trimmed();
        QVERIFY(label.size() > 12);
        QVERIFY2(list.columnWidth(0) > list.fontMetrics().horizontalAdvance(label), qPrintable(label));
    }

    void calculateSortsByMzAndDropsTheArrow()
    {
        CTestModelDlg dlg;
        Calculate(dlg);
        CSortListCtrl& list = *dlg.ResultsCtrl();
        ClickHeader(list, 0); // Adduct, descending
        dlg.OnCalculate();
        QCOMPARE(list.SortHeader()->ArrowSection(), -1);
        // A new calculation sorts by m/z and drops the arrow, whatever the list was sorted by
        // before.
        QCOMPARE(AdductRunOrder(dlg.Rows()), QStringList({"C6H6+(H+)2", "C6H6+(Na+)2", "C6H6+H", "C6H6+Na"}));
        // The clicks start over: Adduct first sorts descending again, as in a new window.
        ClickHeader(list, 0);
        QCOMPARE(list.SortHeader()->ArrowSection(), 0);
        QCOMPARE(list.SortHeader()->ArrowAscending(), false);
    }

    void equalKeysKeepMzOrderInEveryColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("clicks");
        for (int column = 0; column < 4; ++column)
            for (int clicks = 1; clicks <= 2; ++clicks)
                QTest::addRow("column %d, %d click(s)", column, clicks) << column << clicks;
    }

    void equalKeysKeepMzOrderInEveryColumn()
    {
        QFETCH(int, column);
        QFETCH(int, clicks);
        CTestModelDlg dlg;
        Calculate(dlg);
        CSortListCtrl& list = *dlg.ResultsCtrl();
        // Scramble first by another column, so an unstable sort would show.
        ClickHeader(list, column == 2 ? 3 : 2);
        for (int i = 0; i < clicks; ++i)
            ClickHeader(list, column);
        const CResultTable& rows = dlg.Rows();
        int ties = 0;
        for (int row = 1; row < rows.GetItemCount(); ++row) {
            // Real columns tie on equal values and text columns on equal text. In both directions
            // every tie must keep strictly rising m/z.
            const bool tie = column == 1   ? rows.Mz(row - 1) == rows.Mz(row)
                             : column == 2 ? rows.Intensity(row - 1) == rows.Intensity(row)
                                           : rows.ItemText(row - 1, column) == rows.ItemText(row, column);
            if (!tie)
                continue;
            ++ties;
            QVERIFY2(rows.Mz(row - 1) < rows.Mz(row),
                     qPrintable(QStringLiteral("rows %1 and %2").arg(row - 1).arg(row)));
        }
        // Adduct and Isotope Pattern must actually have ties, or the loop above checks nothing.
        if (column == 0 || column == 3)
            QVERIFY(ties > 0); // the case is there to see
    }

    void adductSortKeepsEachIonsPeaksInMzOrder()
    {
        CTestModelDlg dlg;
        Calculate(dlg);
        CSortListCtrl& list = *dlg.ResultsCtrl();
        for (const bool ascending : {false, true}) {
            ClickHeader(list, 0);
            QCOMPARE(list.SortAscending(), ascending);
            // The run order flips with the direction, but the peaks within each run stay in rising
            // m/z either way.
            const QStringList expected = ascending ? QStringList({"C6H6+(H+)2", "C6H6+(Na+)2", "C6H6+H", "C6H6+Na"})
                                                   : QStringList({"C6H6+Na", "C6H6+H", "C6H6+(Na+)2", "C6H6+(H+)2"});
            QCOMPARE(AdductRunOrder(dlg.Rows()), expected);
            // C6H6+H: the monoisotopic 79.054775 (78.046950 + 1.007825) first, then each isotope peak above it.
            std::vector<double> hMasses;
            for (int row = 0; row < dlg.Rows().GetItemCount(); ++row)
                if (dlg.Rows().ItemText(row, 0) == "C6H6+H")
                    hMasses.push_back(dlg.Rows().Mz(row));
            QVERIFY(hMasses.size() >= 3);
            // Compared exactly, because the stored m/z is the same value the text shows.
            QCOMPARE(hMasses.front(), 79.054775);
            QVERIFY(std::is_sorted(hMasses.begin(), hMasses.end()));
        }
    }

    void lastColumnFillsTheWidth()
    {
        CTestModelDlg dlg;
        dlg.Open();
        Calculate(dlg);
        CSortListCtrl& list = *dlg.ResultsCtrl();
        QHeaderView* header = list.horizontalHeader();
        const int bars = list.GetStringWidth(QStringLiteral("122")) * 22; // as inserted
        const auto sum = [header] {
            int total = 0;
            for (int column = 0; column < header->count(); ++column)
                total += header->sectionSize(column);
            return total;
        };
        const int opened = dlg.width();
        // The list is checked in wide and narrow sizes and then returns to 1580, so both regimes
        // and the change back are covered.
        for (const int width : {1580, 2400, opened, 1580}) {
            dlg.resize(width, dlg.height());
            const int view = list.viewport()->width();
            // Wide means the other sections plus the inserted bars' width fit in the viewport.
            if (sum() - header->sectionSize(3) + bars <= view) {
                // Wide: the bars' column ends at the view's right edge; nothing to scroll.
                QCOMPARE(sum(), view);
                QVERIFY(header->sectionSize(3) >= bars);
                QCOMPARE(list.horizontalScrollBar()->maximum(), 0);
            } else {
                // Narrow: the bars' column as inserted, the view scrolls to it.
                QCOMPARE(header->sectionSize(3), bars);
                QVERIFY(list.horizontalScrollBar()->maximum() > 0);
            }
        }
        // The last size, 1580, must therefore have gone through the wide branch.
        QVERIFY(list.viewport()->width() > sum() - header->sectionSize(3) + bars); // 1580 is wide

        // A wider Adduct column takes its width from the bars' column.
        const int before = header->sectionSize(3);
        header->resizeSection(0, header->sectionSize(0) + 40);
        // The last section absorbs the 40 pixels, so the total still equals the viewport width.
        QCOMPARE(header->sectionSize(3), before - 40);
        QCOMPARE(sum(), list.viewport()->width());
        // Moved to the front, the bars' column goes back to its inserted width; Intensity, now last, fills.
        header->moveSection(3, 0);
        // Logical section 2, Intensity, is now at visual index 3, the last place.
        QCOMPARE(header->logicalIndex(3), 2);
        QCOMPARE(header->sectionSize(3), bars);
        QCOMPARE(sum(), list.viewport()->width());
        // The header still sorts.
        ClickHeader(list, 1);
        QCOMPARE(list.SortHeader()->ArrowSection(), 1);
    }

    void emptyListStillMovesTheArrow()
    {
        CTestModelDlg dlg;
        dlg.Open();
        CSortListCtrl& list = *dlg.ResultsCtrl();
        // Two clicks on Intensity in an empty list still move the arrow and flip it to descending.
        ClickHeader(list, 2);
        ClickHeader(list, 2);
        QCOMPARE(list.SortHeader()->ArrowSection(), 2);
        QCOMPARE(list.SortHeader()->ArrowAscending(), false);
        QCOMPARE(dlg.Rows().GetItemCount(), 0);
    }

    void arrowsArePaintedFromTheirPixelTables_data()
    {
        QTest::addColumn<bool>("ascending");
        QTest::newRow("down") << false;
        QTest::newRow("up") << true;
    }

    void arrowsArePaintedFromTheirPixelTables()
    {
        QFETCH(bool, ascending);
        QPalette palette;
        // Distinct colours make each pixel show which source it came from; white does not come
        // from the palette.
        palette.setColor(QPalette::Button, QColor(10, 20, 30));
        palette.setColor(QPalette::Dark, QColor(40, 50, 60));
        const QImage image = SortArrowImage(ascending, palette);
        QCOMPARE(image.size(), QSize(9, 9));
        const char* const* table = ascending ? kUp : kDown;
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                // 'D' is the palette's Dark colour, 'W' is white, and '.' is the Button face.
                const QColor expected = table[y][x] == 'D'   ? QColor(40, 50, 60)
                                        : table[y][x] == 'W' ? QColor(255, 255, 255)
                                                             : QColor(10, 20, 30);
                QCOMPARE(image.pixelColor(x, y), expected);
            }
        }
    }
};

QUORVEL_APP_TEST_MAIN(SortListTest)
#include "sort_list_test.moc"
