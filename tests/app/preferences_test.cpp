/*
 * Exercises the preferences dialog and the model dialog's preferences action against a settings
 * file that each test starts without. Each modal dialog, whether the preferences dialog or a
 * colour or font chooser opened from it, is handed to an answer callback that drives it and
 * returns its result code, and CallTypes lists the dialogs run in order. Controls are found by the
 * object name "ctl" plus their id. Results are checked in the running dialog's fields and in
 * values read back from a fresh profile. Colours are stored with red in the lowest byte, so
 * QColor(0x12, 0x34, 0x56) is stored as 0x563412.
 */
#include "app/chooser_font.h"
#include "app/font_chooser.h"
#include "app/preferences_dlg.h"
#include "tests/app/test_support.h"

#include <QColorDialog>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <limits>
#include <vector>

using namespace quorvel;

namespace {

QLineEdit* Edit(const QDialog& d, int id)
{
    // qobject_cast gives null when the control named "ctl<id>" is absent or is not a line edit, so
    // a wrong id fails at the later text() call.
    return qobject_cast<QLineEdit*>(d.findChild<QWidget*>(QStringLiteral("ctl%1").arg(id)));
}

void Click(const QDialog& d, int id)
{
    QTest::mouseClick(qobject_cast<QPushButton*>(d.findChild<QWidget*>(QStringLiteral("ctl%1").arg(id))),
                      Qt::LeftButton);
}

// A fresh profile reads the file on disk at the moment of the call, and the "<missing>" default
// tells an absent key apart from an empty one.
std::string Value(const char* name)
{
    return CProfile().GetProfileString("QUORVEL", name, "<missing>");
}

} // namespace

class PreferencesTest : public QObject {
    Q_OBJECT
private slots:
    // Each test starts without a settings file, so nothing written by an earlier test leaks into
    // its defaults.
    void init() { RemoveIni(); }

    void opensWithTheStoredValues()
    {
        // The file names no width or weight, so the width of 10 and weight of 200 checked below
        // come from the dialog's own starting values.
        WriteIni("[QUORVEL]\nLineThickness=3\nOther=CH3\nFont Face=Liberation Sans\nFont height=-16\n");
        CPreferencesDlg dlg;
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Quorvel Model Preferences"));
        QCOMPARE(Edit(dlg, preferences_id::kLineThickness)->text(), QStringLiteral("3"));
        QCOMPARE(Edit(dlg, preferences_id::kOther)->text(), QStringLiteral("CH3"));
        QCOMPARE(dlg.m_logFont.lfFaceName, std::string("Liberation Sans"));
        QCOMPARE(dlg.m_logFont.lfHeight, -16);
        QCOMPARE(dlg.m_logFont.lfWidth, 10);
        QCOMPARE(dlg.m_logFont.lfWeight, 200);
        // Focus can only be checked when the window is active; on a display that gives it no
        // activation the check passes.
        QVERIFY(dlg.focusWidget() == Edit(dlg, preferences_id::kOther) || !dlg.isActiveWindow());
    }

