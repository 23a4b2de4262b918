#pragma once

#include "app/control_ids.h"
#include "app/model_dlg.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QString>

#include <functional>
#include <string>
#include <vector>

// Test main: a private settings folder and runtime folder, the offscreen
// platform, then the Qt Test object.
#define QUORVEL_APP_TEST_MAIN(TestClass)                                                                               \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        PrepareTestEnvironment();                                                                                      \
        QApplication app(argc, argv);                                                                                  \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

void PrepareTestEnvironment();

// The settings file the program uses under the test's settings folder.
std::string IniPath();
void RemoveIni();
void WriteIni(const std::string& text);
// Empty when the file does not exist.
std::string ReadIni();
bool IniExists();

// One modal dialog or message box that the program ran.
struct ModalCall {
    QString type; // class name without its namespace, e.g. "QMessageBox", "CPreferencesDlg"
    QString caption;
    QString text; // message boxes only
};

// A real main dialog whose modal dialogs are answered by the test: each is
// shown, recorded and handed to `answer` (default: Cancel), then closed.
class CTestModelDlg : public quorvel::CModelDlg {
public:
    std::function<int(QDialog&)> answer;
    std::vector<ModalCall> calls;

    // Shows the dialog as the program would and runs OnInitDialog.
    void Open();
    QStringList CallTypes() const;

protected:
    int RunModal(QDialog& dialog) override;
};

// The dialog's controls by id, and a mouse click on a button.
QLineEdit* Edit(const quorvel::CModelDlg& dlg, int id);
QAbstractButton* Button(const quorvel::CModelDlg& dlg, int id);
void Click(const quorvel::CModelDlg& dlg, int id);

// Opens the dialog at 900x700 (room for a readable spectrum) and calculates C6H6
// in positive mode with H+ and Na+ for charges 1 to chargeTo.
void CalculateBenzene(CTestModelDlg& dlg, int chargeTo);

// Column 0 texts of the result rows, in list order, with runs of equal labels
// collapsed to one.
QStringList AdductRunOrder(const quorvel::CResultTable& rows);
