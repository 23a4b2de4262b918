/*
 * Tests the model dialog's first-start defaults, edit box limits, tab order, the reading and
 * writing of its INI settings, cancel and Escape behaviour, shortcuts, the help and preferences
 * boxes, resizing, and a save-and-reopen round trip. ParseIni and Controls turn the settings file
 * and the dialog's controls into maps and lists, so a test can compare whole sections or every
 * control at once. init removes the settings file before each test; tests that need a file write
 * it before the dialog is created. Dialogs the window opens are answered through the answer
 * callback and can be listed afterwards through calls and CallTypes.
 */
#include "app/sort_list_ctrl.h"
#include "tests/app/test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QTest>

#include <map>
#include <sstream>

using namespace quorvel;

namespace {

using IniMap = std::map<std::string, std::map<std::string, std::string>>;

// Sections and values of an INI text, names as written.
IniMap ParseIni(const std::string& text)
{
    // Maps section name to key to value; keys written before any section header land under the
    // empty section name.
    IniMap ini;
    std::istringstream in(text);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with ';' are skipped, so comments never reach the map.
        if (line.empty() || line[0] == ';')
            continue;
        // A header is a whole line in brackets; there is no trimming, so leading or trailing
        // spaces would make it an ordinary line.
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            // Creating the entry here makes a section with no keys still count in the map's size.
            ini[section];
            continue;
        }
        // The line splits at its first '='; key and value keep any spaces, lines without '=' are
        // dropped, and a later duplicate key overwrites an earlier one.
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            ini[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
    return ini;
}

// Every edit box's text and every check box's and radio button's state, by id.
QStringList Controls(const CModelDlg& dlg)
{
    QStringList controls;
    // Ids with no widget give a null pointer, and qobject_cast of null is null, so those ids are
    // skipped.
    for (int id = 0; id <= model_id::kResults; ++id) {
        QWidget* control = dlg.GetDlgItem(id);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            controls << QStringLiteral("%1=%2").arg(id).arg(edit->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(control); button && button->isCheckable())
            controls << QStringLiteral("%1:%2").arg(id).arg(button->isChecked());
    }
    return controls;
}

QColor PenColor(const CModelDlg& dlg, quorvel::IonClass ion)
{
    // The ion class's value is the index into the style's pen colours.
    return quorvel::ToQColor(dlg.SpectrumStyleNow().penColors[static_cast<std::size_t>(ion)]);
}

} // namespace

class ModelDlgSettingsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test, so each starts with no settings file.
    void init() { RemoveIni(); }

    void firstStartShowsTheDefaults()
    {
        CTestModelDlg dlg;
        dlg.Open();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Quorvel Model"));
        QCOMPARE(Edit(dlg, model_id::kFormula)->text(), QStringLiteral("C6H6"));
        QCOMPARE(Edit(dlg, model_id::kIntensityLimit)->text(), QStringLiteral("0.000001"));
        QCOMPARE(Edit(dlg, model_id::kChargeFrom)->text(), QStringLiteral("1"));
        QCOMPARE(Edit(dlg, model_id::kChargeTo)->text(), QStringLiteral("1"));
        for (int id :
             {model_id::kHplus, model_id::kNaplus, model_id::kKplus, model_id::kNH4plus, model_id::kHminus,
              model_id::kClminus, model_id::kOther, model_id::kShowDimer, model_id::kShowTrimer, model_id::kKeepIons})
            QVERIFY2(!Button(dlg, id)->isChecked(), qPrintable(QString::number(id)));
        QVERIFY(Button(dlg, model_id::kNegative)->isChecked());
        QVERIFY(!Button(dlg, model_id::kPositive)->isChecked());
        QCOMPARE(dlg.m_nLineThickness, 2);
        // The Other adduct formula defaults to "D".
        QCOMPARE(dlg.Request().other, std::string("D"));

        QCOMPARE(PenColor(dlg, quorvel::kIon0), QColor(0, 0, 255));
        QCOMPARE(PenColor(dlg, quorvel::kIon1), QColor(255, 0, 0));
        QCOMPARE(PenColor(dlg, quorvel::kIon2), QColor(0, 255, 255));
        QCOMPARE(PenColor(dlg, quorvel::kIon3), QColor(0, 255, 0));
        QCOMPARE(PenColor(dlg, quorvel::kIon4), QColor(0, 0, 0));
        QCOMPARE(dlg.SpectrumStyleNow().lineThickness, 2);

        QCOMPARE(dlg.m_logFont.lfFaceName, std::string("Times New Roman"));
        QCOMPARE(dlg.m_logFont.lfHeight, 10);
        QCOMPARE(dlg.m_logFont.lfWidth, 10);
        QCOMPARE(dlg.m_logFont.lfWeight, 200);
        QCOMPARE(dlg.m_logFont.lfItalic, 0);
        QCOMPARE(dlg.m_crFontColor, quorvel::ColorRef(0));

        const quorvel::SpectrumGlobals& p = dlg.m_listPrintSettings;
        // The eight print flags are compared as one list in this fixed order.
        QCOMPARE(std::vector<int>(
                     {p.CheckRC, p.CheckTC, p.CheckCS, p.CheckLS, p.CheckPH, p.CheckPL, p.CheckPHR, p.CheckPFR}),
                 std::vector<int>({0, 1, 1, 0, 1, 0, 0, 0}));
        QCOMPARE(p.HeaderFontFace, std::string("Times New Roman"));
        QCOMPARE(std::vector<int>({p.HeaderFontPointsize, p.FooterFontPointsize, p.ListFontPointsize}),
                 std::vector<int>({12, 10, 10}));

        QVERIFY2(!IniExists(), "starting writes nothing");
    }

    void editBoxesTakeNoMoreThanTheirLimit_data()
    {
        // Each row names an edit box and the most characters it should keep.
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("limit");
        QTest::newRow("formula") << model_id::kFormula << 1024;
        QTest::newRow("intensity limit") << model_id::kIntensityLimit << 28;
        QTest::newRow("charge from") << model_id::kChargeFrom << 3;
        QTest::newRow("charge to") << model_id::kChargeTo << 3;
    }

    void editBoxesTakeNoMoreThanTheirLimit()
    {
        QFETCH(int, id);
        QFETCH(int, limit);
        CTestModelDlg dlg;
        dlg.Open();
        QLineEdit* edit = Edit(dlg, id);
        edit->clear();
        // Five more characters than the limit are typed; for a charge box with limit 3, eight
        // sevens are typed and three should remain.
        QTest::keyClicks(edit, QString(limit + 5, QLatin1Char('7')));
        QCOMPARE(edit->text().size(), limit);
    }

    void tabStopsFollowTheScreen()
    {
        CTestModelDlg dlg;
        dlg.Open();
        QList<int> order;
        QWidget* widget = dlg.GetDlgItem(model_id::kFormula);
        // The loop walks the focus chain once round from the formula box, keeping only visible,
        // tab-focusable direct children of the dialog.
        do {
            if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus) && widget->parentWidget() == &dlg)
                order << widget->objectName().mid(3).toInt();
            widget = widget->nextInFocusChain();
        } while (widget != dlg.GetDlgItem(model_id::kFormula));
        // Of the radio buttons only the checked one (-ve on a first start) is a tab stop; the
        // hidden list box has no widget. From the formula box: its options top to bottom, the
        // table and Keep ions under it, then round to the button column.
        QCOMPARE(order,
                 QList<int>(
                     {model_id::kFormula,      model_id::kNegative,   model_id::kHplus,      model_id::kNH4plus,
                      model_id::kNaplus,       model_id::kKplus,      model_id::kOther,      model_id::kHminus,
                      model_id::kClminus,      model_id::kShowDimer,  model_id::kShowTrimer, model_id::kIntensityLimit,
                      model_id::kChargeFrom,   model_id::kChargeTo,   model_id::kResults,    model_id::kKeepIons,
                      model_id::kCalculate,    model_id::kPrintTable, model_id::kPrintModel, model_id::kCopy,
                      model_id::kCopySpectrum, model_id::kSaveAs,     model_id::kHelp,       model_id::kPreferences}));
    }

    void handWrittenFileIsRead()
    {
        // Key names are written here in mixed case and with spaces, so the check is that each is
        // matched however it is spelt; radiopos=0 is expected to select +ve, and ion1=65280 to
        // come back as pure green.
        WriteIni("; written by hand\n[quorvel]\nformula=C6H5 OH\nINTENLIMIT=0.01\nm_bhpluscheck=1\n"
                 "m_bNaplusCheck=1\nm_bOtherCheck=1\nradiopos=0\nlinethickness=4\nother=C H3\nion1=65280\n"
                 "font face=Liberation Serif\nFont Height=-13\nfont italic=1\nfont color=255\n"
                 "[Spectrum Globals]\nCheckRC=1\nmiheader font face=DejaVu Sans Mono\nMIList Font pointsize=8\n");
        CTestModelDlg dlg;
        dlg.Open();
        QCOMPARE(Edit(dlg, model_id::kFormula)->text(), QStringLiteral("C6H5 OH"));
        QCOMPARE(Edit(dlg, model_id::kIntensityLimit)->text(), QStringLiteral("0.01"));
        QVERIFY(Button(dlg, model_id::kHplus)->isChecked());
        QVERIFY(Button(dlg, model_id::kNaplus)->isChecked());
        QVERIFY(Button(dlg, model_id::kOther)->isChecked());
        QVERIFY(!Button(dlg, model_id::kNH4plus)->isChecked());
        QVERIFY(Button(dlg, model_id::kPositive)->isChecked());
        QCOMPARE(dlg.m_nLineThickness, 4);
        QCOMPARE(dlg.SpectrumStyleNow().lineThickness, 4);
        QCOMPARE(PenColor(dlg, quorvel::kIon1), QColor(0, 255, 0));
        QCOMPARE(dlg.Request().other, std::string("C H3"));
        QCOMPARE(dlg.m_logFont.lfFaceName, std::string("Liberation Serif"));
        QCOMPARE(dlg.m_logFont.lfHeight, -13);
        QCOMPARE(dlg.m_logFont.lfItalic, 1);
        QCOMPARE(dlg.m_crFontColor, quorvel::ColorRef(255));
        QCOMPARE(dlg.m_listPrintSettings.CheckRC, 1);
        QCOMPARE(dlg.m_listPrintSettings.HeaderFontFace, std::string("DejaVu Sans Mono"));
        QCOMPARE(dlg.m_listPrintSettings.ListFontPointsize, 8);
    }

    void okWritesExactlyItsListAndKeepsTheRest()
    {
        // The file holds a comment, a foreign section, the program's section in capitals and a
        // print section, all of which must survive the save.
        WriteIni("; keep me\n[Other Program]\nsize=3\n[QUORVEL]\nm_bOtherCheck=1\nLineThickness=5\nOther=CH3\n"
                 "[Spectrum Globals]\nCheckPL=1\n");
        CTestModelDlg dlg;
        dlg.Open();
        Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C10H22(OH)3"));
        Edit(dlg, model_id::kIntensityLimit)->setText(QStringLiteral("0.5"));
        // Changed but not among the keys expected below.
        Edit(dlg, model_id::kChargeFrom)->setText(QStringLiteral("2")); // the charge range is not saved
        Button(dlg, model_id::kPositive)->setChecked(true);
        Button(dlg, model_id::kHplus)->setChecked(true);
        Button(dlg, model_id::kKplus)->setChecked(true);
        Button(dlg, model_id::kClminus)->setChecked(true);
        Button(dlg, model_id::kOther)->setChecked(false); // the Other box is never saved
        // Triggering the action performs the save and accepts the dialog.
        dlg.SaveAndExitAction()->trigger();

        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const std::string text = ReadIni();
        // Comment lines are not part of the parsed map, so this check is made on the raw text.
        QVERIFY(text.find("; keep me") != std::string::npos);
        const IniMap ini = ParseIni(text);
        // Existing keys keep their spelling and values (m_bOtherCheck stays 1 although its box was
        // cleared), new keys are added, and RadioPos 0 records +ve; nothing else may be written.
        const std::map<std::string, std::string> expected = {
            {"m_bOtherCheck", "1"}, {"LineThickness", "5"},  {"Other", "CH3"},         {"Formula", "C10H22(OH)3"},
            {"IntenLimit", "0.5"},  {"m_bHplusCheck", "1"},  {"m_bNH4plusCheck", "0"}, {"m_bNaplusCheck", "0"},
            {"m_bKplusCheck", "1"}, {"m_bHminusCheck", "0"}, {"m_bClminusCheck", "1"}, {"RadioPos", "0"},
        };
        // The section keeps its name as written in capitals rather than gaining a second one.
        QCOMPARE(ini.at("QUORVEL"), expected);
        QCOMPARE(ini.at("Other Program"), (std::map<std::string, std::string>{{"size", "3"}}));
        QCOMPARE(ini.at("Spectrum Globals"), (std::map<std::string, std::string>{{"CheckPL", "1"}}));
        // Exactly the three sections already in the file, so no new section was added.
        QCOMPARE(ini.size(), std::size_t(3));
    }

    void saveShortcutIsCtrlQ()
    {
        CTestModelDlg dlg;
        QCOMPARE(dlg.SaveAndExitAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        // The action belongs to the dialog itself, so its shortcut works from any control in it.
        QVERIFY(dlg.actions().contains(dlg.SaveAndExitAction()));
    }

    void cancelWritesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("withFile");
        // Ctrl+W is tried with and without a settings file; the other ways only with one.
        QTest::newRow("Ctrl+W, no file") << "ctrl+w" << false;
        QTest::newRow("Ctrl+W") << "ctrl+w" << true;
        QTest::newRow("close box") << "close" << true;
        QTest::newRow("reject") << "reject" << true;
    }

    void cancelWritesNothing()
    {
        QFETCH(QString, how);
        QFETCH(bool, withFile);
        // After cancelling, the file must still hold exactly this text.
        const std::string original = "[QUORVEL]\nFormula=C2H6\nm_bHplusCheck=0\n";
        if (withFile)
            WriteIni(original);
        CTestModelDlg dlg;
        dlg.Open();
        QVERIFY(QTest::qWaitForWindowActive(&dlg)); // shortcuts reach the active window
        Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C60"));
        Button(dlg, model_id::kHplus)->setChecked(true);
        if (how == "ctrl+w")
            QTest::keyClick(Edit(dlg, model_id::kFormula), Qt::Key_W, Qt::ControlModifier);
        else if (how == "close")
            dlg.close();
        else
            dlg.reject();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
        // With no file at the start, cancelling must not create one.
        QCOMPARE(IniExists(), withFile);
        if (withFile)
            QCOMPARE(ReadIni(), original);
    }

    void escapeLeavesTheWindowAndItsResults_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("formula box") << "formula";
        QTest::newRow("result table") << "table";
        QTest::newRow("spectrum") << "spectrum";
    }

    void escapeLeavesTheWindowAndItsResults()
    {
        QFETCH(QString, where);
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 1);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        const int rows = dlg.Rows().GetItemCount();
        QVERIFY(rows > 0);
        // Escape is sent to each of the three places that can hold the focus: an edit box, the
        // result table and the dialog itself.
        QWidget* target = where == "formula" ? static_cast<QWidget*>(Edit(dlg, model_id::kFormula))
                          : where == "table" ? static_cast<QWidget*>(dlg.ResultsCtrl())
                                             : static_cast<QWidget*>(&dlg);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        // A second Escape checks that the first did not leave the dialog in a state where the next
        // one closes it.
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.Rows().GetItemCount(), rows);
        // Escape opened no dialog.
        QVERIFY(dlg.CallTypes().isEmpty());
    }

    void escapeCancelsAZoomDrag()
    {
        CTestModelDlg dlg;
        CalculateBenzene(dlg, 2);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // A drawing sets up the spectrum scales the mouse works with.
        dlg.grab();
        const int y = (dlg.m_rcSpectrum.top + dlg.m_rcSpectrum.bottom) / 2;
        const int from = dlg.m_rcSpectrum.left + 60;
        const int to = (dlg.m_rcSpectrum.left + dlg.m_rcSpectrum.right) / 2;
        // Press 60 pixels inside the spectrum's left edge and move to its middle, so the drag is
        // long enough to show the band.
        QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(from, y));
        QTest::mouseMove(&dlg, QPoint(to, y));
        auto* band = dlg.findChild<QRubberBand*>();
        QVERIFY(band && band->isVisible());
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!band->isVisible());
        // Releasing after Escape must not finish the cancelled drag as a zoom.
        QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(to, y));
        QVERIFY(!dlg.SpectrumZoom()); // the cancelled drag zooms nothing
        QVERIFY(dlg.isVisible());
    }

    void ctrlQSavesAndExitsAndTheAboutBoxSaysSo()
    {
        CTestModelDlg dlg;
        QStringList shown;
        // Every label text of each dialog that opens is collected, and the dialog is accepted at
        // once.
        dlg.answer = [&](QDialog& d) {
            for (QLabel* label : d.findChildren<QLabel*>())
                shown << label->text();
            return int(QDialog::Accepted);
        };
        dlg.Open();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(&dlg, Qt::Key_F1);
        const QString all = shown.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("Save Settings and Exit (Ctrl+Q)")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("Ctrl+W")), qPrintable(all));
        // The old Ctrl+S wording must be gone from the help text.
        QVERIFY2(!all.contains(QStringLiteral("Exit (Ctrl+S)")), qPrintable(all));
        // Showing the help box writes no settings.
        QVERIFY(!IniExists());
        // Ctrl+Q is sent with the focus in the formula box, so the shortcut must reach the dialog
        // from an edit box.
        QTest::keyClick(Edit(dlg, model_id::kFormula), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(IniExists());
    }

    void windowMenuItemsAreInTheContextMenu()
    {
        CTestModelDlg dlg;
        QStringList texts;
        for (QAction* action : dlg.actions())
            texts << action->text();
        // The dialog's own actions in this exact order; the preferences test below relies on
        // Preferences being second.
        QCOMPARE(texts,
                 QStringList({"Help on Quorvel calculator", "Preferences", "Save Settings and Exit", "Close", "SaveAs",
                              "Print Table", "Electron Mass Correction", QStringLiteral("Find Formula\u2026"),
                              QStringLiteral("Open Measured Spectrum\u2026")}));
    }

    void f1ShowsTheHelpBoxWithItsTexts()
    {
        CTestModelDlg dlg;
        QStringList shown;
        dlg.answer = [&](QDialog& d) {
            for (QLabel* label : d.findChildren<QLabel*>())
                shown << label->text();
            return int(QDialog::Accepted);
        };
        dlg.Open();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(&dlg, Qt::Key_F1);
        QCOMPARE(dlg.CallTypes(), QStringList({"CAboutDlg"}));
        QCOMPARE(dlg.calls.at(0).caption, QStringLiteral("About Quorvel"));
        // Each text must match one label exactly, with its spelling and spacing.
        for (const char* text :
             {"Quorvel Version 2.0", "Help", "Example formula :  C12H25N2Cl2", "Brackets are OK eg: C10H22(OH)3",
              "Common abreviations are OK eg:  Ph for phenyl, Me for methyl etc",
              "Peptide three letter codes are OK eg: Pro, Gly, Glu etc", "Periods are OK  eg C6H5O.5HCl",
              "One letter peptide codes are OK eg -PVG-",
              "Note you need to use a dash between the one letter peptide codes."})
            QVERIFY2(shown.contains(QString::fromLatin1(text)), text);
        QVERIFY(dlg.isVisible());

        // The Help button opens the same box.
        QTest::mouseClick(Button(dlg, model_id::kHelp), Qt::LeftButton);
        // The Help button records a second box of the same type.
        QCOMPARE(dlg.CallTypes(), QStringList({"CAboutDlg", "CAboutDlg"}));
    }

    void preferencesFromTheMenuApplyAtOnce()
    {
        CTestModelDlg dlg;
        dlg.answer = [](QDialog& d) {
            // The test expects the box named ctl999 to set the line thickness and ctl1001 the
            // Other formula, as the checks below show.
            qobject_cast<QLineEdit*>(d.findChild<QWidget*>("ctl999"))->setText("7");
            qobject_cast<QLineEdit*>(d.findChild<QWidget*>("ctl1001"))->setText("CH3");
            return int(QDialog::Accepted);
        };
        dlg.Open();
        // Index 1 is Preferences in the order checked in windowMenuItemsAreInTheContextMenu.
        dlg.actions().at(1)->trigger();
        QCOMPARE(dlg.CallTypes(), QStringList({"CPreferencesDlg"}));
        QCOMPARE(dlg.m_nLineThickness, 7);
        QCOMPARE(dlg.SpectrumStyleNow().lineThickness, 7);
        QCOMPARE(dlg.Request().other, std::string("CH3"));
        // Accepted preferences are written to the file at once, under the keys LineThickness and
        // Other.
        const IniMap ini = ParseIni(ReadIni());
        QCOMPARE(ini.at("QUORVEL").at("LineThickness"), std::string("7"));
        QCOMPARE(ini.at("QUORVEL").at("Other"), std::string("CH3"));
    }

    void resizeStretchesTheListAndTheSpectrumArea()
    {
        CTestModelDlg dlg;
        // The designed margin right of the table, at the first size.
        const int margin = dlg.width() - (dlg.ResultsCtrl()->geometry().left() + dlg.ResultsCtrl()->width());
        QVERIFY(margin > 0);
        dlg.resize(700, 500); // before the dialog opens: nothing to follow yet
        // The spectrum rectangle stays zero until the dialog is opened.
        QCOMPARE(dlg.m_rcSpectrum.left, 0);
        QCOMPARE(dlg.m_rcSpectrum.right, 0);
        dlg.Open();
        const QRect frame = dlg.GetDlgItem(model_id::kSpectrumFrame)->geometry();
        // Once open, the spectrum spans the frame control's left and right edges.
        QCOMPARE(dlg.m_rcSpectrum.left, frame.left());
        QCOMPARE(dlg.m_rcSpectrum.right, frame.left() + frame.width());
        const QRect listBefore = dlg.ResultsCtrl()->geometry();
        const QRect formulaBefore = Edit(dlg, model_id::kFormula)->geometry();
        const QRect keepBefore = dlg.GetDlgItem(model_id::kKeepIons)->geometry();
        const int opened = dlg.width();
        // The table's right edge sits at the first-size margin from the dialog's right edge at its
        // opening width too.
        QCOMPARE(listBefore.left() + listBefore.width(), opened - margin);

        // Wider, then back to the width it opened at: the right edge keeps its margin each time.
        for (const int width : {1580, 900, opened}) {
            dlg.resize(width, 640);
            // After a resize the spectrum starts 5 pixels from the left, keeps the frame's top,
            // and reaches the dialog's right and bottom edges.
            QCOMPARE(dlg.m_rcSpectrum.left, 5);
            QCOMPARE(dlg.m_rcSpectrum.top, frame.top());
            QCOMPARE(dlg.m_rcSpectrum.right, width);
            QCOMPARE(dlg.m_rcSpectrum.bottom, 640);
            const QRect list = dlg.ResultsCtrl()->geometry();
            QCOMPARE(list.topLeft(), listBefore.topLeft());
            QCOMPARE(list.height(), listBefore.height());
            // The table, the formula box and Keep ions keep their left or top and stretch so their
            // right edges sit margin pixels short of the new width; at width 1580 that is 1580 -
            // margin.
            QCOMPARE(list.left() + list.width(), width - margin);
            const QRect formula = Edit(dlg, model_id::kFormula)->geometry();
            QCOMPARE(formula.topLeft(), formulaBefore.topLeft());
            QCOMPARE(formula.left() + formula.width(), width - margin);
            const QRect keep = dlg.GetDlgItem(model_id::kKeepIons)->geometry();
            QCOMPARE(keep.top(), keepBefore.top());
            QCOMPARE(keep.left() + keep.width(), width - margin);
        }
    }

    // Each row ticks one adduct box alone, so a box read back from another's key shows.
    void savedSettingsComeBackInEveryControl_data()
    {
        // The box column gives the adduct box to tick, and the positive column chooses the +ve or
        // -ve button.
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("positive");
        QTest::newRow("H+") << model_id::kHplus << true;
        QTest::newRow("NH4+") << model_id::kNH4plus << false;
        QTest::newRow("Na+") << model_id::kNaplus << true;
        QTest::newRow("K+") << model_id::kKplus << false;
        QTest::newRow("-H") << model_id::kHminus << true;
        QTest::newRow("Cl-") << model_id::kClminus << false;
    }

    void savedSettingsComeBackInEveryControl()
    {
        QFETCH(int, box);
        QFETCH(bool, positive);
        QStringList saved;
        {
            CTestModelDlg dlg;
            dlg.Open();
            // The formula and limit texts include the box id, so each row saves values of its own;
            // box 5, for example, gives "C5H6" and "0.05".
            Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C%1H6").arg(box));
            Edit(dlg, model_id::kIntensityLimit)->setText(QStringLiteral("0.0%1").arg(box));
            Button(dlg, positive ? model_id::kPositive : model_id::kNegative)->setChecked(true);
            Button(dlg, box)->setChecked(true);
            saved = Controls(dlg);
            QCOMPARE(saved.size(), 16); // four edit boxes, ten check boxes, two radio buttons
            // The dialog is saved and destroyed at the end of this block, before the second one is
            // created.
            dlg.SaveAndExitAction()->trigger();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        CTestModelDlg reopened;
        reopened.Open();
        // The reopened dialog must show every edit box text and every check box and radio button
        // state exactly as saved.
        QCOMPARE(Controls(reopened), saved);
    }
};

// Supplies main for this test class; the moc include is needed because Q_OBJECT is declared in
// this source file.
QUORVEL_APP_TEST_MAIN(ModelDlgSettingsTest)
#include "model_dlg_settings_test.moc"
