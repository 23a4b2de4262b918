/*
 * Helpers shared by the app tests: an isolated environment per test process, access to the
 * settings file at the program's default path, a dialog subclass that intercepts modal dialogs,
 * and shortcuts to controls by id. PrepareTestEnvironment has to run before the QApplication is
 * built, which the test main macro does, so the config and runtime folders point at fresh
 * temporary directories. Every settings helper goes through IniPath, which asks CProfile for its
 * default path under that folder. RunModal records each modal dialog in calls and closes it with
 * the test's answer instead of running an event loop.
 */
#include "tests/app/test_support.h"

#include "app/control_ids.h"

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace quorvel;

namespace {

std::filesystem::path MakeTempDir(const char* pattern)
{
    // mkdtemp replaces the trailing XXXXXX in the string's own buffer and creates the directory.
    // That is why a writable std::string is used and returned after the call.
    std::string path = (std::filesystem::temp_directory_path() / pattern).string();
    // If the directory cannot be made, the run stops here instead of going on with an unset
    // folder.
    if (!::mkdtemp(path.data()))
        std::abort();
    return path;
}

} // namespace

void PrepareTestEnvironment()
{
    ::setenv("XDG_CONFIG_HOME", MakeTempDir("quorvel-config-XXXXXX").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", MakeTempDir("quorvel-runtime-XXXXXX").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

std::string IniPath()
{
    return CProfile::DefaultPath().string();
}

void RemoveIni()
{
    std::filesystem::remove(IniPath());
}

void WriteIni(const std::string& text)
{
    // The temporary config folder starts empty, so the settings file's parent folders are created
    // first.
    std::filesystem::create_directories(std::filesystem::path(IniPath()).parent_path());
    // Binary mode writes the text byte for byte with no newline translation. The temporary stream
    // flushes and closes at the end of the statement, before any later read.
    std::ofstream(IniPath(), std::ios::binary) << text;
}

std::string ReadIni()
{
    std::ifstream in(IniPath(), std::ios::binary);
    std::ostringstream text;
    // When the file could not be opened nothing is copied, which gives the empty result the header
    // promises.
    text << in.rdbuf();
    return text.str();
}

bool IniExists()
{
    return std::filesystem::exists(IniPath());
}

void CTestModelDlg::Open()
{
    show();
}

QStringList CTestModelDlg::CallTypes() const
{
    QStringList types;
    for (const ModalCall& call : calls)
        types << call.type;
    return types;
}

int CTestModelDlg::RunModal(QDialog& dialog)
{
    // The class by its own name: "CPreferencesDlg", not "quorvel::CPreferencesDlg".
    QString type = QString::fromLatin1(dialog.metaObject()->className());
    // The greedy ^.*:: removes everything up to the last "::", so nested namespaces go as well.
    type.remove(QRegularExpression(QStringLiteral("^.*::")));
    ModalCall call{type, dialog.windowTitle(), {}};
    // Only message boxes get their text recorded; for any other dialog text stays empty.
    if (auto* box = qobject_cast<QMessageBox*>(&dialog))
        call.text = box->text();
    calls.push_back(call);
    // The dialog is shown application-modal before the answer callback runs, so the callback works
    // on a visible dialog. done then closes it with that result, which is returned in place of an
    // exec loop's.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    // With no answer set, every modal dialog is cancelled.
    const int result = answer ? answer(dialog) : int(QDialog::Rejected);
    dialog.done(result);
    return result;
}

QStringList AdductRunOrder(const quorvel::CResultTable& rows)
{
    QStringList order;
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        const QString label = QString::fromStdString(rows.GetItemText(row, 0));
        // Only adjacent repeats collapse: labels H, H, Na, H give H, Na, H.
        if (order.isEmpty() || order.last() != label)
            order << label;
    }
    return order;
}

QLineEdit* Edit(const CModelDlg& dlg, int id)
{
    // qobject_cast gives null when the control for that id is not a QLineEdit.
    return qobject_cast<QLineEdit*>(dlg.GetDlgItem(id));
}

QAbstractButton* Button(const CModelDlg& dlg, int id)
{
    return qobject_cast<QAbstractButton*>(dlg.GetDlgItem(id));
}

void Click(const CModelDlg& dlg, int id)
{
    // mouseClick sends real press and release events, so the button's click handling runs, unlike
    // the setChecked calls used for radio and check buttons.
    QTest::mouseClick(Button(dlg, id), Qt::LeftButton);
}

void CalculateBenzene(CTestModelDlg& dlg, int chargeTo)
{
    dlg.Open();
    dlg.resize(900, 700);
    Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C6H6"));
    Edit(dlg, model_id::kChargeFrom)->setText(QStringLiteral("1"));
    Edit(dlg, model_id::kChargeTo)->setText(QString::number(chargeTo));
    Button(dlg, model_id::kPositive)->setChecked(true);
    Button(dlg, model_id::kHplus)->setChecked(true);
    Button(dlg, model_id::kNaplus)->setChecked(true);
    Click(dlg, model_id::kCalculate);
}
