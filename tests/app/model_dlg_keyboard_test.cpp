/*
 * Checks the model dialog's keyboard handling, labels and window rules. This covers focus order,
 * arrow keys in the polarity group and the results table, shortcuts, copying selected rows,
 * tooltips on cut cells, greying of adducts, captions and the minimum size. Most tests open a
 * CTestModelDlg and wait for it to be the active window so key events reach the focused widget.
 * They then drive it with QTest key and mouse clicks. CCommandDlg records the save and print
 * commands instead of running them. CopiedLines and RowLine turn the clipboard and the table into
 * tab-joined lines that can be compared directly.
 */
#include "app/sort_list_ctrl.h"
#include "tests/app/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

using namespace quorvel;

namespace {

// A dialog that records the output commands instead of opening file and print dialogs.
class CCommandDlg : public CTestModelDlg {
public:
    QStringList commands;
    // Each override appends its command's name, so the order of shortcut presses can be checked
    // without file or print dialogs.
    void SaveReport() override { commands << QStringLiteral("SaveReport"); }
    void OnPrintTable() override { commands << QStringLiteral("OnPrintTable"); }
};

void CalculateBenzene(CModelDlg& dlg)
{
    // Benzene with positive polarity and H+ and Na+ checked, so the table holds rows for two
    // adducts.
    Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C6H6"));
    Button(dlg, model_id::kPositive)->setChecked(true);
    Button(dlg, model_id::kHplus)->setChecked(true);
    Button(dlg, model_id::kNaplus)->setChecked(true);
    Click(dlg, model_id::kCalculate);
}

QStringList CopiedLines()
{
    QString text = QApplication::clipboard()->text();
    // Drops one trailing newline before splitting, so the copy's final line break does not add an
    // empty last element.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// Rebuilds a row the way Copy is expected to write it: the four columns in model order, each
// trimmed and joined by tabs.
QString RowLine(const CModelDlg& dlg, int row)
{
    QStringList cells;
    for (int column = 0; column < 4; ++column)
        cells << QString::fromStdString(dlg.Rows().GetItemText(row, column)).trimmed();
    return cells.join(QLatin1Char('\t'));
}

// The title line Copy writes before the rows, with the columns in their default order.
const QString kTitles = QStringLiteral("Adduct\tMass/charge\tIntensity\tIsotope Pattern");

} // namespace

class ModelDlgKeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        RemoveIni();
        // Clearing the clipboard keeps a test from passing on text left by an earlier one.
        QApplication::clipboard()->clear();
    }

    void polarityRadiosTakeTabAndArrowKeys()
    {
        CTestModelDlg dlg;
        dlg.Open();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QAbstractButton* positive = Button(dlg, model_id::kPositive);
        QAbstractButton* negative = Button(dlg, model_id::kNegative);
        QVERIFY(negative->isChecked()); // first start

        // Tab from the control before the group (the formula box) lands on the checked radio.
        Edit(dlg, model_id::kFormula)->setFocus();
        // Tab from the formula box goes to the checked radio, which is negative on a first start
        // with no settings file.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), negative);

        // An arrow key moves to the other radio and checks it; the run follows.
        QTest::keyClick(negative, Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), positive);
        QVERIFY(positive->isChecked());
        QVERIFY(!negative->isChecked());
        // With positive checked, RadioPosition reads 0.
        QCOMPARE(dlg.RadioPosition(), 0);

        // Tab leaves the group instead of visiting its unchecked radio.
        QTest::keyClick(positive, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Button(dlg, model_id::kHplus));
        // Backtab from H+ returns to the checked radio, positive, not to negative.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), positive);
    }

    // Each column of controls top to bottom, the columns left to right: the
    // buttons, the formula and its options, the table, and Keep ions below it.
    void tabOrderFollowsTheScreen()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1); // positive: the negative adduct boxes are greyed and skipped
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        Button(dlg, model_id::kCalculate)->setFocus();
        const QList<int> expected = {
            model_id::kCalculate,    model_id::kPrintTable,     model_id::kPrintModel, model_id::kCopy,
            model_id::kCopySpectrum, model_id::kSaveAs,         model_id::kHelp,       model_id::kPreferences,
            model_id::kFormula,      model_id::kPositive,       model_id::kHplus,      model_id::kNH4plus,
            model_id::kNaplus,       model_id::kKplus,          model_id::kOther,      model_id::kShowDimer,
            model_id::kShowTrimer,   model_id::kIntensityLimit, model_id::kChargeFrom, model_id::kChargeTo,
            model_id::kResults,      model_id::kKeepIons,       model_id::kCalculate};
        QList<int> visited;
        // Tab is pressed once per expected id, and each focus stop is recorded. The list ends at
        // Calculate again, so the order must wrap around.
        for (int i = 0; i < expected.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus != nullptr);
            // The characters after the first three of objectName are read as the control id. A
            // name that does not parse gives 0 and fails the comparison.
            visited << focus->objectName().mid(3).toInt();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
    }

    void tabLeavesTheTableAndArrowsMoveWithinIt()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        CSortListCtrl* table = dlg.ResultsCtrl();
        table->setFocus();
        // Starting at row 0 means Down must land on row 1.
        table->setCurrentIndex(table->model()->index(0, 0));
        QTest::keyClick(table, Qt::Key_Down);
        QCOMPARE(table->currentIndex().row(), 1);
        QCOMPARE(QApplication::focusWidget(), table);
        // The horizontal scroll position is saved to show that Tab and Backtab leave the table
        // without scrolling it.
        const int scrolled = table->horizontalScrollBar()->value();
        QTest::keyClick(table, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dlg.GetDlgItem(model_id::kKeepIons));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), table);
        // Ctrl+Tab also leaves forward, to Keep ions.
        QTest::keyClick(table, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), dlg.GetDlgItem(model_id::kKeepIons));
        table->setFocus();
        // Shift+Backtab from the table goes back to the Charge To box, the control before it in
        // tab order.
        QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), Edit(dlg, model_id::kChargeTo));
        QCOMPARE(table->currentIndex().row(), 1); // Tab moved no cell
        QCOMPARE(table->horizontalScrollBar()->value(), scrolled);
    }

    void shortcutsRunTheirCommands()
    {
        CCommandDlg dlg;
        // Any modal box the shortcuts raise is answered Accepted.
        dlg.answer = [](QDialog&) { return int(QDialog::Accepted); };
        dlg.Open();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QWidget* formula = Edit(dlg, model_id::kFormula);
        QTest::keyClick(formula, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(formula, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(dlg.commands, QStringList({"SaveReport", "OnPrintTable"}));
        // F1 records one CAboutDlg call and leaves the dialog open.
        QTest::keyClick(formula, Qt::Key_F1);
        QCOMPARE(dlg.CallTypes(), QStringList({"CAboutDlg"}));
        QVERIFY(dlg.isVisible());
        // None of the shortcuts so far has written the settings file.
        QVERIFY(!IniExists());

        // Ctrl+Q closes the dialog with Accepted and writes the settings file.
        QTest::keyClick(formula, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(IniExists()); // Save Settings and Exit
    }

    void contextMenuShowsEachShortcut()
    {
        CTestModelDlg dlg;
        QMap<QString, QKeySequence> shortcuts;
        for (QAction* action : dlg.actions()) {
            // Actions are keyed by their text. value() gives an empty sequence for a missing text,
            // so a renamed action fails its comparison below.
            shortcuts[action->text()] = action->shortcut();
            // Any action that has a shortcut must show it in context menus.
            if (!action->shortcut().isEmpty())
                QVERIFY(action->isShortcutVisibleInContextMenu());
        }
        QCOMPARE(shortcuts.value("Help on Quorvel calculator"), QKeySequence(Qt::Key_F1));
        QCOMPARE(shortcuts.value("SaveAs"), QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(shortcuts.value("Print Table"), QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(shortcuts.value("Save Settings and Exit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(shortcuts.value("Close"), QKeySequence(Qt::CTRL | Qt::Key_W));
    }

    void ctrlCCopiesTheSelectedRowsWithTitles()
    {
        CTestModelDlg dlg;
        dlg.Open();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        CalculateBenzene(dlg);
        CSortListCtrl& list = *dlg.ResultsCtrl();
        QWidget* viewport = list.viewport();
        // The centres of column 1 in rows 0 and 2, in viewport coordinates, where the mouse clicks
        // are sent.
        const QPoint first = list.visualRect(list.model()->index(0, 1)).center();
        const QPoint third = list.visualRect(list.model()->index(2, 1)).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, first);
        // Ctrl+click adds row 2 without row 1, so the copy holds two rows that are not next to
        // each other, under the title line.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, third);
        QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(CopiedLines(), QStringList({kTitles, RowLine(dlg, 0), RowLine(dlg, 2)}));

        // Ctrl+A, then Ctrl+C: every row in list order.
        QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
        const QStringList all = CopiedLines();
        // One title line plus one line per row.
        QCOMPARE(all.size(), dlg.Rows().GetItemCount() + 1);
        QCOMPARE(all.first(), kTitles);
        for (int row = 0; row < dlg.Rows().GetItemCount(); ++row)
            QCOMPARE(all.at(row + 1), RowLine(dlg, row));

        // Moved columns are copied as shown.
        list.horizontalHeader()->moveSection(0, 2);
        QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(CopiedLines().first(), QStringLiteral("Mass/charge\tIntensity\tAdduct\tIsotope Pattern"));
    }

    void cutShortCellShowsItsTextAsTooltip()
    {
        CTestModelDlg dlg;
        dlg.Open();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        CalculateBenzene(dlg);
        CSortListCtrl& list = *dlg.ResultsCtrl();
        // A cell that fits shows no tooltip.
        list.horizontalHeader()->resizeSection(1, 300);
        const QPoint mz = list.visualRect(list.model()->index(0, 1)).center();
        // The tooltip event is sent straight to the viewport at the cell's centre, in both local
        // and global coordinates, as hovering would raise it.
        QHelpEvent whole(QEvent::ToolTip, mz, list.viewport()->mapToGlobal(mz));
        QApplication::sendEvent(list.viewport(), &whole);
        // Empty QToolTip text means no tooltip is showing.
        QVERIFY(QToolTip::text().isEmpty());

        list.horizontalHeader()->resizeSection(3, 30); // the bar of 60 asterisks is cut
        const QModelIndex bar = list.model()->index(0, 3);
        const QPoint at = list.visualRect(bar).center();
        QHelpEvent cut(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &cut);
        // The tooltip shows the cell's full text.
        QCOMPARE(QToolTip::text(), bar.data().toString());
    }

    void adductsOfTheOtherPolarityAreGreyedAndKeepTheirChecks()
    {
        CTestModelDlg dlg;
        dlg.Open();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        const int positiveBoxes[] = {model_id::kHplus, model_id::kNH4plus, model_id::kNaplus, model_id::kKplus,
                                     model_id::kOther};
        const int negativeBoxes[] = {model_id::kHminus, model_id::kClminus};
        // On a first start the polarity is negative, so checking H- greys the positive adduct
        // boxes and leaves the negative ones enabled.
        Click(dlg, model_id::kHminus);
        QVERIFY(Button(dlg, model_id::kHminus)->isChecked());
        for (const int id : positiveBoxes)
            QVERIFY(!dlg.GetDlgItem(id)->isEnabled());
        for (const int id : negativeBoxes)
            QVERIFY(dlg.GetDlgItem(id)->isEnabled());

        Click(dlg, model_id::kPositive);
        for (const int id : positiveBoxes)
            QVERIFY(dlg.GetDlgItem(id)->isEnabled());
        for (const int id : negativeBoxes)
            QVERIFY(!dlg.GetDlgItem(id)->isEnabled());
        // H- keeps its check while greyed, and it is enabled and still checked once negative is
        // chosen again.
        QVERIFY(Button(dlg, model_id::kHminus)->isChecked());

        Click(dlg, model_id::kNegative);
        QVERIFY(dlg.GetDlgItem(model_id::kHminus)->isEnabled());
        QVERIFY(Button(dlg, model_id::kHminus)->isChecked());
    }

    void captionsAreExactAndMessageBoxesShowThemWhole()
    {
        CTestModelDlg dlg;
        int boxWidth = 0;
        // Records the Formula Error box's width and rejects every box, so the test goes on without
        // a user.
        dlg.answer = [&](QDialog& d) {
            if (d.windowTitle() == QStringLiteral("Formula Error"))
                boxWidth = d.width();
            return int(QDialog::Rejected);
        };
        dlg.Open();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Quorvel Model"));
        // "xyz" is not a formula, so Calculate raises the Formula Error box.
        Edit(dlg, model_id::kFormula)->setText(QStringLiteral("xyz"));
        Click(dlg, model_id::kCalculate);
        Click(dlg, model_id::kHelp);
        Click(dlg, model_id::kPreferences);
        QStringList captions;
        for (const ModalCall& call : dlg.calls)
            captions << call.caption;
        QCOMPARE(captions, QStringList({"Formula Error", "About Quorvel", "Quorvel Model Preferences"}));
        QFont bold = QApplication::font();
        bold.setBold(true);
        // Measured in the application font made bold, the caption plus 100 pixels must fit inside
        // the box.
        QVERIFY(boxWidth > QFontMetrics(bold).horizontalAdvance(QStringLiteral("Formula Error")) + 100);
    }

    // Each adduct's box is found by its control id, whatever its caption says:
    // a renamed caption still checks the adduct it belongs to.
    void adductBoxesAreFoundByTheirIdsNotTheirCaptions()
    {
        CTestModelDlg dlg;
        dlg.Open();
        Click(dlg, model_id::kPositive);
        const struct {
            int id;
            const char* caption;
            quorvel::AdductId adduct;
        } boxes[] = {
            {model_id::kHplus, "H+", quorvel::kHplus},
            {model_id::kNH4plus, "NH4+", quorvel::kNH4plus},
            {model_id::kNaplus, "Na+", quorvel::kNaplus},
            {model_id::kKplus, "K+", quorvel::kKplus},
        };
        for (const auto& box : boxes) {
            QAbstractButton* button = Button(dlg, box.id);
            QVERIFY(button != nullptr);
            // Each box starts with its usual caption before the test renames it.
            QCOMPARE(button->text(), QString::fromLatin1(box.caption));
            button->setText(QStringLiteral("renamed"));
            button->setChecked(!button->isChecked());
            // After UpdateData(true), the request's flag for that adduct matches the box's check
            // even though the caption no longer names it.
            dlg.UpdateData(true);
            QCOMPARE(dlg.Request().adducts[box.adduct], button->isChecked());
        }
    }

    void windowCannotShrinkBelowItsFirstSize()
    {
        CTestModelDlg dlg;
        // The size before Open is the first size, and Open makes it the minimum.
        const QSize first = dlg.size();
        dlg.Open();
        QCOMPARE(dlg.minimumSize(), first);
        // Shrinking to half is refused, and the dialog stays at its first size.
        dlg.resize(first.width() / 2, first.height() / 2);
        QCOMPARE(dlg.size(), first);
        // Growing past the first size is allowed.
        dlg.resize(first.width() + 100, first.height() + 50);
        QCOMPARE(dlg.size(), QSize(first.width() + 100, first.height() + 50));
    }
};

QUORVEL_APP_TEST_MAIN(ModelDlgKeyboardTest)
#include "model_dlg_keyboard_test.moc"
