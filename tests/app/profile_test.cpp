/*
 * Tests the settings-file reader and writer. Reads look a value up by section and name, ignoring
 * case, and return a default when either is missing. Writes change only the targeted value lines
 * and keep every other byte of the file as it was. Each write must produce a new file renamed into
 * place, leave no temporary file behind and carry over the old permissions, and a file the process
 * cannot read must be refused rather than written over. Readers go back to the file on every call,
 * so they see changes made by another CProfile or written to disk directly.
 */
#include "profile/profile.h"
#include "tests/app/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorvel;

namespace {

ino_t InodeOf(const std::string& path)
{
    // st is zero-initialised, so a path whose stat fails yields inode 0.
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    // 07777 keeps the permission bits along with the setuid, setgid and sticky bits, and drops the
    // file-type bits.
    return st.st_mode & 07777;
}

// Reads and writes a settings file that cannot be read: 0 when the write is
// refused for that reason and the values read are the defaults.
int TryToWriteOver(const std::string& path)
{
    // Return codes: 1 when the read did not give the default, 2 when the write went through, 4
    // when the error text gives another reason, and 0 when all three hold as expected.
    CProfile profile(path);
    std::string message;
    // The handler keeps only the latest message, so a later error would hide the reason checked
    // below.
    profile.SetErrorHandler([&](const std::string& text) { message = text; });
    if (profile.GetProfileString("QUORVEL", "Formula", "none") != "none")
        return 1;
    if (profile.WriteProfileString("QUORVEL", "Formula", "C6H6"))
        return 2;
    if (message.find("the file exists but cannot be read") == std::string::npos)
        return 4;
    return 0;
}

} // namespace

class ProfileTest : public QObject {
    Q_OBJECT
private slots:
    void init() { RemoveIni(); }

    void missingFileGivesDefaults()
    {
        // Reading with a missing file must not create one, as the IniExists check at the end
        // confirms.
        const CProfile profile;
        QCOMPARE(profile.GetProfileInt("QUORVEL", "RadioPos", 1), 1);
        QCOMPARE(profile.GetProfileString("QUORVEL", "Formula", "C6H6"), std::string("C6H6"));
        QVERIFY(!IniExists());
    }

