#include "app/font_chooser.h"
#include "app/preferences_dlg.h"
#include "tests/app/test_support.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace quorvel;

namespace {

QLineEdit* Edit(const QDialog& d, int id)
{
    return qobject_cast<QLineEdit*>(d.findChild<QWidget*>(QStringLiteral("ctl%1").arg(id)));
}

void Click(const QDialog& d, int id)
{
    QTest::mouseClick(qobject_cast<QPushButton*>(d.findChild<QWidget*>(QStringLiteral("ctl%1").arg(id))),
                      Qt::LeftButton);
}

std::string Value(const char* name)
{
    return CProfile().GetProfileString("QUORVEL", name, "<missing>");
}

} // namespace

class PreferencesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { RemoveIni(); }

    void opensWithTheStoredValues()
    {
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
        QVERIFY(dlg.focusWidget() == Edit(dlg, preferences_id::kOther) || !dlg.isActiveWindow());
    }

    void cancelStillWritesWidthAndOtherButKeepsTheRunningDialog()
    {
        CTestModelDlg dlg;
        dlg.answer = [](QDialog& d) {
            QTest::keyClicks(Edit(d, preferences_id::kLineThickness), QStringLiteral("5")); // "2" becomes "25"
            Edit(d, preferences_id::kOther)->setText(QStringLiteral("Cl"));
            return int(QDialog::Rejected);
        };
        dlg.Open();
        QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(model_id::kPreferences)), Qt::LeftButton);
        QCOMPARE(Value("LineThickness"), std::string("25"));
        QCOMPARE(Value("Other"), std::string("Cl"));
        QCOMPARE(dlg.m_nLineThickness, 2);
        QCOMPARE(dlg.m_pPenIon0->width(), 2);
        QCOMPARE(dlg.m_strOther, std::string("D"));

        // The next start uses them.
        CTestModelDlg next;
        QCOMPARE(next.m_nLineThickness, 25);
        QCOMPARE(next.m_strOther, std::string("Cl"));
    }

    void peakColourIsWrittenWhenItsChooserEndsWithOk()
    {
        CTestModelDlg dlg;
        QList<QColor> offered;
        dlg.answer = [&](QDialog& d) {
            if (auto* chooser = qobject_cast<QColorDialog*>(&d)) {
                offered << chooser->currentColor();
                chooser->setCurrentColor(QColor(0x12, 0x34, 0x56));
                return int(QDialog::Accepted);
            }
            Click(d, preferences_id::kColorNa); // Na+: Ion1
            return int(QDialog::Rejected);
        };
        dlg.Open();
        dlg.OnPreferences();
        QCOMPARE(dlg.CallTypes(), QStringList({"CPreferencesDlg", "QColorDialog"}));
        QCOMPARE(offered, QList<QColor>({QColor(Qt::black)}));
        QCOMPARE(Value("Ion1"), std::to_string(0x563412));
        QCOMPARE(dlg.m_pPenIon1->color(), QColor(255, 0, 0)); // pens wait for an OK of the preferences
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
        CPreferencesDlg dlg(nullptr, [](QDialog& d) {
            auto* chooser = qobject_cast<QColorDialog*>(&d);
            chooser->setCurrentColor(QColor(1, 2, 3));
            chooser->accept();
            return int(QDialog::Accepted);
        });
        dlg.show();
        Click(dlg, button);
        QCOMPARE(Value(name.toLatin1().constData()), std::to_string(0x030201));
        for (const char* other : {"Ion0", "Ion1", "Ion2", "Ion3"})
            if (name != QLatin1String(other))
                QCOMPARE(Value(other), std::string("<missing>"));
    }

    void cancelledColourChooserWritesNothing()
    {
        {
            CPreferencesDlg dlg(nullptr, [](QDialog&) { return int(QDialog::Rejected); });
            dlg.show();
            Click(dlg, preferences_id::kColorH);
            QVERIFY(!IniExists());
        }
        QCOMPARE(Value("Ion0"), std::string("<missing>"));
    }

    void okTakesFontWidthOtherAndRebuildsThePens()
    {
        WriteIni("[QUORVEL]\nIon0=65280\n");
        CTestModelDlg dlg;
        int fontChoices = 0;
        dlg.answer = [&](QDialog& d) {
            if (auto* chooser = qobject_cast<CFontChooser*>(&d)) {
                QFont font(QStringLiteral("Liberation Serif"));
                font.setPointSize(++fontChoices == 1 ? 12 : 14);
                font.setItalic(true);
                font.setWeight(QFont::Bold);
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

        QCOMPARE(dlg.CallTypes(), QStringList({"CPreferencesDlg", "CFontChooser", "CFontChooser"}));
        QCOMPARE(dlg.m_nLineThickness, 4);
        QCOMPARE(dlg.m_pPenIon0->width(), 4);
        QCOMPARE(dlg.m_pPenIon0->color(), QColor(0, 255, 0));
        QCOMPARE(dlg.m_strOther, std::string("K"));
        QCOMPARE(dlg.m_crFontColor, ColorRef(0xFF0000));
        QVERIFY(dlg.m_pFont->italic());
        QCOMPARE(Value("Font pointsize"), std::string("14"));
        QCOMPARE(Value("Font Face"), std::string("Liberation Serif"));
        QCOMPARE(Value("Font color"), std::to_string(0xFF0000));
        QCOMPARE(Value("Font Italic"), std::string("1"));
        QCOMPARE(Value("Font weight"), std::string("700"));
        QCOMPARE(Value("Font width"), std::string("0"));
        QVERIFY(std::stoi(Value("Font height")) < 0);
        QCOMPARE(Value("LineThickness"), std::string("4"));
    }

    void okWithoutFontKeepsTheDialogsFont()
    {
        CTestModelDlg dlg;
        dlg.answer = [](QDialog&) { return int(QDialog::Accepted); };
        dlg.Open();
        const QFont before = *dlg.m_pFont;
        dlg.OnPreferences();
        QCOMPARE(*dlg.m_pFont, before);
        QCOMPARE(dlg.m_crFontColor, ColorRef(0));
        QCOMPARE(Value("Font Face"), std::string("<missing>"));
    }
};

QUORVEL_APP_TEST_MAIN(PreferencesTest)
#include "preferences_test.moc"
