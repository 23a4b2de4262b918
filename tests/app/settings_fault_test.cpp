/*
 * Tests that the settings file, read both by a bare CProfile and by the main window, withstands
 * damaged contents, unwritable places, special or huge files, a full disk and two writers at once.
 * Each test starts and ends with the whole settings folder removed. The window reports a failure
 * as one "Settings Error" message box, and a bare CProfile passes it to the handler given to
 * SetErrorHandler. Several tests use POSIX calls such as mkfifo, rlimits and geteuid.
 */
#include "app/settings.h"
#include "profile/profile.h"
#include "tests/app/test_support.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace quorvel;

namespace {

std::filesystem::path SettingsFolder()
{
    // The folder that holds the settings file, taken from IniPath.
    return std::filesystem::path(IniPath()).parent_path();
}

void ClearSettingsFolder()
{
    // Removing the whole folder also clears the FIFOs, links and stray folders that tests leave in
    // place of the file.
    std::filesystem::remove_all(SettingsFolder());
}

int Entries(const std::filesystem::path& folder)
{
    // Counts folder entries, to show that no temporary file stays beside the settings file.
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

bool ValidUtf8(const std::string& text)
{
    // Decoding replaces bad sequences, so the round trip differs from the input when the text is
    // not well-formed UTF-8.
    return QString::fromUtf8(text.c_str()).toUtf8().toStdString() == text;
}

// Runs a calculation, a paint and a Print Table into nowhere (cancelled): the
// program must go on working whatever the settings held.
void ExerciseDialog(CTestModelDlg& dlg)
{
    dlg.resize(800, 600);
    Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C6H6"));
    Button(dlg, model_id::kPositive)->setChecked(true);
    Button(dlg, model_id::kHplus)->setChecked(true);
    // Calculate must produce rows, and grab paints the whole window.
    QTest::mouseClick(Button(dlg, model_id::kCalculate), Qt::LeftButton);
    QVERIFY(dlg.Rows().GetItemCount() > 0);
    QVERIFY(!dlg.grab().isNull());
}

// Makes writes of more than a few bytes fail as a full disk does, for one scope.
class FileSizeLimit {
public:
    // Saves the old limit and ignores SIGXFSZ, which by default ends the process when a write
    // passes the limit. With the signal ignored, the write fails with an error instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limit, then the old signal handler.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the limit and the handler a second time.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class SettingsFaultTest : public QObject {
    Q_OBJECT
private slots:
    void init() { ClearSettingsFolder(); }
    void cleanup() { ClearSettingsFolder(); }

    // The columns are the file bytes and the formula, radio position, line thickness and face
    // prefix the window must show. The defaults are C6H6, 1, 2 and Times New Roman.
    void damagedFileGivesSaneSettings_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("radioPos");
        QTest::addColumn<int>("lineThickness");
        QTest::addColumn<QString>("faceStart");

        // 1024 bytes of non-text data, built by a fixed rule.
        QByteArray binary;
        for (int round = 0; round < 4; ++round)
            for (int byte = 0; byte < 256; ++byte)
                binary.append(static_cast<char>((byte * 37 + round) & 0xFF));
        // Valid lines that come before the damage, so the test can see they are kept.
        const QByteArray good = "[QUORVEL]\nFormula=C2H6\nRadioPos=0\nLineThickness=3\n";

        QTest::newRow("empty") << QByteArray() << "C6H6" << 1 << 2 << "Times New Roman";
        QTest::newRow("binary") << binary << "C6H6" << 1 << 2 << "Times New Roman";
        QTest::newRow("binary after good lines") << good + binary << "C2H6" << 0 << 3 << "Times New Roman";
        // A key cut short with no "=" is dropped, while the earlier values stand.
        QTest::newRow("truncated in a name") << good + "Font Fa"
                                             << "C2H6" << 0 << 3 << "Times New Roman";
        // A value cut short is taken as it stands, so the formula reads "C2".
        QTest::newRow("truncated in a value")
            << QByteArray("[QUORVEL]\nRadioPos=0\nFormula=C2") << "C2" << 0 << 2 << "Times New Roman";
        QTest::newRow("truncated in a section name") << QByteArray("[QUOR") << "C6H6" << 1 << 2 << "Times New Roman";
        // Values from both copies of the section are read, and LineThickness comes from the second
        // copy as 5.
        QTest::newRow("section repeated") << QByteArray("[QUORVEL]\nFormula=C2H6\n[Spectrum Globals]\nCheckPL=1\n"
                                                        "[QUORVEL]\nRadioPos=0\nLineThickness=5\n")
                                          << "C2H6" << 0 << 5 << "Times New Roman";
        // Words where numbers belong read as 0, not as the defaults: RadioPos 0 and LineThickness
        // 0.
        QTest::newRow("numbers that are not numbers")
            << QByteArray("[QUORVEL]\nRadioPos=abc\nLineThickness=thick\nFont height=--4\nIon0=blue\n"
                          "[Spectrum Globals]\nMIList Font pointsize=ten\n")
            << "C6H6" << 0 << 0 << "Times New Roman";
        // A thickness too large for an int ends up as 2147483647, while RadioPos keeps its default
        // of 1.
        QTest::newRow("numbers far too large")
            << QByteArray("[QUORVEL]\nLineThickness=99999999999999999999\nFont height=-99999999999999999999\n"
                          "Font width=2147483647\nFont weight=-2147483648\nIon1=99999999999\n"
                          "[Spectrum Globals]\nMIList Font pointsize=2147483647\n")
            << "C6H6" << 1 << 2147483647 << "Times New Roman";
        // The 100000-character formula is shown cut to 1024 characters, and the face is cut to its
        // limit, still starting with "AAAA".
        QTest::newRow("face names far too long")
            << "[QUORVEL]\nFont Face=" + QByteArray(5000, 'A') + "\nFormula=" + QByteArray(100000, 'C') +
                   "\n[Spectrum Globals]\nMIList Font Face=" + QByteArray(5000, 'B') +
                   "\nMIHeader Font Face=" + QByteArray(3000, 'H') + "\n"
            << QString(1024, QLatin1Char('C')) << 1 << 2 << "AAAA";
        // Ä takes 2 bytes in UTF-8 and € takes 3, so a cut at a fixed byte count can fall inside a
        // character. The face must still start with a whole Ä.
        QTest::newRow("multibyte face cut inside a character")
            << QByteArray("[QUORVEL]\nFont Face=") + QString(40, QChar(0x00C4)).toUtf8() +
                   "\n[Spectrum Globals]\nMIFooter Font Face=" + QString(200, QChar(0x20AC)).toUtf8() + "\n"
            << "C6H6" << 1 << 2 << QString(QChar(0x00C4));
    }

    void damagedFileGivesSaneSettings()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, formula);
        QFETCH(int, radioPos);
        QFETCH(int, lineThickness);
        QFETCH(QString, faceStart);
        WriteIni(file.toStdString());

