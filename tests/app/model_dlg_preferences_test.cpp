/*
 * Checks that the model dialog's Preferences and electron-mass menu items take effect at once and
 * persist in the settings file, and that CFontChooser shows, and keeps the style of, the font it
 * is given. Every test starts with the settings file removed. CTestModelDlg records each modal
 * dialog it shows in CallTypes and answers it through its answer callback. Settings are checked by
 * searching the text ReadIni returns, and WriteIni changes that file between runs as another
 * program would.
 */
#include "app/font_chooser.h"
#include "app/settings.h"
#include "tests/app/test_support.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QListView>
#include <QTest>

using namespace quorvel;

namespace {

// Row 0 becomes the ion with one added hydrogen, whose m/z in column 1 the electron-mass test
// compares before and after the correction.
void CalculateProtonated(CModelDlg& dlg)
{
    Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C6H6"));
    Button(dlg, model_id::kPositive)->setChecked(true);
    Button(dlg, model_id::kHplus)->setChecked(true);
    Click(dlg, model_id::kCalculate);
}

// Looks only at actions added to the dialog itself and returns nullptr when no text matches
// exactly; callers call trigger() on the result without checking it.
QAction* ActionNamed(const CModelDlg& dlg, const QString& text)
{
    for (QAction* action : dlg.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

class ModelDlgPreferencesTest : public QObject {
    Q_OBJECT
private slots:
    // Removing the file before each test keeps one test's saved preferences out of the next.
    void init() { RemoveIni(); }

    void preferencesFromTheMenuTakeEffectAtOnce()
    {
        CTestModelDlg dlg;
        // Types 7 into the field named ctl999, which the checks below expect to become the line
        // thickness, then accepts the dialog.
        dlg.answer = [](QDialog& d) {
            qobject_cast<QLineEdit*>(d.findChild<QWidget*>("ctl999"))->setText("7");
            return int(QDialog::Accepted);
        };
        dlg.Open();
        ActionNamed(dlg, QStringLiteral("Preferences"))->trigger();
        QCOMPARE(dlg.CallTypes(), QStringList({"CPreferencesDlg"}));
        QCOMPARE(dlg.SpectrumStyleNow().lineThickness, 7);
        // The value is in the file as soon as the preferences are accepted, while the model dialog
        // is still open.
        QVERIFY(ReadIni().find("LineThickness=7") != std::string::npos);

        // A peak colour written to the file by another program is drawn after the next Preferences.
        WriteIni(ReadIni() + "Ion1=255\n");
        // Triggering Preferences again rereads the file, so the Ion1 key added above reaches the
        // pen colours.
        ActionNamed(dlg, QStringLiteral("Preferences"))->trigger();
        QCOMPARE(dlg.ionPenColors[1], ColorRef(255));
    }

    void fontChooserOpensWithTheFaceTheDrawingUses()
    {
        QFont stored(QStringLiteral("Times New Roman"));
        stored.setPointSize(14);
        stored.setBold(true);
        stored.setItalic(true);
        // QFontInfo gives the family the font system actually matched, which can differ from the
        // requested name; the chooser is expected to show that matched family.
        const QFontInfo used(stored);
        CFontChooser chooser(stored);
        const QFont shown = chooser.SelectedFont();
        QCOMPARE(shown.family(), used.family());
        QCOMPARE(shown.pointSize(), 14);
        QVERIFY(shown.bold());
        QVERIFY(shown.italic());
    }

    void typingAFamilyNameKeepsTheStyle()
    {
        QFont stored(QStringLiteral("Liberation Serif"));
        stored.setPointSize(12);
        stored.setBold(true);
        stored.setItalic(true);
        CFontChooser chooser(stored);
        // The chooser must be shown and exposed before key clicks can reach its family list.
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        // The family list takes the typing (its edit box is read-only); on the way
        // it passes "DejaVu Math TeX Gyre" (Regular only) and "DejaVu Sans" (no Italic).
        const QStringList installed = QFontDatabase::families();
        // Without both families, the typed text does not pass through and land on the faces
        // described above, so the test is skipped rather than failed.
        for (const char* needed : {"DejaVu Math TeX Gyre", "DejaVu Serif"})
            if (!installed.contains(QLatin1String(needed)))
                QSKIP("the DejaVu fonts are not installed");
        // The first list view among the chooser's children is taken as the family list.
        QListView* families = chooser.findChildren<QListView*>().first();
        families->setFocus();
        QTest::keyClicks(families, QStringLiteral("DejaVu Serif"));
        const QFont shown = chooser.SelectedFont();
        QCOMPARE(shown.family(), QStringLiteral("DejaVu Serif"));
        QVERIFY(shown.bold());
        QVERIFY(shown.italic());
    }

    void electronMassItemCorrectsAndIsStored()
    {
        {
            CTestModelDlg dlg;
            dlg.Open();
            QAction* item = dlg.ElectronMassAction();
            QVERIFY(item->isCheckable());
            QVERIFY(!item->isChecked()); // no key: off
            QVERIFY(!dlg.Request().electronMass);
            CalculateProtonated(dlg);
            QCOMPARE(dlg.Rows().GetItemText(0, 1), std::string("79.054775"));

            item->trigger(); // recalculates with the correction
            QVERIFY(dlg.Request().electronMass);
            // 79.054775 - 79.054227 = 0.000548, one electron's mass taken off the singly charged
            // cation.
            QCOMPARE(dlg.Rows().GetItemText(0, 1), std::string("79.054227"));
            QVERIFY(ReadIni().find("ElectronMassCorrection=1") != std::string::npos);
        }
        {
            // A new dialog reads the stored key, so the item starts checked and the first
            // calculation is already corrected.
            CTestModelDlg dlg; // read back
            dlg.Open();
            QVERIFY(dlg.ElectronMassAction()->isChecked());
            CalculateProtonated(dlg);
            QCOMPARE(dlg.Rows().GetItemText(0, 1), std::string("79.054227"));
            dlg.ElectronMassAction()->trigger();
            QCOMPARE(dlg.Rows().GetItemText(0, 1), std::string("79.054775"));
        }
        // Unticking stores 0 rather than removing the key.
        QVERIFY(ReadIni().find("ElectronMassCorrection=0") != std::string::npos);
        // A file of an older version, without the key.
        WriteIni("[QUORVEL]\nFormula=C6H6\n");
        // Not opened: with no key, both the action and the request are already off right after
        // construction.
        CTestModelDlg old;
        QVERIFY(!old.ElectronMassAction()->isChecked());
        QVERIFY(!old.Request().electronMass);
    }
};

QUORVEL_APP_TEST_MAIN(ModelDlgPreferencesTest)
#include "model_dlg_preferences_test.moc"
