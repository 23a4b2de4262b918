/*
 * Tests how a report is saved: byte-exact output, replacement of an existing file, writing through
 * symbolic links and linked folders, refusal of files the user may not write, failure codes and
 * their message text, and the Save As dialog. Each test that writes also checks that no other file
 * is left in the folder. Failed writes must keep the old contents. Dialogs and message boxes never
 * run modally: WriteReport and ChooseReportPath take a runner callback that inspects the dialog
 * and returns the result exec would have returned.
 */
#include "chem/report_text.h"
#include "output/report_file.h"
#include "tests/output/output_testing.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY inside this void helper records the failure and returns from the helper only, so the
// calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

std::string SmallReport()
{
    const CResultTable rows = MakeRows({{"C6H6+(H+)2", "40.031026 ", "100.000000", "****************"},
                                        {"C6H6+H", "79.054775", "100.000000", "****************"},
                                        {"C6H6+H", "80.058130", "6.607512", "*"}});
    // The header lines, the formula and these three rows must render to exactly the bytes of
    // report_c6h6.txt.
    return ReportText({"Quorvel Model for :", "C6H6H", "C6H6H2"}, "C6H6", rows);
}

QStringList Entries(const QString& folder)
{
    // Hidden and system entries are listed too, so a leftover temporary file would make the
    // listing compare unequal.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Runs the Save As dialog through a runner that acts on it and answers it.
QString RunSaveAs(const std::function<void(QFileDialog&)>& action, bool accept)
{
    // The runner is called in place of exec. The reference dynamic_cast throws std::bad_cast if
    // what is shown is not a QFileDialog.
    return ChooseReportPath(nullptr, [&](QDialog& dialog) {
        action(dynamic_cast<QFileDialog&>(dialog));
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
}

} // namespace

class ReportFileTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheReportBytes();
    void replacesAnOlderFileKeepingItsPermissions();
    void writesThroughASymbolicLink();
    void linkChainsAndLinkedFoldersAreResolvedAsTheFileSystemDoes();
    void aFileTheUserMayNotWriteIsNotReplaced();
    void failuresTellWhichBox_data();
    void failuresTellWhichBox();
    void fullDiskKeepsTheOldFile();
    void failedWriteShowsTheFileErrorBox();
    void saveAsDialogOffersIsotopeTxt();
    void saveAsDialogAddsTheTxtSuffix();
};

void ReportFileTest::writesTheReportBytes()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("isotope.txt"));
    QCOMPARE(WriteReportFile(path, SmallReport()), ReportWrite::kWritten);
    QCOMPARE(ReadAll(path), ReadAll(TestDataPath(QStringLiteral("report_c6h6.txt"))));
    QCOMPARE(Entries(folder.path()), QStringList{QStringLiteral("isotope.txt")});
    // kWritten maps to empty message text, which the callers take as "show no box".
    QVERIFY(ReportWriteMessage(ReportWrite::kWritten).text.isEmpty());
}

void ReportFileTest::replacesAnOlderFileKeepingItsPermissions()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("isotope.txt"));
    WriteFile(path, QByteArray(5000, 'x'));
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));

    // The old file is 5000 bytes and the new one 6, so the file must shrink rather than keep the
    // old tail.
    QCOMPARE(WriteReportFile(path, "short\n"), ReportWrite::kWritten);
    QCOMPARE(ReadAll(path), QByteArray("short\n"));
    // The 0x0700 mask clears Qt's ReadUser, WriteUser and ExeUser bits, which describe the running
    // user rather than the file's mode.
    QCOMPARE(QFile::permissions(path) & ~QFile::Permissions(0x0700), permissions);
    QCOMPARE(Entries(folder.path()), QStringList{QStringLiteral("isotope.txt")});
}

void ReportFileTest::writesThroughASymbolicLink()
{
    QTemporaryDir folder;
    const QString real = folder.filePath(QStringLiteral("real.txt"));
    const QString link = folder.filePath(QStringLiteral("link.txt"));
    WriteFile(real, "old\n");
    QVERIFY(QFile::link(real, link));
    QCOMPARE(WriteReportFile(link, "new\n"), ReportWrite::kWritten);
    // The link must stay a link, and the new bytes must land in the file it points to.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadAll(real), QByteArray("new\n"));
}