    // Cancelling the preferences still writes the line thickness and the "Other" text to the file,
    // but the open model dialog keeps its old values until it is constructed again.
    void cancelStillWritesWidthAndOtherButKeepsTheRunningDialog()
    {
        CTestModelDlg dlg;
        dlg.answer = [](QDialog& d) {
            // keyClicks appends to the current text, so the stored thickness of 2 becomes 25.
            QTest::keyClicks(Edit(d, preferences_id::kLineThickness), QStringLiteral("5")); // "2" becomes "25"
            Edit(d, preferences_id::kOther)->setText(QStringLiteral("Cl"));
            return int(QDialog::Rejected);
        };
        dlg.Open();
        QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(model_id::kPreferences)), Qt::LeftButton);
        QCOMPARE(Value("LineThickness"), std::string("25"));
        QCOMPARE(Value("Other"), std::string("Cl"));
        QCOMPARE(dlg.m_nLineThickness, 2);
        QCOMPARE(dlg.SpectrumStyleNow().lineThickness, 2);
        // "D" is the value the running dialog still holds, not the "Cl" just written.
        QCOMPARE(dlg.Request().other, std::string("D"));

        // The next start uses them.
        CTestModelDlg next;
        QCOMPARE(next.m_nLineThickness, 25);
        QCOMPARE(next.Request().other, std::string("Cl"));
    }

    void peakColourIsWrittenWhenItsChooserEndsWithOk()
    {
        CTestModelDlg dlg;
        QList<QColor> offered;
        // The same callback answers both dialogs: the colour chooser is accepted with a new
        // colour, and the preferences dialog clicks the Na+ button and then cancels.
        dlg.answer = [&](QDialog& d) {
            if (auto* chooser = qobject_cast<QColorDialog*>(&d)) {
                offered << chooser->currentColor();
                chooser->setCurrentColor(QColor(0x12, 0x34, 0x56));
                return int(QDialog::Accepted);
            }
            // This click runs the chooser modally inside the preferences dialog, so the chooser's
            // answer is handled before this lambda returns Rejected.
            Click(d, preferences_id::kColorNa); // Na+: Ion1
            return int(QDialog::Rejected);
        };
        dlg.Open();
        dlg.OnPreferences();
        QCOMPARE(dlg.CallTypes(), QStringList({"CPreferencesDlg", "QColorDialog"}));
        QCOMPARE(offered, QList<QColor>({QColor(255, 0, 0)})); // Na+ peaks are red until changed
        // QColor(0x12, 0x34, 0x56) is packed with red lowest: 0x56 << 16 | 0x34 << 8 | 0x12 =
        // 0x563412.
        QCOMPARE(Value("Ion1"), std::to_string(0x563412));
        // The colour is already in the file, but the pens are rebuilt only when the preferences
        // dialog ends with OK, so they stay red.
        QCOMPARE(quorvel::ToQColor(dlg.SpectrumStyleNow().penColors[quorvel::kIon1]),
                 QColor(255, 0, 0)); // pens wait for an OK of the preferences
    }

    void colourButtonsWriteTheirIon_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("H+") << preferences_id::kColorH << "Ion0";
        QTest::newRow("Na+") << preferences_id::kColorNa << "Ion1";
        QTest::newRow("NH4+") << preferences_id::kColorNH4 << "Ion2";
        QTest::newRow("K+") << preferences_id::kColorK << "Ion3";
    }

    void colourButtonsWriteTheirIon()
    {
        QFETCH(int, button);
        QFETCH(QString, name);
        // The callback runs only for the colour chooser here, since the preferences dialog is
        // shown directly rather than run through it.
        CPreferencesDlg dlg(nullptr, [](QDialog& d) {
            auto* chooser = qobject_cast<QColorDialog*>(&d);
            chooser->setCurrentColor(QColor(1, 2, 3));
            chooser->accept();
            return int(QDialog::Accepted);
        });
        dlg.show();
        Click(dlg, button);
        // QColor(1, 2, 3) packs to 0x030201, and only the clicked button's key may hold it: the
        // loop checks that the other three stay absent.
        QCOMPARE(Value(name.toLatin1().constData()), std::to_string(0x030201));
        for (const char* other : {"Ion0", "Ion1", "Ion2", "Ion3"})
            if (name != QLatin1String(other))
                QCOMPARE(Value(other), std::string("<missing>"));
    }

    // The chooser opens on the colour in use; each button shows it as a swatch.
    void chooserOpensOnTheCurrentColourAndTheButtonShowsIt()
    {
        // 0x00A0B0C0 has red 0xC0 in the low byte, so the K+ button should show QColor(0xC0, 0xB0,
        // 0xA0).
        WriteIni("[QUORVEL]\nIon3=" + std::to_string(0x00A0B0C0) + "\n");
        QList<QColor> offered;
        CPreferencesDlg dlg(nullptr, [&](QDialog& d) {
            auto* chooser = qobject_cast<QColorDialog*>(&d);
            offered << chooser->currentColor();
            chooser->setCurrentColor(QColor(1, 2, 3));
            chooser->accept();
            return int(QDialog::Accepted);
        });
        dlg.show();
        auto swatch = [&dlg](int id) {
            QWidget* button = dlg.findChild<QWidget*>(QStringLiteral("ctl%1").arg(id));
            // The swatch is looked up by name inside each button; a missing or hidden strip
            // returns an invalid QColor so the comparison fails clearly.
            auto* strip = button->findChild<QWidget*>(QStringLiteral("swatch"));
            if (!strip || !strip->isVisible())
                return QColor();
            // As painted: the pixel in the strip's middle.
            const QImage shown = button->grab().toImage();
            const QPoint middle = strip->geometry().center();
            return QColor(shown.pixel(middle));
        };
        // K+ shows the stored colour, while Na+ has no stored value and shows its red starting
        // colour.
        QCOMPARE(swatch(preferences_id::kColorK), QColor(0xC0, 0xB0, 0xA0));
        QCOMPARE(swatch(preferences_id::kColorNa), QColor(255, 0, 0));
        Click(dlg, preferences_id::kColorK);
        Click(dlg, preferences_id::kColorK);
        // The second click offers the colour chosen by the first, so the chooser opens on the
        // colour now in use, not on the one in the file.
        QCOMPARE(offered, QList<QColor>({QColor(0xC0, 0xB0, 0xA0), QColor(1, 2, 3)}));
        QCOMPARE(swatch(preferences_id::kColorK), QColor(1, 2, 3));
    }

    void cancelledColourChooserWritesNothing()
    {
        {
            // The inner scope destroys the dialog before the file is checked, so nothing written
            // on close can slip past the check.
            CPreferencesDlg dlg(nullptr, [](QDialog&) { return int(QDialog::Rejected); });
            dlg.show();
            Click(dlg, preferences_id::kColorH);
            // A cancelled chooser must not even create the settings file.
            QVERIFY(!IniExists());
        }
        QCOMPARE(Value("Ion0"), std::string("<missing>"));
    }

    void okTakesFontWidthOtherAndRebuildsThePens()
    {
        WriteIni("[QUORVEL]\nIon0=65280\n");
        CTestModelDlg dlg;
        // The font chooser runs twice, at 12 points and then at 14, so the saved point size of 14
        // shows that only the last choice is kept.
        int fontChoices = 0;
        dlg.answer = [&](QDialog& d) {
            if (auto* chooser = qobject_cast<CFontChooser*>(&d)) {
                QFont font(QStringLiteral("Liberation Serif"));
                font.setPointSize(++fontChoices == 1 ? 12 : 14);
                font.setItalic(true);
                font.setWeight(QFont::Bold);
                // The chooser's colour QColor(0, 0, 255) becomes ColorRef 0xFF0000 with red
                // lowest, as checked below.
                chooser->SetChoice(font, QColor(0, 0, 255));
                return int(QDialog::Accepted);
            }
            Click(d, preferences_id::kFont);
            Click(d, preferences_id::kFont); // the second choice is the one taken
            Edit(d, preferences_id::kLineThickness)->setText(QStringLiteral("4"));
            Edit(d, preferences_id::kOther)->setText(QStringLiteral("K"));
            return int(QDialog::Accepted);
        };
        dlg.Open();
        QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(model_id::kPreferences)), Qt::LeftButton);

        // The list shows the nested order: the preferences dialog first, then the two font
        // choosers opened from it.
        QCOMPARE(dlg.CallTypes(), QStringList({"CPreferencesDlg", "CFontChooser", "CFontChooser"}));
        QCOMPARE(dlg.m_nLineThickness, 4);
        QCOMPARE(dlg.SpectrumStyleNow().lineThickness, 4);
        // Ion0=65280 is 0x00FF00, green in the middle byte; the pens are rebuilt from the file on
        // OK, so the colour comes out as QColor(0, 255, 0).
        QCOMPARE(quorvel::ToQColor(dlg.SpectrumStyleNow().penColors[quorvel::kIon0]), QColor(0, 255, 0));
        QCOMPARE(dlg.Request().other, std::string("K"));
        QCOMPARE(dlg.m_crFontColor, quorvel::ColorRef(0xFF0000));
        QCOMPARE(dlg.m_logFont.lfItalic, 1);
        QCOMPARE(Value("Font pointsize"), std::string("14"));
        QCOMPARE(Value("Font Face"), std::string("Liberation Serif"));
        QCOMPARE(Value("Font color"), std::to_string(0xFF0000));
        QCOMPARE(Value("Font Italic"), std::string("1"));
        QCOMPARE(Value("Font weight"), std::string("700"));
        QCOMPARE(Value("Font width"), std::string("0"));
        // The height is stored as a negative number, whose exact value depends on the screen's
        // resolution, so only its sign is checked.
        QVERIFY(std::stoi(Value("Font height")) < 0);
        QCOMPARE(Value("LineThickness"), std::string("4"));
    }

    // DejaVu Sans has no "Regular" (fc-list: Book, Bold, Oblique, Bold Oblique,
    // ExtraLight, Condensed ...): the nearest style in slant and weight stands in.
    void choosingAFamilyKeepsTheSlantAndWeight_data()
    {
        QTest::addColumn<QString>("startFamily");
        QTest::addColumn<QString>("startStyle");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("style");
        // Each row names the starting family and style, the slant and weight expected after
        // switching to DejaVu Sans, and the style the chooser should show.
        QTest::newRow("Regular") << QStringLiteral("Liberation Sans") << QStringLiteral("Regular") << false
                                 << int(QFont::Normal) << QStringLiteral("Book");
        QTest::newRow("Bold") << QStringLiteral("Liberation Sans") << QStringLiteral("Bold") << false
                              << int(QFont::Bold) << QStringLiteral("Bold");
        QTest::newRow("Italic") << QStringLiteral("Liberation Serif") << QStringLiteral("Italic") << true
                                << int(QFont::Normal) << QStringLiteral("Oblique");
    }

    void choosingAFamilyKeepsTheSlantAndWeight()
    {
        QFETCH(QString, startFamily);
        QFETCH(QString, startStyle);
        QFETCH(bool, italic);
        QFETCH(int, weight);
        QFETCH(QString, style);
        QString shownStyle;
        WriteIni("[QUORVEL]\nFont Face=" + startFamily.toStdString() +
                 "\nFont height=-16\nFont weight=" + std::to_string(startStyle == "Bold" ? 700 : 400) +
                 "\nFont Italic=" + std::string(startStyle == "Italic" ? "1" : "0") + "\n");
        CPreferencesDlg dlg(nullptr, [&](QDialog& d) {
            auto* chooser = qobject_cast<CFontChooser*>(&d);
            chooser->show();
            // The first list view in the chooser holds the families and the second holds the
            // styles, as the indexes 0 and 1 below assume.
            QListView* families = chooser->findChildren<QListView*>().at(0);
            const QModelIndexList found = families->model()->match(families->model()->index(0, 0), Qt::DisplayRole,
                                                                   QStringLiteral("DejaVu Sans"), 1, Qt::MatchExactly);
            // A rejected chooser leaves m_pFont null, which the QVERIFY2 below reports as the font
            // not being installed.
            if (found.isEmpty())
                return int(QDialog::Rejected);
            families->scrollTo(found.first());
            // A real click is needed, since choosing a family through the model alone would not
            // make the chooser pick the nearest style.
            QTest::mouseClick(families->viewport(), Qt::LeftButton, {}, families->visualRect(found.first()).center());
            shownStyle = chooser->findChildren<QListView*>().at(1)->currentIndex().data().toString();
            return int(QDialog::Accepted);
        });
        dlg.show();
        Click(dlg, preferences_id::kFont);
        // A null m_pFont means no font was chosen, either because the family was not found or
        // because the chooser was cancelled.
        QVERIFY2(dlg.m_pFont, "DejaVu Sans is not installed");
        QCOMPARE(dlg.m_logFont.lfFaceName, std::string("DejaVu Sans"));
        QCOMPARE(shownStyle, style);
        QCOMPARE(dlg.m_logFont.lfItalic, italic ? 1 : 0);
        QCOMPARE(dlg.m_logFont.lfWeight, weight);
        QCOMPARE(Value("Font Italic"), std::string(italic ? "1" : "0"));
    }

    void chooserOpensAtTheStoredHeightInPixels_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("pointSize");
        // A positive height is used as it stands, a negative one is negated, and anything above
        // 2000 pixels is capped at 2000.
        QTest::newRow("positive") << 10 << 10 << -1;
        QTest::newRow("negative") << -16 << 16 << -1;
        QTest::newRow("far too large") << -5000 << 2000 << -1;
        // Negating the lowest int would overflow, yet it must still come out as the 2000 cap.
        QTest::newRow("lowest int") << std::numeric_limits<int>::min() << 2000 << -1;
        // A height of 0 sets no pixel size, leaving pixelSize at -1 and the point size at 12.
        QTest::newRow("zero: the size of a bare face") << 0 << -1 << 12;
    }

    void chooserOpensAtTheStoredHeightInPixels()
    {
        QFETCH(int, height);
        QFETCH(int, pixelSize);
        QFETCH(int, pointSize);
        quorvel::LogFont stored;
        stored.lfFaceName = "Liberation Sans";
        stored.lfHeight = height;
        stored.lfWeight = 700;
        stored.lfItalic = 1;
        const QFont font = quorvel::ChooserStartFont(stored);
        QCOMPARE(font.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(font.pixelSize(), pixelSize);
        QCOMPARE(font.pointSize(), pointSize);
        QCOMPARE(font.weight(), QFont::Bold);
        QVERIFY(font.italic());
    }

    void okWithoutFontKeepsTheDialogsFont()
    {
        CTestModelDlg dlg;
        // The callback accepts the preferences dialog without clicking anything, so no font
        // chooser is opened.
        dlg.answer = [](QDialog&) { return int(QDialog::Accepted); };
        dlg.Open();
        const quorvel::LogFont before = dlg.m_logFont;
        dlg.OnPreferences();
        QCOMPARE(dlg.m_logFont.lfFaceName, before.lfFaceName);
        QCOMPARE(std::vector<int>(
                     {dlg.m_logFont.lfHeight, dlg.m_logFont.lfWidth, dlg.m_logFont.lfWeight, dlg.m_logFont.lfItalic}),
                 std::vector<int>({before.lfHeight, before.lfWidth, before.lfWeight, before.lfItalic}));
        // With no font chosen, the font colour stays 0 and no font keys are written.
        QCOMPARE(dlg.m_crFontColor, quorvel::ColorRef(0));
        QCOMPARE(Value("Font Face"), std::string("<missing>"));
    }
};

// The macro supplies the test executable's entry point for this test class.
QUORVEL_APP_TEST_MAIN(PreferencesTest)
#include "preferences_test.moc"
