/*
 * Checks how the settings file is written and read. Saving costs one read and one rename onto the
 * ini file. With no HOME, the default path comes from the user database. With no home folder at
 * all, nothing is written and the user is told once. New files left by interrupted writers never
 * stay behind. FileEvents counts opens and renames of the ini file through an inotify watch on its
 * folder. InChild forks, so that environment changes, a changed user id or a SIGKILL never reach
 * the test process. Each test starts with the ini file removed by init.
 */
#include "fileio/file_replacement.h"
#include "profile/profile.h"
#include "tests/app/test_support.h"

#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorvel;

namespace {

std::filesystem::path SettingsFolder()
{
    return std::filesystem::path(IniPath()).parent_path();
}

// Sorted so that comparing against a literal list does not depend on directory order; the
// directory_iterator throws if the folder is missing.
QStringList FolderEntries()
{
    QStringList names;
    for (const auto& entry : std::filesystem::directory_iterator(SettingsFolder()))
        names << QString::fromStdString(entry.path().filename().string());
    names.sort();
    return names;
}

// Runs `body` in a forked child; its exit status, or -1 when it did not exit.
int InChild(const std::function<int()>& body)
{
    // The child leaves through _exit, so the copied test process runs no atexit handlers or static
    // destructors; only the low eight bits of the body's result reach WEXITSTATUS.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    // A fork or waitpid failure and a child killed by a signal, as in
    // aKilledWriterLeavesNoNewFile, all give -1.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Events on the settings file in its folder, counted from construction on.
class FileEvents {
public:
    // Watching the folder rather than the file sees a rename onto the file's name; IN_NONBLOCK
    // makes read return -1 once the queue is drained, which ends the loop below.
    FileEvents() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(m_fd, SettingsFolder().c_str(), IN_OPEN | IN_MOVED_TO);
    }
    ~FileEvents() { ::close(m_fd); }
    // Not copyable, so no two objects close the same descriptor.
    FileEvents(const FileEvents&) = delete;
    FileEvents& operator=(const FileEvents&) = delete;

    // Opens (reads) and renames onto the settings file since the last call.
    std::pair<int, int> OpensAndReplacements()
    {
        // Folder events name entries relative to the watched folder, so they are matched by file
        // name alone.
        const std::string name = std::filesystem::path(IniPath()).filename().string();
        int opens = 0;
        int replacements = 0;
        // Aligned for inotify_event so the cast of each record below is valid.
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // Events on the folder itself have len 0 and carry no name; the name is
                // nul-padded, so it compares as a C string.
                if (event->len > 0 && name == event->name) {
                    opens += (event->mask & IN_OPEN) ? 1 : 0;
                    replacements += (event->mask & IN_MOVED_TO) ? 1 : 0;
                }
                // Each record is the fixed header plus len bytes of name, and the next one starts
                // right after it.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return {opens, replacements};
    }

private:
    int m_fd;
};

} // namespace

class SettingsWriteTest : public QObject {
    Q_OBJECT
private slots:
    void init() { RemoveIni(); }

    void saveSettingsIsOneReadAndOneReplacement()
    {
        WriteIni("[QUORVEL]\nFormula=C2H6\n[Mine]\nkeep=1\n");
        CTestModelDlg dlg;
        dlg.Open();
        // Created after Open, so the dialog's own reading of the file is not counted: nine values
        // must still come to one open and one rename.
        FileEvents events;
        Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C6H6"));
        dlg.SaveAndExitAction()->trigger(); // writes nine values
        QCOMPARE(events.OpensAndReplacements(), std::make_pair(1, 1));
        QCOMPARE(CProfile().GetProfileString("QUORVEL", "Formula", "?"), std::string("C6H6"));
        // RadioPos was not in the file before the save, so it shows that the save wrote it.
        QCOMPARE(CProfile().GetProfileInt("QUORVEL", "RadioPos", -1), 1);
    }

    void preferencesFontIsOneReplacement()
    {
        WriteIni("[QUORVEL]\nFormula=C2H6\n");
        CProfile profile;
        FileEvents events;
        // Three values in one call still make a single replacement.
        QVERIFY(profile.WriteProfileValues(
            {{"QUORVEL", "Font Face", "Serif"}, {"QUORVEL", "Font height", "12"}, {"QUORVEL", "Font weight", "400"}}));
        QCOMPARE(events.OpensAndReplacements(), std::make_pair(1, 1));
    }

    void withoutHomeTheUserDatabaseNamesTheFolder()
    {
        const passwd* user = ::getpwuid(::getuid());
        if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/')
            QSKIP("this user has no home folder in the user database");
        const std::string expected = std::string(user->pw_dir) + "/.config/quorvel/quorvel.ini";
        // Run in a child so that unsetenv leaves the test process's environment as it was.
        const int status = InChild([&] {
            ::unsetenv("HOME");
            ::unsetenv("XDG_CONFIG_HOME");
            return CProfile::DefaultPath().string() == expected ? 0 : 1;
        });
        QCOMPARE(status, 0);
        // A relative HOME would depend on the folder the program starts in.
        QCOMPARE(InChild([&] {
                     ::setenv("HOME", "relative", 1);
                     ::unsetenv("XDG_CONFIG_HOME");
                     return CProfile::DefaultPath().string() == expected ? 0 : 1;
                 }),
                 0);
    }