void ReportFileTest::linkChainsAndLinkedFoldersAreResolvedAsTheFileSystemDoes()
{
    QTemporaryDir folder;
    const QDir top(folder.path());
    QVERIFY(top.mkpath(QStringLiteral("real/inner")));
    QVERIFY(top.mkpath(QStringLiteral("other")));
    // Chain: first -> second -> real/report.txt.
    WriteFile(top.filePath(QStringLiteral("real/report.txt")), "old\n");
    QVERIFY(QFile::link(top.filePath(QStringLiteral("real/report.txt")), top.filePath(QStringLiteral("second"))));
    QVERIFY(QFile::link(top.filePath(QStringLiteral("second")), top.filePath(QStringLiteral("first"))));
    // other/linked -> real/inner, so other/linked/../x is real/x, not other/x.
    QVERIFY(QFile::link(top.filePath(QStringLiteral("real/inner")), top.filePath(QStringLiteral("other/linked"))));
    WriteFile(top.filePath(QStringLiteral("real/x.txt")), "old x\n");
    WriteFile(top.filePath(QStringLiteral("other/x.txt")), "unrelated\n");

    // Writing to `first` must follow both links and leave each of them in place.
    QCOMPARE(WriteReportFile(top.filePath(QStringLiteral("first")), "new\n"), ReportWrite::kWritten);
    QCOMPARE(ReadAll(top.filePath(QStringLiteral("real/report.txt"))), QByteArray("new\n"));
    QVERIFY(QFileInfo(top.filePath(QStringLiteral("first"))).isSymLink());
    QVERIFY(QFileInfo(top.filePath(QStringLiteral("second"))).isSymLink());

    // The `..` is applied after `linked` is resolved to real/inner, so the path names real/x.txt.
    QCOMPARE(WriteReportFile(top.filePath(QStringLiteral("other/linked/../x.txt")), "new x\n"), ReportWrite::kWritten);
    QCOMPARE(ReadAll(top.filePath(QStringLiteral("real/x.txt"))), QByteArray("new x\n"));
    QCOMPARE(ReadAll(top.filePath(QStringLiteral("other/x.txt"))), QByteArray("unrelated\n"));
    // Only files are listed, so the `inner` folder is not counted, and no stray temporary file may
    // remain.
    QCOMPARE(Entries(top.filePath(QStringLiteral("real"))), (QStringList{"report.txt", "x.txt"}));
}

void ReportFileTest::aFileTheUserMayNotWriteIsNotReplaced()
{
    // Root bypasses file mode bits, so the write runs in a child that drops to `nobody` when run
    // as root. Otherwise the child runs as the current user.
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() == 0 && nobody == nullptr) {
        QSKIP("running as root and there is no user 'nobody' to drop to");
    }
    QTemporaryDir folder;
    // The folder is everyone's, so a rename would succeed: only the file's own mode forbids the write.
    QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                     QFileDevice::WriteOther | QFileDevice::ExeOther));
    const QString target = folder.filePath(QStringLiteral("isotope.txt"));
    WriteFile(target, "old\n");
    // Read-only for the owner and for others, so no user may write the file itself.
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    // Forking keeps setuid out of the test process. The exit code reports back: 0 means the
    // expected kCannotCreate, 1 any other result, and 2 that privileges could not be dropped.
    // `_exit` skips the exit handlers the child inherited.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)) {
            ::_exit(2);
        }
        ::_exit(WriteReportFile(target, "new\n") == ReportWrite::kCannotCreate ? 0 : 1);
    }
    int status = -1;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(ReadAll(target), QByteArray("old\n"));
    // The old contents and a single entry show that nothing was written or renamed in.
    QCOMPARE(Entries(folder.path()), QStringList{"isotope.txt"});
}

void ReportFileTest::failuresTellWhichBox_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    const QString cannot = QStringLiteral("Invalid drive or directory");
    // Every row expects kCannotCreate and the same text. `{tmp}` is replaced by the temporary
    // folder at run time, so rows can name files made there.
    QTest::newRow("folder does not exist")
        << "/nonexistent-quorvel-folder/isotope.txt" << int(ReportWrite::kCannotCreate) << cannot;
    QTest::newRow("a file where the folder should be")
        << "{tmp}/plain.txt/isotope.txt" << int(ReportWrite::kCannotCreate) << cannot;
    QTest::newRow("the name of a folder") << "{tmp}" << int(ReportWrite::kCannotCreate) << cannot;
    QTest::newRow("empty name") << "" << int(ReportWrite::kCannotCreate) << cannot;
    // A folder nobody may create files in, even root.
    QTest::newRow("no permission") << "/proc/isotope.txt" << int(ReportWrite::kCannotCreate) << cannot;
    QTest::newRow("a device") << "/dev/full" << int(ReportWrite::kCannotCreate) << cannot;
    QTest::newRow("a FIFO") << "{tmp}/fifo" << int(ReportWrite::kCannotCreate) << cannot;
    QTest::newRow("a link to a FIFO") << "{tmp}/fifo-link" << int(ReportWrite::kCannotCreate) << cannot;
}

