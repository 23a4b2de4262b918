/*
 * Tests how CSaveFileDialog reads a typed name: links are followed before `..` is applied, `~`
 * means HOME, and the default suffix is added only when the name has none. It also checks that
 * cancelling gives no path and that the replace question is asked about the file the resolved path
 * names. LinkedFolders builds a fresh tree per test, and Type places the dialog in `sa` and types
 * into its name box. The dialog runs through RunSaveFileDialog with a runner instead of exec.
 */
#include "output/save_file_dialog.h"
#include "tests/output/output_testing.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

using namespace quorvel;

namespace {

// top/sa/lnkdir -> top/elsewhere/deep/dir, with a file sa/victim.txt the
// textual reading of "lnkdir/../victim.txt" would hit.
struct LinkedFolders {
    // QTemporaryDir removes the whole tree when the struct is destroyed.
    QTemporaryDir top;
    QString Path(const QString& relative) const { return top.filePath(relative); }
    LinkedFolders()
    {
        QDir(top.path()).mkpath(QStringLiteral("sa"));
        QDir(top.path()).mkpath(QStringLiteral("elsewhere/deep/dir"));
        QDir(top.path()).mkpath(QStringLiteral("home"));
        // sa/lnkdir/.. resolves to elsewhere/deep, while the textual reading stays in sa. That is
        // where victim.txt holds "keep".
        QFile::link(Path(QStringLiteral("elsewhere/deep/dir")), Path(QStringLiteral("sa/lnkdir")));
        QFile victim(Path(QStringLiteral("sa/victim.txt")));
        if (victim.open(QIODevice::WriteOnly))
            victim.write("keep\n");
    }
};

// The dialog in sa with name typed into its name box, as a user types it.
void Type(CSaveFileDialog& dialog, const LinkedFolders& folders, const QString& name)
{
    dialog.setDirectory(folders.Path(QStringLiteral("sa")));
    QLineEdit* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Fails the test if the dialog has no child with this object name.
    QVERIFY(edit);
    // `TOP` is replaced by the temporary root, so the absolute row can name a path known only at
    // run time.
    edit->setText(name.contains(QLatin1String("TOP")) ? QString(name).replace(QLatin1String("TOP"), folders.top.path())
                                                      : name);
}

// Where the file system puts path: its folder resolved, its name kept.
QString Resolved(const QString& path)
{
    // Only the folder part is made canonical, because canonicalFilePath gives an empty string for
    // a file that does not exist yet. Both sides of the compare pass through here, so a link in
    // the temporary root's own path cancels out.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return QFileInfo(path.left(slash)).canonicalFilePath() + path.mid(slash);
}

} // namespace

class SaveFileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void typedNamesAreReadAsTheFileSystemReadsThem_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("suffix");
        // A suffix is added only to a name without one: "report" becomes report.txt and report.csv
        // is kept. `~` lands in the tree's home because the test points HOME there.
        QTest::addColumn<QString>("lands"); // relative to top, worked out from the folders above
        QTest::newRow("dot-dot through the link") << "lnkdir/../victim.txt"
                                                  << ""
                                                  << "elsewhere/deep/victim.txt";
        QTest::newRow("suffix added") << "lnkdir/../report"
                                      << "txt"
                                      << "elsewhere/deep/report.txt";
        QTest::newRow("suffix kept") << "lnkdir/../report.csv"
                                     << "txt"
                                     << "elsewhere/deep/report.csv";
        QTest::newRow("into the link") << "lnkdir/in.txt"
                                       << ""
                                       << "elsewhere/deep/dir/in.txt";
        QTest::newRow("dot") << "./plain.txt"
                             << ""
                             << "sa/plain.txt";
        QTest::newRow("absolute") << "TOP/sa/lnkdir/../abs.txt"
                                  << ""
                                  << "elsewhere/deep/abs.txt";
        QTest::newRow("home") << "~/mine.txt"
                              << ""
                              << "home/mine.txt";
    }

    void typedNamesAreReadAsTheFileSystemReadsThem()
    {
        QFETCH(QString, typed);
        QFETCH(QString, suffix);
        QFETCH(QString, lands);
        LinkedFolders folders;
        const QByteArray home = qgetenv("HOME");
        // HOME is restored right after the run and before the QCOMPARE, so a failing compare does
        // not leave it changed.
        qputenv("HOME", QFile::encodeName(folders.Path(QStringLiteral("home"))));
        CSaveFileDialog dialog(nullptr);
        dialog.setDefaultSuffix(suffix);
        Type(dialog, folders, typed);
        const QString path = RunSaveFileDialog(dialog, [](QDialog&) { return int(QDialog::Accepted); });
        qputenv("HOME", home);
        QCOMPARE(Resolved(path), Resolved(folders.Path(lands)));
    }

    void cancelGivesNoPath()
    {
        LinkedFolders folders;
        CSaveFileDialog dialog(nullptr);
        Type(dialog, folders, QStringLiteral("out.txt"));
        // A rejected run must return an empty path even though a name was typed.
        QVERIFY(RunSaveFileDialog(dialog, [](QDialog&) { return int(QDialog::Rejected); }).isEmpty());
    }

    // The question is asked of the file the typed path names, not of sa/victim.txt.
    void asksBeforeReplacingTheFileThePathNames_data()
    {
        // sa/victim.txt always exists, so a question in the new-file row would mean the textual
        // path was checked. targetExists creates the file the resolved path names.
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("new file: no question") << false << int(QMessageBox::No) << false << true;
        QTest::newRow("existing file, yes") << true << int(QMessageBox::Yes) << true << true;
        QTest::newRow("existing file, no") << true << int(QMessageBox::No) << true << false;
    }

    void asksBeforeReplacingTheFileThePathNames()
    {
        QFETCH(bool, targetExists);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, accepted);
        LinkedFolders folders;
        if (targetExists) {
            QFile target(folders.Path(QStringLiteral("elsewhere/deep/victim.txt")));
            QVERIFY(target.open(QIODevice::WriteOnly));
        }
        QStringList questions;
        // The second argument is the runner for the replace question. It records the box's text
        // and returns the fetched answer.
        CSaveFileDialog dialog(nullptr, [&](QDialog& box) {
            questions << static_cast<QMessageBox&>(box).text();
            return answer;
        });
        Type(dialog, folders, QStringLiteral("lnkdir/../victim.txt"));
        // accept() runs the existing-name check directly, with no event loop. A No answer must
        // leave the dialog not Accepted.
        dialog.accept();
        QCOMPARE(questions, asked
                                ? QStringList{QStringLiteral("victim.txt already exists.\nDo you want to replace it?")}
                                : QStringList{});
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    }
};

QUORVEL_OUTPUT_TEST_MAIN(SaveFileDialogTest)
#include "save_file_dialog_test.moc"
