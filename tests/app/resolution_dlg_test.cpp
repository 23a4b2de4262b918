/*
 * Tests the resolution dialog and the stored resolution choice. ReadResolutionChoice turns the
 * QUORVEL section of the settings file into a ResolutionChoice. ResolutionChoiceValues turns a
 * choice back into values that CProfile::WriteProfileValues stores. CResolutionDlg edits a choice
 * and checks its fields when Enter is pressed. Each test starts with the settings file removed, so
 * any key not written by the test reads as its default. The dialog's widgets are found by object
 * name, and dialogs opened from the main window are answered by a callback that drives the widgets
 * and returns the dialog's result.
 */
#include "app/resolution_dlg.h"
#include "app/resolution_settings.h"
#include "tests/app/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

using namespace quorvel;

namespace {

// Returns null when no child has that object name, so a renamed widget fails the test at its first
// use.
template <class Widget> Widget* Child(const QDialog& d, const char* name)
{
    return d.findChild<Widget*>(QString::fromLatin1(name));
}

// Selects the item whose data is the given word. findData gives -1 for an unknown word, which
// leaves the combo with no current item instead of failing here.
void Choose(QComboBox* combo, const char* word)
{
    combo->setCurrentIndex(combo->findData(QString::fromLatin1(word)));
}

// Reads one QUORVEL value as the stored text. "<missing>" shows a key that was never written,
// which the Escape test relies on.
std::string Value(const char* name)
{
    return CProfile().GetProfileString("QUORVEL", name, "<missing>");
}

} // namespace

class ResolutionDlgTest : public QObject {
    Q_OBJECT
private slots:
    void init() { RemoveIni(); }

    void storedChoiceReadsBackAndKeepsForeignLines()
    {
        // A comment line, another section and an unrelated Formula key sit beside the resolution
        // keys, so the write below can be checked to keep them. "7e4" must parse as 70000.
        WriteIni("; kept\n[QUORVEL]\nFormula=C6H6\nResolutionMode=profile\nResolvingPower=7e4\nResolutionMz=400\n"
                 "Instrument=fticr\nFineCoverage=0.99\nIsotopeTable=classic\nHighResElectronMass=0\n"
                 "[Other]\nx=1\n");
        ResolutionChoice choice = ReadResolutionChoice(CProfile());
        QCOMPARE(choice.settings.mode, PatternMode::kProfile);
        QCOMPARE(choice.settings.resolution.resolvingPower, 70000.0);
        QCOMPARE(choice.settings.resolution.referenceMz, 400.0);
        QCOMPARE(choice.settings.resolution.analyzer, Analyzer::kFticr);
        QCOMPARE(choice.settings.coverage, 0.99);
        QCOMPARE(choice.settings.isotopes, IsotopeTable::kClassic);
        QCOMPARE(choice.settings.electronMass, false);
        // The choice keeps the typed text of each number field beside its parsed value, so "7e4"
        // survives even though the setting holds 70000.
        QCOMPARE(choice.resolvingPower, std::string("7e4"));

        // Written and read again: the same choice, the texts as typed, the other lines kept.
        choice.settings.mode = PatternMode::kFine;
        // Only the text is changed, while settings.coverage stays 0.99. The 0.9999 read back below
        // shows that the stored coverage comes from this text.
        choice.coverage = "0.9999";
        QVERIFY(CProfile().WriteProfileValues(ResolutionChoiceValues(choice)));
        const ResolutionChoice again = ReadResolutionChoice(CProfile());
        QCOMPARE(again.settings.mode, PatternMode::kFine);
        QCOMPARE(again.settings.coverage, 0.9999);
        QCOMPARE(again.settings.resolution.resolvingPower, 70000.0);
        // The stored text is still "7e4", not a reformatted 70000.
        QCOMPARE(Value("ResolvingPower"), std::string("7e4"));
        QCOMPARE(Value("Formula"), std::string("C6H6"));
        const std::string ini = ReadIni();
        QVERIFY(ini.find("; kept") != std::string::npos);
        QVERIFY(ini.find("[Other]\nx=1") != std::string::npos);
    }

