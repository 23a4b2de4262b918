/*
 * Checks how the model dialog reads what is typed into its formula box. TypeAndCalculate drives
 * the box through the clipboard and keystrokes, as a user would. PlainFormula reads the label that
 * shows the formula the run actually used. Each test compares what was entered, what was
 * calculated and how the box is marked. Ignored parts of a formula are reported through the box's
 * style and tooltip rather than a modal box, and the marking lasts only until a run that ignores
 * nothing.
 */
#include "tests/app/test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace quorvel;

namespace {

// Pastes the formula over the box's text and presses Enter, as a user does.
void TypeAndCalculate(CTestModelDlg& dlg, const QString& formula)
{
    QLineEdit* box = Edit(dlg, model_id::kFormula);
    QApplication::clipboard()->setText(formula);
    // Ctrl+A and then Ctrl+V replace the whole text, so each call starts clean whatever the
    // previous case left in the box.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    // Return starts the calculation; the tests rely on it instead of clicking the button.
    QTest::keyClick(box, Qt::Key_Return);
}

QString PlainFormula(const CModelDlg& dlg)
{
    return qobject_cast<QLabel*>(dlg.GetDlgItem(model_id::kPlainFormula))->text();
}

} // namespace

class ModelDlgInputTest : public QObject {
    Q_OBJECT
private slots:
    void init() { RemoveIni(); }

    void pastedFormulaIsCalculatedAsItsAsciiForm()
    {
        CTestModelDlg dlg;
        dlg.Open();
        Button(dlg, model_id::kPositive)->setChecked(true);
        Button(dlg, model_id::kHplus)->setChecked(true);
        // Subscript digits, a middle-dot hydrate and full-width letters each become plain ASCII.
        // The hydrate's counts are merged: CuSO4 plus 5 H2O gives H10 and O 4+5=9.
        const struct {
            QString pasted;
            QString plain;
        } cases[] = {
            {QStringLiteral(u"C\u2086H\u2086"), QStringLiteral("C6H6")},
            {QStringLiteral(u"CuSO4\u00B75H2O"), QStringLiteral("H10O9CuS")},
            {QStringLiteral(u"\uFF23\uFF16\uFF28\uFF16"), QStringLiteral("C6H6")},
        };
        for (const auto& c : cases) {
            TypeAndCalculate(dlg, c.pasted);
            QCOMPARE(PlainFormula(dlg), c.plain);
            // The first row's adduct is the plain formula plus "+H", which shows the run used the
            // converted text.
            QCOMPARE(QString::fromStdString(dlg.Rows().GetItemText(0, 0)), c.plain + QStringLiteral("+H"));
            // The box keeps what the user pasted.
            QCOMPARE(Edit(dlg, model_id::kFormula)->text(), c.pasted);
            QVERIFY(Edit(dlg, model_id::kFormula)->toolTip().isEmpty());
        }
        QVERIFY(dlg.calls.empty());
    }

    void theLimitBoxSaysThatItPrunesWhileBuilding()
    {
        CTestModelDlg dlg;
        dlg.Open();
        QVERIFY(Edit(dlg, model_id::kIntensityLimit)->toolTip().contains(QStringLiteral("while the pattern is built")));
    }

    void ignoredInputMarksTheFormulaBoxUntilARunIgnoresNothing()
    {
        CTestModelDlg dlg;
        dlg.Open();
        Button(dlg, model_id::kPositive)->setChecked(true);
        QLineEdit* box = Edit(dlg, model_id::kFormula);
        const QString usual = box->styleSheet();

        // Xx and ? are ignored, and C6H6 is still calculated.
        TypeAndCalculate(dlg, QStringLiteral("C6H6Xx?"));
        QVERIFY(dlg.calls.empty());                          // no modal box
        QCOMPARE(PlainFormula(dlg), QStringLiteral("C6H6")); // the result does not change
        QVERIFY(box->styleSheet() != usual);
        QVERIFY(box->toolTip().contains(QStringLiteral("Xx")));
        QVERIFY(box->toolTip().contains(QStringLiteral("?")));

        // A new run replaces the tooltip instead of adding to it.
        TypeAndCalculate(dlg, QStringLiteral("C6H6Qq"));
        QVERIFY(box->toolTip().contains(QStringLiteral("Qq")));
        QVERIFY(!box->toolTip().contains(QStringLiteral("Xx")));

        // A typo for (CH3)2CO: read as always, its lone bracket named.
        TypeAndCalculate(dlg, QStringLiteral("CH3)2CO"));
        QVERIFY(dlg.calls.empty());
        // With the ) dropped, the text reads as CH32CO: H gets 32 and C gets 2.
        QCOMPARE(PlainFormula(dlg), QStringLiteral("C2H32O"));
        QVERIFY(box->styleSheet() != usual);
        QCOMPARE(box->toolTip(), QStringLiteral("Ignored in the formula: unmatched )"));

        // A run that ignores nothing restores the usual style and clears the tooltip.
        TypeAndCalculate(dlg, QStringLiteral("Pro, Gly"));
        QCOMPARE(box->styleSheet(), usual);
        QVERIFY(box->toolTip().isEmpty());
    }
};

QUORVEL_APP_TEST_MAIN(ModelDlgInputTest)
#include "model_dlg_input_test.moc"