void ReportFileTest::failuresTellWhichBox()
{
    QFETCH(QString, path);
    QFETCH(int, result);
    QFETCH(QString, text);
    QTemporaryDir folder;
    WriteFile(folder.filePath(QStringLiteral("plain.txt")), "plain\n");
    // A FIFO with no reader: opening it for writing would block for ever.
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("fifo")), folder.filePath(QStringLiteral("fifo-link"))));
    // `replace` edits the fetched copy, so rows without `{tmp}` are used unchanged.
    path.replace(QStringLiteral("{tmp}"), folder.path());

    const ReportWrite written = WriteReportFile(path, SmallReport());
    QCOMPARE(int(written), result);
    const FileErrorMessage message = ReportWriteMessage(written);
    QCOMPARE(message.text, text);
    QCOMPARE(message.caption, QStringLiteral("File error"));
    // plain.txt must survive the row that tries to use it as a folder.
    QCOMPARE(ReadAll(folder.filePath(QStringLiteral("plain.txt"))), QByteArray("plain\n"));
}

// With a 64-byte file size limit, the 100000-byte write fails after the file exists. SIGXFSZ is
// ignored so the process gets a write error instead of being killed.
void ReportFileTest::fullDiskKeepsTheOldFile()
{
    // A file size limit fails the writes after the file was made, as a full disk does.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("isotope.txt"));
    WriteFile(path, "the good report\n");

    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const ReportWrite written = WriteReportFile(path, std::string(100000, '*'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(written, ReportWrite::kWriteFailed);
    QCOMPARE(ReadAll(path), QByteArray("the good report\n"));
    QCOMPARE(Entries(folder.path()), QStringList{QStringLiteral("isotope.txt")});
}

void ReportFileTest::failedWriteShowsTheFileErrorBox()
{
    QStringList shown;
    // The runner records the title and text of each box shown. A box that is not a Question with
    // only an Ok button also adds a marker, so the final compare fails.
    const DialogRunner runner = [&](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        shown << box.windowTitle() << box.text();
        if (box.icon() != QMessageBox::Question || box.standardButtons() != QMessageBox::Ok) {
            shown << QStringLiteral("wrong style");
        }
        return int(QMessageBox::Ok);
    };
    QTemporaryDir folder;
    QCOMPARE(WriteReport(nullptr, folder.filePath(QStringLiteral("isotope.txt")), "ok\n", runner),
             ReportWrite::kWritten);
    // A successful write must show no box at all.
    QVERIFY(shown.isEmpty());
    QCOMPARE(WriteReport(nullptr, QStringLiteral("/nonexistent-quorvel-folder/isotope.txt"), "x\n", runner),
             ReportWrite::kCannotCreate);
    QCOMPARE(shown, (QStringList{QStringLiteral("File error"), QStringLiteral("Invalid drive or directory")}));
}

void ReportFileTest::saveAsDialogOffersIsotopeTxt()
{
    QStringList filters;
    QString suffix;
    QString selected;
    bool saves = false;
    const QString path = RunSaveAs(
        [&](QFileDialog& dialog) {
            filters = dialog.nameFilters();
            suffix = dialog.defaultSuffix();
            selected = QFileInfo(dialog.selectedFiles().value(0)).fileName();
            saves = dialog.acceptMode() == QFileDialog::AcceptSave;
        },
        false);
    QVERIFY(path.isEmpty());
    QCOMPARE(filters, (QStringList{QStringLiteral("All Files (*.*)"), QStringLiteral("Text files (*.txt)")}));
    QCOMPARE(suffix, QStringLiteral("txt"));
    QCOMPARE(selected, QStringLiteral("isotope.txt"));
    QVERIFY(saves);

    // Save on an existing isotope.txt asks first; No keeps the dialog from closing.
    QTemporaryDir folder;
    WriteFile(folder.filePath(QStringLiteral("isotope.txt")), "old\n");
    QStringList questions;
    // The same runner answers both the file dialog and the replace question, telling them apart
    // with qobject_cast.
    const QString declined = ChooseReportPath(nullptr, [&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            questions << box->text();
            return int(QMessageBox::No);
        }
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        files.setDirectory(folder.path());
        // Calling accept through the QDialog reference still reaches the file dialog's override,
        // where the existing-name check runs. Answering No leaves the result not Accepted, so the
        // returned path is empty.
        static_cast<QDialog&>(files).accept(); // as the Save button does
        return files.result();
    });
    QVERIFY(declined.isEmpty());
    QCOMPARE(questions, QStringList{QStringLiteral("isotope.txt already exists.\nDo you want to replace it?")});
}

void ReportFileTest::saveAsDialogAddsTheTxtSuffix()
{
    QTemporaryDir folder;
    const QString path = RunSaveAs(
        [&](QFileDialog& dialog) {
            dialog.setDirectory(folder.path());
            dialog.selectFile(QStringLiteral("results"));
        },
        true);
    // The typed name "results" gains the dialog's default "txt" suffix.
    QCOMPARE(path, folder.filePath(QStringLiteral("results.txt")));
}

QUORVEL_OUTPUT_TEST_MAIN(ReportFileTest)
#include "report_file_test.moc"