    void withNoHomeAtAllNothingIsWrittenAndTheUserIsTold()
    {
        if (::geteuid() != 0)
            QSKIP("needs the superuser to become a user the user database does not know");
        QTemporaryDir startFolder;
        const std::string folder = startFolder.path().toStdString();
        const int status = InChild([&] {
            // A user id no user database entry names.
            constexpr uid_t kUnknownUser = 54321;
            // If the id does exist, the test fails with status 5 instead of passing for the wrong
            // reason.
            if (::getpwuid(kUnknownUser) != nullptr)
                return 5;
            if (::chdir(folder.c_str()) != 0 || ::setgid(kUnknownUser) != 0 || ::setuid(kUnknownUser) != 0)
                return 2;
            ::unsetenv("HOME");
            ::unsetenv("XDG_CONFIG_HOME");
            if (!CProfile::DefaultPath().empty())
                return 3;
            CProfile profile;
            int messages = 0;
            std::string text;
            profile.SetErrorHandler([&](const std::string& message) {
                ++messages;
                text = message;
            });
            // With no path, reading gives back the caller's default.
            if (profile.GetProfileString("QUORVEL", "Formula", "C6H6") != "C6H6")
                return 4;
            // The write must fail and report exactly one message that contains "no home folder".
            if (profile.WriteProfileString("QUORVEL", "Formula", "C2H6") || messages != 1 ||
                text.find("no home folder") == std::string::npos)
                return 6;
            return 0;
        });
        QCOMPARE(status, 0);
        QVERIFY(std::filesystem::is_empty(folder)); // no ./.config
    }

    void theDialogSaysOnceThatItHasNoHome()
    {
        if (::geteuid() != 0)
            QSKIP("needs the superuser to become a user the user database does not know");
        // The dialog's message boxes are answered in the child; its exit status tells what was shown.
        const int status = InChild([] {
            constexpr uid_t kUnknownUser = 54321;
            if (::setgid(kUnknownUser) != 0 || ::setuid(kUnknownUser) != 0)
                return 2;
            ::unsetenv("HOME");
            ::unsetenv("XDG_CONFIG_HOME");
            CTestModelDlg dlg;
            // Message boxes are answered Ok and other dialogs Accepted, so no modal call waits for
            // a user.
            dlg.answer = [](QDialog& dialog) {
                return qobject_cast<QMessageBox*>(&dialog) ? int(QMessageBox::Ok) : int(QDialog::Accepted);
            };
            dlg.Open();
            // Open, the mass correction, Preferences and accept may each try to save; the number
            // of "Settings Error" boxes becomes the exit status, so 1 means the user is told once.
            dlg.OnElectronMassCorrection(true);
            dlg.OnPreferences();
            dlg.accept();
            int boxes = 0;
            for (const ModalCall& call : dlg.calls)
                boxes += call.caption == QStringLiteral("Settings Error") ? 1 : 0;
            return boxes;
        });
        QCOMPARE(status, 1);
    }

    void aKilledWriterLeavesNoNewFile()
    {
        WriteIni("[QUORVEL]\nFormula=C2H6\n");
        // Killed while its new file is written: that file has no name to leave.
        const int status = InChild([] {
            CFileReplacement replacement(IniPath(), kPrivateFileMode);
            if (!replacement.Opened().ok() || ::write(replacement.Descriptor(), "[QUORVEL]\n", 10) != 10)
                return 1;
            ::raise(SIGKILL);
            return 2;
        });
        // -1 because the child died by SIGKILL before it reached return 2.
        QCOMPARE(status, -1);
        QCOMPARE(FolderEntries(), QStringList({"quorvel.ini"}));
    }

    void staleNewFilesAreRemovedAtTheNextWrite()
    {
        WriteIni("[QUORVEL]\nFormula=C2H6\n");
        // As a writer killed between naming its new file and the rename leaves it,
        // or one on a file system without unnamed files.
        for (const char* name : {".quorvel.ini.0123abcd.tmp", ".quorvel.ini.ffffffff.tmp"})
            std::ofstream(SettingsFolder() / name) << "[QUORVEL]\nFormula=torn";
        // Not of our naming: kept.
        for (const char* name : {".quorvel.ini.mine.tmp", "notes.tmp", ".other.ini.0123abcd.tmp"})
            std::ofstream(SettingsFolder() / name) << "kept";
        // This write removes the two stale files that carry the ini file's own prefix and an
        // eight-character hex part; files with other names are kept.
        QVERIFY(CProfile().WriteProfileString("QUORVEL", "Formula", "C6H6"));
        // The sorted order puts dotted names before letters.
        QCOMPARE(FolderEntries(),
                 QStringList({".other.ini.0123abcd.tmp", ".quorvel.ini.mine.tmp", "notes.tmp", "quorvel.ini"}));
    }
};

QUORVEL_APP_TEST_MAIN(SettingsWriteTest)
#include "settings_write_test.moc"