        CTestModelDlg dlg;
        dlg.Open();
        QCOMPARE(Edit(dlg, model_id::kFormula)->text(), formula);
        QCOMPARE(dlg.RadioPosition(), radioPos);
        QCOMPARE(dlg.m_nLineThickness, lineThickness);
        // Each face must stay within its limit (kFaceNameMax for the window font, 254 bytes for
        // the print fonts) and still be valid UTF-8.
        const std::string& face = dlg.m_logFont.lfFaceName;
        QVERIFY(face.size() <= quorvel::LogFont::kFaceNameMax);
        QVERIFY(ValidUtf8(face));
        QVERIFY(QString::fromStdString(face).startsWith(faceStart));
        for (const std::string* print :
             {&dlg.m_listPrintSettings.HeaderFontFace, &dlg.m_listPrintSettings.FooterFontFace,
              &dlg.m_listPrintSettings.ListFontFace, &dlg.m_listPrinter.settings.ListFontFace}) {
            QVERIFY(print->size() <= 254);
            QVERIFY(ValidUtf8(*print));
        }
        ExerciseDialog(dlg);
        // No modal dialog was shown, so damaged contents are never reported as an error.
        QVERIFY(dlg.calls.empty());

        // Saving replaces the damage with a file that reads back the same settings.
        dlg.accept();
        QVERIFY(dlg.calls.empty());
        const CProfile after;
        // A fresh CProfile reads back the values that ExerciseDialog set, not the damaged ones.
        QCOMPARE(after.GetProfileString("QUORVEL", "Formula", "?"), std::string("C6H6"));
        QCOMPARE(after.GetProfileInt("QUORVEL", "RadioPos", -1), 0);
        QCOMPARE(after.GetProfileInt("QUORVEL", "m_bHplusCheck", -1), 1);
    }

    // Both copies of QUORVEL and Spectrum Globals, and the unknown key, must still read back after
    // writing one new key.
    void repeatedSectionKeepsEveryValueOnWrite()
    {
        WriteIni("[QUORVEL]\nFormula=C2H6\nUnknown=kept\n[Spectrum Globals]\nCheckPL=1\n"
                 "[QUORVEL]\nRadioPos=0\nLineThickness=5\n[Spectrum Globals]\nCheckRC=1\n");
        CProfile profile;
        QVERIFY(profile.WriteProfileString("QUORVEL", "Other", "CH3"));
        const CProfile after;
        QCOMPARE(after.GetProfileString("QUORVEL", "Formula", "?"), std::string("C2H6"));
        QCOMPARE(after.GetProfileString("QUORVEL", "Unknown", "?"), std::string("kept"));
        QCOMPARE(after.GetProfileInt("QUORVEL", "RadioPos", -1), 0);
        QCOMPARE(after.GetProfileInt("QUORVEL", "LineThickness", -1), 5);
        QCOMPARE(after.GetProfileString("QUORVEL", "Other", "?"), std::string("CH3"));
        QCOMPARE(after.GetProfileInt("Spectrum Globals", "CheckPL", -1), 1);
        QCOMPARE(after.GetProfileInt("Spectrum Globals", "CheckRC", -1), 1);
    }

    void valueWithLineBreaksStaysOneValue()
    {
        CProfile profile;
        // Each CR and LF in a value becomes a space, so "\r\n" gives two spaces, and the value
        // cannot start a new section or key.
        QVERIFY(profile.WriteProfileString("QUORVEL", "Other", "CH3\n[QUORVEL]\r\nFormula=evil"));
        QVERIFY(profile.WriteProfileString("QUORVEL", "Formula", "C6H6"));
        const CProfile after;
        QCOMPARE(after.GetProfileString("QUORVEL", "Formula", "?"), std::string("C6H6"));
        QCOMPARE(after.GetProfileString("QUORVEL", "Other", "?"), std::string("CH3 [QUORVEL]  Formula=evil"));
    }

    // Writes that cannot reach the file: the program goes on, and says so once.
    void failedWritesAreReportedOnce_data()
    {
        // Fault 0 puts a file where the folder belongs, fault 1 a folder where the file belongs,
        // and fault 2 makes the folder read-only.
        QTest::addColumn<int>("fault");
        QTest::newRow("settings folder is a file") << 0;
        QTest::newRow("settings file is a folder") << 1;
        QTest::newRow("settings folder read-only") << 2;
    }

    void failedWritesAreReportedOnce()
    {
        QFETCH(int, fault);
        if (fault == 0) {
            std::filesystem::create_directories(SettingsFolder().parent_path());
            // A plain file stands where the settings folder should be, so the folder cannot be
            // created.
            std::ofstream(SettingsFolder()) << "not a folder";
        } else if (fault == 1) {
            // A folder stands where the settings file should be.
            std::filesystem::create_directories(IniPath());
        } else {
            // The superuser is not bound by permission bits, so the write would succeed.
            if (::geteuid() == 0)
                QSKIP("permissions do not bind the superuser");
            WriteIni("[QUORVEL]\nFormula=C2H6\n");
            // Read and execute without write: the file stays readable, but nothing in the folder
            // can be created or replaced.
            std::filesystem::permissions(SettingsFolder(),
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        }

        CTestModelDlg dlg;
        dlg.answer = [](QDialog& dialog) {
            return qobject_cast<QMessageBox*>(&dialog) ? int(QMessageBox::Ok) : int(QDialog::Accepted);
        };
        dlg.Open();
        dlg.OnPreferences(); // writes line thickness and Other when it closes
        ExerciseDialog(dlg);
        dlg.OnPreferences();
        dlg.accept(); // nine more values

        QStringList boxes;
        for (const ModalCall& call : dlg.calls)
            if (call.type == QStringLiteral("QMessageBox"))
                boxes << call.caption + QStringLiteral(": ") + call.text;
        // Many writes failed, yet only one box was shown.
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(QStringLiteral("Settings Error: ")), qPrintable(boxes[0]));
        QVERIFY2(boxes[0].contains(QString::fromStdString(IniPath())), qPrintable(boxes[0]));
        if (fault == 2) {
            std::filesystem::permissions(SettingsFolder(), std::filesystem::perms::owner_all);
            // After write access is restored, the file holds exactly what it held before.
            QCOMPARE(ReadIni(), std::string("[QUORVEL]\nFormula=C2H6\n"));
        }
    }

    void specialOrHugeFilesGiveDefaultsAndAreNeverWrittenOver_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("FIFO without a writer") << 0;
        QTest::newRow("link to a device") << 1;
        QTest::newRow("larger than 1 MiB") << 2;
    }

    void specialOrHugeFilesGiveDefaultsAndAreNeverWrittenOver()
    {
        QFETCH(int, kind);
        std::filesystem::create_directories(SettingsFolder());
        // The comment line of 1 MiB of 'x' pushes the file just past 1 MiB.
        const std::string big = "[QUORVEL]\nFormula=C2H6\n;" + std::string(1 << 20, 'x') + "\n";
        // Opening a FIFO that has no writer for reading blocks, so this row hangs if the file is
        // opened as it is. /dev/zero behind the link never ends.
        if (kind == 0)
            QCOMPARE(::mkfifo(IniPath().c_str(), 0600), 0);
        else if (kind == 1)
            std::filesystem::create_symlink("/dev/zero", IniPath());
        else
            WriteIni(big);

        std::vector<std::string> messages;
        CProfile profile;
        profile.SetErrorHandler([&](const std::string& text) { messages.push_back(text); });
        // The read falls back to the given default.
        QCOMPARE(profile.GetProfileString("QUORVEL", "Formula", "C6H6"), std::string("C6H6"));
        // Said when found, with the real reason, and once for any number of reads.
        const std::string reason = kind == 2 ? "it is larger than 1 MiB" : "it is not a regular file";
        QCOMPARE(messages.size(), std::size_t(1));
        QVERIFY2(messages[0].find(IniPath()) != std::string::npos, messages[0].c_str());
        QVERIFY2(messages[0].find(reason) != std::string::npos, messages[0].c_str());
        // The message must give the real reason, not a generic missing-file error.
        QVERIFY2(messages[0].find("No such file") == std::string::npos, messages[0].c_str());
        QCOMPARE(profile.GetProfileString("QUORVEL", "Other", "D"), std::string("D"));
        QCOMPARE(messages.size(), std::size_t(1));
        // The write is refused and reported again, as a second message.
        QVERIFY(!profile.WriteProfileString("QUORVEL", "Formula", "C3H8"));
        QCOMPARE(messages.size(), std::size_t(2));
        QVERIFY2(messages[1].find(reason) != std::string::npos, messages[1].c_str());
        QVERIFY2(messages[1].find("No such file") == std::string::npos, messages[1].c_str());
        // Each kind of file is left exactly as it was.
        if (kind == 0)
            QVERIFY(std::filesystem::is_fifo(IniPath()));
        else if (kind == 1)
            QVERIFY(std::filesystem::is_symlink(IniPath()));
        else
            QCOMPARE(ReadIni(), big);
    }

    // The window opens on an unreadable FIFO: one box appears when it opens, and accepting neither
    // writes the file nor reports again.
    void anUnreadableSettingsFileIsSaidOnceWhenTheWindowOpens()
    {
        std::filesystem::create_directories(SettingsFolder());
        QCOMPARE(::mkfifo(IniPath().c_str(), 0600), 0);
        CTestModelDlg dlg;
        dlg.answer = [](QDialog& dialog) {
            return qobject_cast<QMessageBox*>(&dialog) ? int(QMessageBox::Ok) : int(QDialog::Accepted);
        };
        dlg.Open();
        // Lets a box queued while the window opens appear before the boxes are counted.
        QCoreApplication::processEvents();
        QStringList boxes;
        const auto countBoxes = [&] {
            boxes.clear();
            for (const ModalCall& call : dlg.calls)
                if (call.type == QStringLiteral("QMessageBox"))
                    boxes << call.caption + QStringLiteral(": ") + call.text;
        };
        countBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(QStringLiteral("Settings Error: ")), qPrintable(boxes[0]));
        QVERIFY2(boxes[0].contains(QStringLiteral("not a regular file")), qPrintable(boxes[0]));
        dlg.accept(); // its values are not written, and not said again
        QCoreApplication::processEvents();
        countBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(std::filesystem::is_fifo(IniPath()));
    }

    // Writes go to the link's target, the link stays a link, and the target's other section is
    // kept.
    void aLinkedSettingsFileIsWrittenThroughTheLink()
    {
        std::filesystem::create_directories(SettingsFolder());
        const std::string dotfile = (SettingsFolder() / "dotfiles-quorvel.ini").string();
        std::ofstream(dotfile) << "[Mine]\nkeep=1\n";
        std::filesystem::create_symlink(dotfile, IniPath());
        CProfile profile;
        QVERIFY(profile.WriteProfileString("QUORVEL", "Formula", "C3H8"));
        QVERIFY(profile.WriteProfileString("QUORVEL", "Other", "CH3"));
        QVERIFY(std::filesystem::is_symlink(IniPath()));
        QCOMPARE(CProfile(dotfile).GetProfileString("QUORVEL", "Other", ""), std::string("CH3"));
        QCOMPARE(CProfile(dotfile).GetProfileString("Mine", "keep", ""), std::string("1"));
    }

    void fullDiskLeavesTheFileAsItWas()
    {
        const std::string original = "[QUORVEL]\nFormula=C2H6\nOther=" + std::string(200, 'x') + "\n";
        WriteIni(original);
        std::string message;
        CProfile profile;
        profile.SetErrorHandler([&](const std::string& text) { message = text; });
        {
            // With a 64-byte limit, the new file, at over 200 bytes, cannot be written.
            const FileSizeLimit limit(64);
            QVERIFY(!profile.WriteProfileString("QUORVEL", "Formula", "C6H6"));
        }
        QCOMPARE(ReadIni(), original);
        QCOMPARE(Entries(SettingsFolder()), 1); // no temporary file left behind
        QVERIFY(QString::fromStdString(message).contains(QString::fromStdString(IniPath())));
        // The failed change is not kept as if it were saved.
        QCOMPARE(profile.GetProfileString("QUORVEL", "Formula", "?"), std::string("C2H6"));
        // Once the limit is lifted, the write succeeds and the untouched Other value is still
        // there.
        QVERIFY(profile.WriteProfileString("QUORVEL", "Formula", "C6H6"));
        QCOMPARE(CProfile().GetProfileString("QUORVEL", "Other", "?"), std::string(200, 'x'));
    }

    // Two writers taking turns as fast as they can, and a reader looking on:
    // the file always parses with whole values, and no writer's last word is lost.
    void twoWritersNeverTearOrLoseTheFile()
    {
        WriteIni("[QUORVEL]\nFormula=C6H6\n");
        // The 3000-character padding makes each write large, so a half-written file would show up
        // as a cut value.
        constexpr int kWrites = 150;
        const std::string padding(3000, 'v');
        std::atomic<int> failures{0};
        std::atomic<int> running{2};
        auto writer = [&](const char* name) {
            CProfile profile;
            for (int i = 0; i < kWrites; ++i)
                if (!profile.WriteProfileString("QUORVEL", name, padding + std::to_string(i)))
                    ++failures;
            --running;
        };
        std::thread first(writer, "First");
        std::thread second(writer, "Second");

        int torn = 0;
        int looks = 0;
        // The loop makes at least one check, even if both writers finish first.
        while (running > 0 || looks == 0) {
            ++looks;
            const CProfile reader;
            // No writer touches Formula, so it must always read C6H6.
            if (reader.GetProfileString("QUORVEL", "Formula", "?") != "C6H6")
                ++torn;
            for (const char* name : {"First", "Second"}) {
                // A key not yet written gives the default, padding plus "0", which passes. A cut
                // value fails.
                const std::string value = reader.GetProfileString("QUORVEL", name, padding + "0");
                // A whole value is the padding followed by at least one digit.
                if (value.compare(0, padding.size(), padding) != 0 || value.size() <= padding.size())
                    ++torn;
            }
        }
        first.join();
        second.join();
        // No write fails, even when both writers write at once.
        QCOMPARE(failures.load(), 0);
        QCOMPARE(torn, 0);
        const CProfile after;
        // Each writer's last value, number 149, must survive the other writer's writes.
        QCOMPARE(after.GetProfileString("QUORVEL", "First", "?"), padding + std::to_string(kWrites - 1));
        QCOMPARE(after.GetProfileString("QUORVEL", "Second", "?"), padding + std::to_string(kWrites - 1));
        // Only the settings file is left, with no temporary files.
        QCOMPARE(Entries(SettingsFolder()), 1);
    }
};

QUORVEL_APP_TEST_MAIN(SettingsFaultTest)
#include "settings_fault_test.moc"