    void readsLikeAWindowsProfile_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("intValue");
        QTest::addColumn<QString>("stringValue");
        // Default for a missing value: int -7, string "none".
        QTest::newRow("names ignore case") << "quorvel"
                                           << "FORMULA" << 0 << "C10H22(OH)3";
        QTest::newRow("name with spaces") << "Spectrum Globals"
                                          << "MIList Font Face" << 0 << "Liberation Serif";
        QTest::newRow("section with spaces, other case") << "spectrum globals"
                                                         << "mifooter font pointsize" << 14 << "14";
        QTest::newRow("negative number") << "QUORVEL"
                                         << "Font height" << -13 << "-13";
        // The int read takes the leading number of "3px", while the string read returns the whole
        // text.
        QTest::newRow("leading number of a text") << "QUORVEL"
                                                  << "LineThickness" << 3 << "3px";
        // An empty value is still a value: the string read returns "" rather than the default, and
        // only the int read falls back.
        QTest::newRow("empty value: int default") << "QUORVEL"
                                                  << "Other" << -7 << "";
        QTest::newRow("missing value") << "QUORVEL"
                                       << "Ion0" << -7 << "none";
        QTest::newRow("missing section") << "Elsewhere"
                                         << "Formula" << -7 << "none";
    }

    void readsLikeAWindowsProfile()
    {
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(int, intValue);
        QFETCH(QString, stringValue);
        WriteIni("[QUORVEL]\nFormula=C10H22(OH)3\nFont height=-13\nLineThickness=3px\nOther=\n"
                 "[Spectrum Globals]\nMIList Font Face=Liberation Serif\nMIFooter Font pointsize=14\n");
        const CProfile profile;
        const std::string s = section.toStdString();
        const std::string n = name.toStdString();
        QCOMPARE(profile.GetProfileInt(s.c_str(), n.c_str(), -7), intValue);
        QCOMPARE(QString::fromStdString(profile.GetProfileString(s.c_str(), n.c_str(), "none")), stringValue);
    }

    void writeKeepsWhatItDoesNotKnow()
    {
        // The existing key is spelled "formula"; the write replaces its value but keeps that
        // spelling, as the expected text shows.
        WriteIni("; kept comment\n[Other Program]\nkey=value with spaces\n\n[QUORVEL]\n; about the formula\n"
                 "formula=old\nUnknown Key=1\n; closing comment\n");
        CProfile profile;
        QVERIFY(profile.WriteProfileString("QUORVEL", "Formula", "C6H6"));
        // A section that does not yet exist is appended at the end, after a blank line.
        QVERIFY(profile.WriteProfileInt("Spectrum Globals", "MIList Font pointsize", 11));
        // Every line but the value written keeps its bytes; a new section follows a blank line.
        const std::string expected = "; kept comment\n[Other Program]\nkey=value with spaces\n\n[QUORVEL]\n"
                                     "; about the formula\nformula=C6H6\nUnknown Key=1\n; closing comment\n\n"
                                     "[Spectrum Globals]\nMIList Font pointsize=11\n";
        QCOMPARE(QString::fromStdString(ReadIni()), QString::fromStdString(expected));
        // Writing again the same values leaves the same bytes.
        QVERIFY(CProfile().WriteProfileString("QUORVEL", "Formula", "C6H6"));
        QCOMPARE(QString::fromStdString(ReadIni()), QString::fromStdString(expected));
    }

    void foreignLinesKeepTheirBytes_data()
    {
        using namespace std::string_literals;
        QTest::addColumn<QByteArray>("foreign");
        QTest::addColumn<QByteArray>("readAs"); // what "keep" in [Mine] reads as
        auto row = [](const char* name, const std::string& foreign, const char* keep) {
            QTest::newRow(name) << QByteArray(foreign.data(), static_cast<qsizetype>(foreign.size()))
                                << QByteArray(keep);
        };
        row("unclosed header", "[Mine\nkeep=1\n", "1");
        // The value is read only up to the NUL byte, so "keep" reads as "a" while the stored bytes
        // stay whole.
        row("NUL byte in a value", "[Mine]\nkeep=a\0b\nmore=2\n"s, "a");
        row("repeated names", "[Mine]\nkeep=1\nkeep=2\nKEEP=3\n", "1");
        row("lines without =", "[Mine]\njust words\n]\nkeep=1\n=orphan\n", "1");
        row("carriage returns", "[Mine]\r\nkeep=1\r\nbare\rtail\r\n", "1");
        row("spaces kept", "[ Mine ]  ; note\n  keep  =  1  \n\t\n", "1");
        row("no final line break", "[Mine]\nkeep=1", "1");
        row("binary bytes", "[Mine]\nkeep=\xff\xfe\x01\x7f\n\x1b[0m\n"s, "\xff\xfe\x01\x7f");
    }

    void foreignLinesKeepTheirBytes()
    {
        QFETCH(QByteArray, foreign);
        QFETCH(QByteArray, readAs);
        const std::string mine(foreign.constData(), static_cast<std::size_t>(foreign.size()));
        // Our section comes first, then the foreign section, so the new "Other" line must go in at
        // the end of our section, before the foreign lines.
        const std::string ours = "[QUORVEL]\nFormula=C2H6\n";
        WriteIni(ours + mine);
        QVERIFY(CProfile().WriteProfileString("QUORVEL", "Formula", "C6H6"));
        QVERIFY(CProfile().WriteProfileString("QUORVEL", "Other", "CH3"));
        const std::string once = ReadIni();
        QCOMPARE(QByteArray::fromStdString(once),
                 QByteArray::fromStdString("[QUORVEL]\nFormula=C6H6\nOther=CH3\n" + mine));
        QVERIFY(CProfile().WriteProfileString("QUORVEL", "Formula", "C6H6"));
        QVERIFY(CProfile().WriteProfileString("QUORVEL", "Other", "CH3"));
        // A second round of the same writes must leave the file byte for byte the same.
        QCOMPARE(QByteArray::fromStdString(ReadIni()), QByteArray::fromStdString(once));
        QCOMPARE(QByteArray::fromStdString(CProfile().GetProfileString("Mine", "keep", "?")), readAs);

        // Our section after theirs: their lines stay before it as they were.
        WriteIni(mine);
        QVERIFY(CProfile().WriteProfileString("QUORVEL", "Formula", "C6H6"));
        const std::string after = ReadIni();
        QVERIFY(after.size() > mine.size());
        // A foreign text without a final line break gets one before our appended section, and the
        // foreign bytes before that point are otherwise unchanged.
        const std::string lineEnded = mine.back() == '\n' ? mine : mine + "\n";
        QCOMPARE(QByteArray::fromStdString(after.substr(0, lineEnded.size())), QByteArray::fromStdString(lineEnded));
        QCOMPARE(CProfile().GetProfileString("QUORVEL", "Formula", "?"), std::string("C6H6"));
        QVERIFY(CProfile().WriteProfileString("QUORVEL", "Formula", "C6H6"));
        QCOMPARE(QByteArray::fromStdString(ReadIni()), QByteArray::fromStdString(after));
    }

    void ourRepeatedNameIsWrittenOnce()
    {
        // The first of repeated names is the one read, as a Windows profile reads it.
        WriteIni("[QUORVEL]\nFormula=C2H6\nformula=C3H8\n[Mine]\nFormula=kept\n");
        QCOMPARE(CProfile().GetProfileString("QUORVEL", "Formula", "?"), std::string("C2H6"));
        QVERIFY(CProfile().WriteProfileString("QUORVEL", "Formula", "C6H6"));
        // The write keeps only the first spelling in our section and drops the repeat, while the
        // same name in [Mine] is left alone.
        QCOMPARE(ReadIni(), std::string("[QUORVEL]\nFormula=C6H6\n[Mine]\nFormula=kept\n"));
    }

    void oneActionIsOneReplacement()
    {
        WriteIni("[QUORVEL]\nFormula=C2H6\n");
        const ino_t before = InodeOf(IniPath());
        CProfile profile;
        // Several values go to the file in one replacement, including a new section that is
        // appended after a blank line.
        QVERIFY(profile.WriteProfileValues(
            {{"QUORVEL", "Formula", "C6H6"}, {"QUORVEL", "RadioPos", "0"}, {"Spectrum Globals", "CheckPL", "1"}}));
        QVERIFY(InodeOf(IniPath()) != before);
        QCOMPARE(ReadIni(), std::string("[QUORVEL]\nFormula=C6H6\nRadioPos=0\n\n[Spectrum Globals]\nCheckPL=1\n"));
    }

    void carriageReturnsEndCommentLinesToo()
    {
        // The parser reads "RadioPos=9" as a value of its own; carried over as part of a
        // trailing comment it would come back after the new value and override it.
        WriteIni("[QUORVEL]\n; note\rRadioPos=9\n");
        CProfile profile;
        QVERIFY(profile.WriteProfileInt("QUORVEL", "RadioPos", 0));
        // The default of 7 is distinct from both 9 and 0, so reading 0 shows that the new value
        // was the one kept.
        QCOMPARE(CProfile().GetProfileInt("QUORVEL", "RadioPos", 7), 0);
    }

    void writeReplacesTheFileWhole()
    {
        WriteIni("[QUORVEL]\nFormula=C6H6\n");
        const ino_t before = InodeOf(IniPath());
        CProfile profile;
        QVERIFY(profile.WriteProfileString("QUORVEL", "Formula", "C2H6"));
        // A new file renamed over the old one, never the old one rewritten in place.
        QVERIFY(InodeOf(IniPath()) != before);
        // No temporary file is left beside it.
        int entries = 0;
        // This assumes the settings file is alone in its folder, so a count above one means a
        // temporary file was left behind.
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(IniPath()).parent_path()))
            ++entries;
        QCOMPARE(entries, 1);
        QCOMPARE(ReadIni(), std::string("[QUORVEL]\nFormula=C2H6\n"));
    }

    void seesChangesMadeByOthers()
    {
        CProfile reader;
        QCOMPARE(reader.GetProfileString("QUORVEL", "Other", "D"), std::string("D"));
        CProfile writer;
        writer.WriteProfileString("QUORVEL", "Other", "CH3");
        // The same reader returns the new value, so it does not keep what it read earlier.
        QCOMPARE(reader.GetProfileString("QUORVEL", "Other", "D"), std::string("CH3"));
        WriteIni("[QUORVEL]\nOther=Cl\n");
        QCOMPARE(reader.GetProfileString("QUORVEL", "Other", "D"), std::string("Cl"));
    }

    void pathFollowsXdgConfigHome()
    {
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", "/some/where");
        QCOMPARE(QString::fromStdString(CProfile::DefaultPath().string()),
                 QStringLiteral("/some/where/quorvel/quorvel.ini"));
        // An empty variable counts as unset, and the path falls back to .config under the home
        // folder.
        qputenv("XDG_CONFIG_HOME", "");
        QVERIFY(QString::fromStdString(CProfile::DefaultPath().string()).endsWith("/.config/quorvel/quorvel.ini"));
        // The saved value is put back so later tests use the same settings location.
        qputenv("XDG_CONFIG_HOME", saved);
    }

    void rewriteKeepsTheFilePermissions()
    {
        WriteIni("[QUORVEL]\nFormula=C6H6\n");
        QVERIFY(::chmod(IniPath().c_str(), 0640) == 0);
        const ino_t before = InodeOf(IniPath());
        QVERIFY(CProfile().WriteProfileString("QUORVEL", "Formula", "C2H6"));
        QVERIFY(InodeOf(IniPath()) != before);
        // The new file renamed into place takes on the old file's 0640 mode rather than a default
        // one.
        QCOMPARE(ModeOf(IniPath()), mode_t(0640));
        QCOMPARE(ReadIni(), std::string("[QUORVEL]\nFormula=C2H6\n"));
    }

    void unreadableFileIsNeverWrittenOver()
    {
        // A folder anyone may write to, holding a settings file only its owner may write and nobody read.
        QTemporaryDir folder;
        // With the folder open to anyone, a rename into it would succeed, so only the check for an
        // unreadable file prevents the write.
        QVERIFY(::chmod(folder.path().toLocal8Bit().constData(), 0777) == 0);
        const std::string path = folder.filePath(QStringLiteral("quorvel.ini")).toStdString();
        const std::string original = "[QUORVEL]\nFormula=C2H6\nRadioPos=0\n";
        std::ofstream(path, std::ios::binary) << original;
        QVERIFY(::chmod(path.c_str(), 0200) == 0);

        // Permissions do not bind the superuser: the write is tried as the user nobody.
        const bool asRoot = ::geteuid() == 0;
        // When not running as root there is no fork: child is set to 0 so the test runs in this
        // process.
        const pid_t child = asRoot ? ::fork() : 0;
        QVERIFY(child >= 0);
        if (child == 0) {
            if (asRoot && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(3);
            const int outcome = TryToWriteOver(path);
            if (asRoot)
                ::_exit(outcome);
            QCOMPARE(outcome, 0);
        } else {
            int status = -1;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
        }
        // The file is made readable again so its bytes can be compared with the original.
        QVERIFY(::chmod(path.c_str(), 0600) == 0);
        std::ifstream in(path, std::ios::binary);
        QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), original);
        // Only the settings file remains in the folder, so the refused write left no temporary
        // file behind.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"quorvel.ini"}));
    }
};

// The macro supplies the test executable's entry point for this test class.
QUORVEL_APP_TEST_MAIN(ProfileTest)
#include "profile_test.moc"