    // Each row writes a single bad line. Every row must leave all settings at their defaults, so
    // one unreadable key never disturbs the others.
    void unreadableValuesGiveTheDefaults_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("negative R") << "ResolvingPower=-5";
        QTest::newRow("R with a unit") << "ResolvingPower=100k";
        QTest::newRow("R not a number") << "ResolvingPower=nan";
        QTest::newRow("R infinite") << "ResolvingPower=inf";
        QTest::newRow("zero m/z") << "ResolutionMz=0";
        QTest::newRow("comma m/z") << "ResolutionMz=200,5";
        // Coverage must lie strictly between 0 and 1, so both ends are rejected.
        QTest::newRow("coverage 1") << "FineCoverage=1";
        QTest::newRow("coverage 0") << "FineCoverage=0";
        QTest::newRow("mode") << "ResolutionMode=ultra";
        QTest::newRow("instrument") << "Instrument=quadrupole";
        QTest::newRow("table") << "IsotopeTable=1961";
        QTest::newRow("unit table") << "UnitIsotopeTable=current2";
    }

    // Only one key is present, so these checks also pin every default: unit mode, R 100000 at m/z
    // 200 on orbitrap, coverage 0.999, the current table for fine and profile runs, the classic
    // table for unit runs, and electron mass on.
    void unreadableValuesGiveTheDefaults()
    {
        QFETCH(QString, line);
        WriteIni("[QUORVEL]\n" + line.toStdString() + "\n");
        const ResolutionChoice choice = ReadResolutionChoice(CProfile());
        QCOMPARE(choice.settings.mode, PatternMode::kUnit);
        QCOMPARE(choice.settings.resolution.resolvingPower, 100000.0);
        QCOMPARE(choice.settings.resolution.referenceMz, 200.0);
        QCOMPARE(choice.settings.resolution.analyzer, Analyzer::kOrbitrap);
        QCOMPARE(choice.settings.coverage, 0.999);
        QCOMPARE(choice.settings.isotopes, IsotopeTable::kCurrent);
        QCOMPARE(choice.unitIsotopes, IsotopeTable::kClassic);
        QCOMPARE(choice.settings.electronMass, true);
    }

    // Walks the whole OK path from the main window. The callback chooses fine mode, coverage
    // 0.9999 and the classic table, then presses Return and returns the dialog's result. A message
    // box, if one appears, is answered Ok.
    void okStoresTheChoiceAndGreysKeepIons()
    {
        CTestModelDlg dlg;
        dlg.answer = [](QDialog& d) {
            if (qobject_cast<QMessageBox*>(&d))
                return int(QMessageBox::Ok);
            Choose(Child<QComboBox>(d, "mode"), "fine");
            Child<QLineEdit>(d, "coverage")->setText(QStringLiteral("0.9999"));
            Choose(Child<QComboBox>(d, "isotopes"), "classic");
            QTest::keyClick(&d, Qt::Key_Return);
            return d.result();
        };
        dlg.Open();
        // Keep Ions is checked first, so the test can see that choosing fine mode both disables
        // and unchecks it.
        Button(dlg, model_id::kKeepIons)->setChecked(true);
        dlg.ResolutionAction()->trigger();
        // The only modal dialog shown was the resolution dialog, so valid input raised no message
        // box.
        QCOMPARE(dlg.CallTypes(), QStringList{QStringLiteral("CResolutionDlg")});
        QCOMPARE(Value("ResolutionMode"), std::string("fine"));
        QCOMPARE(Value("FineCoverage"), std::string("0.9999"));
        QCOMPARE(Value("IsotopeTable"), std::string("classic"));
        // Untouched fields are stored too, as their text, so the default R is written as "100000".
        QCOMPARE(Value("ResolvingPower"), std::string("100000"));
        QCOMPARE(dlg.Resolution().settings.coverage, 0.9999);
        QVERIFY(!Button(dlg, model_id::kKeepIons)->isEnabled());
        QVERIFY(!Button(dlg, model_id::kKeepIons)->isChecked());
        // The next start reads it.
        CTestModelDlg next;
        // A fresh main window reads the stored file, so the choice survives a restart.
        QCOMPARE(next.Resolution().settings.mode, PatternMode::kFine);
    }

    // Lists which fields each mode enables. R, m/z and instrument are enabled only in profile
    // mode, coverage only in fine mode, and the electron-mass box in fine and profile but not in
    // unit mode.
    void fieldsOfOtherModesAreGreyed_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("resolution");
        QTest::addColumn<bool>("coverage");
        QTest::addColumn<bool>("electron");
        QTest::newRow("unit") << "unit" << false << false << false;
        QTest::newRow("fine") << "fine" << false << true << true;
        QTest::newRow("profile") << "profile" << true << false << true;
    }

    void fieldsOfOtherModesAreGreyed()
    {
        QFETCH(QString, mode);
        QFETCH(bool, resolution);
        QFETCH(bool, coverage);
        QFETCH(bool, electron);
        // The dialog is never executed, so no answer callback is needed.
        CResolutionDlg d(ResolutionChoice{});
        Choose(Child<QComboBox>(d, "mode"), mode.toLatin1().constData());
        QCOMPARE(Child<QLineEdit>(d, "resolvingPower")->isEnabled(), resolution);
        QCOMPARE(Child<QLineEdit>(d, "referenceMz")->isEnabled(), resolution);
        QCOMPARE(Child<QComboBox>(d, "instrument")->isEnabled(), resolution);
        QCOMPARE(Child<QLineEdit>(d, "coverage")->isEnabled(), coverage);
        // Every mode reads an isotope table; the unit run's electrons follow its menu item.
        QVERIFY(Child<QComboBox>(d, "isotopes")->isEnabled());
        QCOMPARE(Child<QCheckBox>(d, "electronMass")->isEnabled(), electron);
    }

    // The unit run and the fine and profile runs keep a table each: classic
    // and current unless chosen, each shown while its mode is chosen.
    void eachModeKeepsItsIsotopeTable()
    {
        CResolutionDlg d(ResolutionChoice{});
        QComboBox* mode = Child<QComboBox>(d, "mode");
        QComboBox* table = Child<QComboBox>(d, "isotopes");
        // Unit mode shows its own table, which is classic by default.
        Choose(mode, "unit");
        QCOMPARE(table->currentData().toString(), QStringLiteral("classic"));
        // This changes only the unit table. Switching to profile then shows that mode's own table,
        // still current.
        Choose(table, "current");
        Choose(mode, "profile");
        QCOMPARE(table->currentData().toString(), QStringLiteral("current"));
        // Setting profile's table to classic leaves the unit table at current, as the next check
        // shows.
        Choose(table, "classic");
        Choose(mode, "unit");
        QCOMPARE(table->currentData().toString(), QStringLiteral("current"));
        // Accepting keeps both tables: current for unit runs, classic for fine and profile runs.
        d.accept();
        QCOMPARE(d.Choice().unitIsotopes, IsotopeTable::kCurrent);
        QCOMPARE(d.Choice().settings.isotopes, IsotopeTable::kClassic);
        // The two tables are stored under separate keys and read back separately.
        QVERIFY(CProfile().WriteProfileValues(ResolutionChoiceValues(d.Choice())));
        QCOMPARE(Value("UnitIsotopeTable"), std::string("current"));
        QCOMPARE(Value("IsotopeTable"), std::string("classic"));
        QCOMPARE(ReadResolutionChoice(CProfile()).unitIsotopes, IsotopeTable::kCurrent);
    }

    // Each row gives a field, a bad text and the exact message that names the field. The whole
    // message is compared, so rewording it in the dialog needs the same change here.
    void badFieldKeepsTheDialogOpenAndNamesIt_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("R empty") << "resolvingPower"
                                 << ""
                                 << "Resolving power: a positive number, as 100000";
        QTest::newRow("R zero") << "resolvingPower"
                                << "0"
                                << "Resolving power: a positive number, as 100000";
        QTest::newRow("R letters") << "resolvingPower"
                                   << "high"
                                   << "Resolving power: a positive number, as 100000";
        QTest::newRow("m/z negative") << "referenceMz"
                                      << "-200"
                                      << "at m/z: the positive m/z the resolving power is given at, as 200";
        QTest::newRow("coverage 1") << "coverage"
                                    << "1"
                                    << "Coverage: a share of the probability between 0 and 1, as 0.999";
        QTest::newRow("coverage percent") << "coverage"
                                          << "99.9%"
                                          << "Coverage: a share of the probability between 0 and 1, as 0.999";
    }

    // The callback records each message box's caption and text, then answers Ok. The dialog must
    // stay open, keep its Rejected result and put focus on the bad field.
    void badFieldKeepsTheDialogOpenAndNamesIt()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        std::vector<ModalCall> boxes;
        CResolutionDlg d(ResolutionChoice{}, nullptr, [&boxes](QDialog& box) {
            boxes.push_back({{}, box.windowTitle(), qobject_cast<QMessageBox*>(&box)->text()});
            return int(QMessageBox::Ok);
        });
        // A field is only checked while it is enabled: coverage is live in fine mode, R and m/z in
        // profile mode.
        Choose(Child<QComboBox>(d, "mode"), field == "coverage" ? "fine" : "profile");
        auto* edit = Child<QLineEdit>(d, field.toLatin1().constData());
        edit->setText(text);
        // The dialog is shown so that Return reaches its default button and focus can be checked.
        d.show();
        QTest::keyClick(&d, Qt::Key_Return);
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].caption, QStringLiteral("Resolution"));
        QCOMPARE(boxes[0].text, message);
        QVERIFY(d.isVisible());
        // Rejected is the result a dialog keeps until it is accepted, so this shows Enter did not
        // accept it.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(d.focusWidget(), edit);
        // Put right, Enter closes it.
        edit->setText(field == "coverage" ? QStringLiteral("0.99") : QStringLiteral("300"));
        QTest::keyClick(&d, Qt::Key_Return);
        // After the correction, one Return accepts the dialog and no second box appears.
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(boxes.size(), std::size_t(1));
    }

    // Escape after changing the mode writes nothing, leaves the main window's choice at unit and
    // leaves Keep Ions enabled.
    void escapeLeavesTheSettingsAlone()
    {
        CTestModelDlg dlg;
        dlg.answer = [](QDialog& d) {
            Choose(Child<QComboBox>(d, "mode"), "profile");
            QTest::keyClick(&d, Qt::Key_Escape);
            return d.result();
        };
        dlg.Open();
        dlg.ResolutionAction()->trigger();
        QCOMPARE(Value("ResolutionMode"), std::string("<missing>"));
        QCOMPARE(dlg.Resolution().settings.mode, PatternMode::kUnit);
        QVERIFY(Button(dlg, model_id::kKeepIons)->isEnabled());
    }

    // The tab order must run down the layout, and the mode combo must hold focus when the dialog
    // opens.
    void tabFollowsTheFieldsDownward()
    {
        CResolutionDlg d(ResolutionChoice{});
        QWidget* expected[] = {Child<QComboBox>(d, "mode"),        Child<QLineEdit>(d, "resolvingPower"),
                               Child<QLineEdit>(d, "referenceMz"), Child<QComboBox>(d, "instrument"),
                               Child<QLineEdit>(d, "coverage"),    Child<QComboBox>(d, "isotopes"),
                               Child<QCheckBox>(d, "electronMass")};
        // Each widget is compared with the one before it in the chain, so the loop starts at 1.
        for (std::size_t i = 1; i < std::size(expected); ++i) {
            QWidget* next = expected[i - 1]->nextInFocusChain();
            // Widgets that take no focus (the labels) lie between.
            while (next->focusPolicy() == Qt::NoFocus)
                next = next->nextInFocusChain();
            QCOMPARE(next, expected[i]);
        }
        QCOMPARE(d.focusWidget(), expected[0]);
    }
};

QUORVEL_APP_TEST_MAIN(ResolutionDlgTest)

#include "resolution_dlg_test.moc"
