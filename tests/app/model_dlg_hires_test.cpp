/*
 * Checks the model dialog's high-resolution results against quorvel-cli and quorvel-render, each
 * run as a separate program with the same settings. Each test writes a settings file, builds a
 * CTestModelDlg and runs glucose with H+ and Na+ through CalculateGlucose. It then compares the
 * table, the copied text, the profile curves or the copied SVG with what the command line prints
 * or draws. CliPeaks sorts the command line's rows by m/z, while DialogPeaks reads the table in
 * its shown order. The comparisons pair rows by index, so they rely on the table already being in
 * m/z order.
 */
#include "tests/app/test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <map>

using namespace quorvel;

namespace {

// One row from either side. The adduct is compared as text, so the table's first column must equal
// the tsv's third cell exactly.
struct Peak {
    std::string adduct;
    double mz = 0.0;
    double intensity = 0.0;
};

// A program's standard output, run with the test's settings folder.
QByteArray Output(const char* program, const QStringList& args)
{
    // Waits with no timeout, so a program that never ends stalls the test. Only standard output is
    // read; standard error is not part of the result.
    QProcess process;
    process.start(QString::fromLatin1(program), args);
    process.waitForFinished(-1);
    return process.readAllStandardOutput();
}

// quorvel-cli's tsv rows: adduct, m/z and intensity, in m/z order.
std::vector<Peak> CliPeaks(const QStringList& args)
{
    std::vector<Peak> peaks;
    const QList<QByteArray> lines = Output(QUORVEL_CLI_PATH, args + QStringList{"--format", "tsv"}).split('\n');
    // Starts at 1 to skip the tsv heading line. Rows with fewer than five cells are skipped, such
    // as the empty piece after the final newline.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> cells = lines[i].split('\t');
        if (cells.size() >= 5)
            peaks.push_back({cells[2].toStdString(), cells[3].toDouble(), cells[4].toDouble()});
    }
    // A stable sort keeps rows of equal m/z in the command line's own order.
    std::stable_sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.mz < b.mz; });
    return peaks;
}

// Column 0 gives the adduct; Mz and Intensity give the numbers, in the table's current row order.
std::vector<Peak> DialogPeaks(const CModelDlg& dlg)
{
    std::vector<Peak> peaks;
    const CResultTable& rows = dlg.Rows();
    for (int r = 0; r < rows.GetItemCount(); ++r)
        peaks.push_back({rows.ItemText(r, 0), rows.Mz(r), rows.Intensity(r)});
    return peaks;
}

// Glucose, positive, H+ and Na+, in the mode the settings file names.
void CalculateGlucose(CTestModelDlg& dlg)
{
    dlg.Open();
    dlg.resize(900, 700);
    Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C6H12O6"));
    Button(dlg, model_id::kPositive)->setChecked(true);
    Button(dlg, model_id::kHplus)->setChecked(true);
    // H+ and Na+ give two ions, and profileRunKeepsACurveForEachIon counts on that when it expects
    // two curves.
    Button(dlg, model_id::kNaplus)->setChecked(true);
    Click(dlg, model_id::kCalculate);
}

// The command-line form of CalculateGlucose's choices; each test appends its mode options to it.
const QStringList kGlucose{"--positive", "--adducts", "H+,Na+", "C6H12O6"};

} // namespace

class ModelDlgHighResolutionTest : public QObject {
    Q_OBJECT
private slots:
    void init() { RemoveIni(); }

    // The table lists what quorvel-cli lists for the same run, to the 6 decimals of its cells.
    void tableListsTheCommandLinesPeaks_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("headings"); // the model text's lines before the rows, the blank one skipped
        // Fine and profile runs put three heading lines before the rows in the copied text. The
        // unit row with a non-classic table has one more, which the test checks is the "Isotopes
        // :current" line.
        QTest::newRow("fine, defaults") << "ResolutionMode=fine" << QStringList{"--mode", "fine"} << 3;
        QTest::newRow("fine, classic, 0.9999, no electron")
            << "ResolutionMode=fine\nFineCoverage=0.9999\nIsotopeTable=classic\nHighResElectronMass=0"
            << QStringList{"--mode", "fine", "--coverage", "0.9999", "--isotopes", "classic", "--no-electron-mass"}
            << 3;
        QTest::newRow("profile, fticr 30000@400")
            << "ResolutionMode=profile\nResolvingPower=30000\nResolutionMz=400\nInstrument=fticr"
            << QStringList{"--mode", "profile", "--resolution", "30000@400", "--instrument", "fticr"} << 3;
        // The unit run's own table; the fine runs' table does not reach it.
        QTest::newRow("unit, current") << "ResolutionMode=unit\nUnitIsotopeTable=current\nIsotopeTable=classic"
                                       << QStringList{"--isotopes", "current"} << 4;
    }

    void tableListsTheCommandLinesPeaks()
    {
        QFETCH(QString, settings);
        QFETCH(QStringList, options);
        QFETCH(int, headings);
        // The settings are written before the dialog exists. Each data row is a whole settings
        // section under the QUORVEL heading.
        WriteIni("[QUORVEL]\n" + settings.toStdString() + "\n");
        CTestModelDlg dlg;
        CalculateGlucose(dlg);
        // No modal box was raised, so the run ended without an error message.
        QVERIFY(dlg.calls.empty());
        const std::vector<Peak> expected = CliPeaks(kGlucose + options);
        const std::vector<Peak> shown = DialogPeaks(dlg);
        // Guards against both sides being empty or nearly so, which would let the row comparison
        // pass with nothing to compare.
        QVERIFY(expected.size() > 4);
        QCOMPARE(shown.size(), expected.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            QCOMPARE(shown[i].adduct, expected[i].adduct);
            // The table shows 6 decimals, so rounding can move a value by up to 5e-7; for example,
            // 100.1234565 shown as 100.123457 differs by 5e-7. The extra 1e-14 allows for that
            // bound not being exact in binary.
            QVERIFY2(std::abs(shown[i].mz - expected[i].mz) <= 5.0000001e-7, qPrintable(QString::number(i)));
            QVERIFY2(std::abs(shown[i].intensity - expected[i].intensity) <= 5.0000001e-7,
                     qPrintable(QString::number(i)));
        }
        // Copy copies those rows: the model text's lines after its heading lines.
        Click(dlg, model_id::kCopy);
        // Empty lines are dropped here, which is why the heading counts leave out the blank line.
        const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), static_cast<qsizetype>(expected.size()) + headings);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Row i of the table is line i + headings of the copied text. Its first cell is the
            // adduct, trimmed because the cell may carry spaces, and its second is the m/z.
            const QStringList cells = lines[static_cast<qsizetype>(i) + headings].split(QLatin1Char('\t'));
            QCOMPARE(cells.value(0).trimmed().toStdString(), expected[i].adduct);
            QVERIFY2(std::abs(cells.value(1).toDouble() - expected[i].mz) <= 5.0000001e-7,
                     qPrintable(lines[static_cast<qsizetype>(i) + headings]));
        }
        if (headings == 4)
            QVERIFY(lines.contains(QStringLiteral("Isotopes :current")));
    }

    void profileRunKeepsACurveForEachIon()
    {
        // Profile mode at resolving power 20000; the command line below is given the same
        // resolution.
        WriteIni("[QUORVEL]\nResolutionMode=profile\nResolvingPower=20000\n");
        CTestModelDlg dlg;
        CalculateGlucose(dlg);
        // quorvel-cli --format profile: the samples of each ion, then their sum as "total".
        std::map<std::string, std::size_t> samples;
        const QList<QByteArray> lines =
            Output(QUORVEL_CLI_PATH,
                   kGlucose + QStringList{"--mode", "profile", "--resolution", "20000", "--format", "profile"})
                .split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> cells = lines[i].split('\t');
            // With --format profile, each sample row has three cells starting with its ion's
            // label. Rows labelled total hold the sum and are not counted.
            if (cells.size() == 3 && cells[0] != "total")
                ++samples[cells[0].toStdString()];
        }
        // Two curves, one for each ion. Each needs as many points as the command line printed
        // samples under its label; a label the command line never printed counts as 0.
        QCOMPARE(dlg.ProfileTraces().size(), std::size_t(2));
        for (const ProfileTrace& trace : dlg.ProfileTraces())
            QCOMPARE(trace.points.size(), samples[trace.label]);

        // Back to unit: the stick rows of today, no curves.
        WriteIni("[QUORVEL]\nResolutionMode=unit\n");
        // A second dialog is built after the settings are rewritten to unit mode.
        CTestModelDlg unit;
        CalculateGlucose(unit);
        QVERIFY(unit.ProfileTraces().empty());
        const std::vector<Peak> sticks = CliPeaks(kGlucose);
        QCOMPARE(DialogPeaks(unit).size(), sticks.size());
        // The first row's m/z is compared exactly here, not within 5e-7.
        QCOMPARE(unit.Rows().Mz(0), sticks[0].mz);
    }

    void copySpecDrawsWhatQuorvelRenderDraws()
    {
        WriteIni("[QUORVEL]\nResolutionMode=profile\nResolvingPower=5000\nInstrument=tof\n");
        CTestModelDlg dlg;
        CalculateGlucose(dlg);
        Click(dlg, model_id::kCopySpectrum);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        // Copy Spectrum must put SVG on the clipboard.
        QVERIFY(copied && copied->hasFormat(QStringLiteral("image/svg+xml")));
        QTemporaryDir folder;
        const QString svg = folder.filePath(QStringLiteral("render.svg"));
        // quorvel-render writes its picture into a temporary folder, which QTemporaryDir removes
        // when the test ends.
        Output(QUORVEL_RENDER_PATH, kGlucose + QStringList{"--mode", "profile", "--resolution", "5000", "--instrument",
                                                           "tof", "--picture", svg});
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray rendered = file.readAll();
        // Looking for the Na+ ion's label first catches an empty or failed render before the
        // byte-for-byte comparison.
        QVERIFY(rendered.contains("C6H12O6+Na"));
        // The two SVGs must be byte-identical, so any difference in layout, text or number
        // formatting fails.
        QCOMPARE(copied->data(QStringLiteral("image/svg+xml")), rendered);
    }

    // The spectrum and its copy name the run's mode, resolution and table; a
    // unit run names its table only when it is not the classic one.
    void spectrumNamesTheRunsMode_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("caption");
        // A classic unit run has no caption, and then its SVG must not contain the word "isotopes"
        // at all.
        QTest::newRow("unit") << "ResolutionMode=unit"
                              << "";
        QTest::newRow("unit, current") << "ResolutionMode=unit\nUnitIsotopeTable=current"
                                       << "Unit resolution, current isotopes";
        // 30000 is shown with a thousands separator. The caption names the current table even
        // though these settings name no table.
        QTest::newRow("profile, fticr 30000@400")
            << "ResolutionMode=profile\nResolvingPower=30000\nResolutionMz=400\nInstrument=fticr"
            << "Profile, R = 30,000 @ m/z 400 (FT-ICR), current isotopes";
        // A coverage of 0.9999 is shown as 99.99 %.
        QTest::newRow("fine, classic, 0.9999, no electron")
            << "ResolutionMode=fine\nFineCoverage=0.9999\nIsotopeTable=classic\nHighResElectronMass=0"
            << "Fine structure, 99.99 % coverage, classic isotopes, electron mass not corrected";
    }

    void spectrumNamesTheRunsMode()
    {
        QFETCH(QString, settings);
        QFETCH(QString, caption);
        WriteIni("[QUORVEL]\n" + settings.toStdString() + "\n");
        CTestModelDlg dlg;
        CalculateGlucose(dlg);
        QCOMPARE(QString::fromStdString(dlg.HighResolutionCaptionShown()), caption);
        Click(dlg, model_id::kCopySpectrum);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied && copied->hasFormat(QStringLiteral("image/svg+xml")));
        const QByteArray svg = copied->data(QStringLiteral("image/svg+xml"));
        // The word "isotopes" appears in the SVG exactly when a caption is expected. The next
        // check always holds for an empty caption.
        QCOMPARE(svg.contains("isotopes"), !caption.isEmpty());
        QVERIFY(svg.contains(caption.toUtf8()));
    }

    void aFineStructureTooLargeSaysSoAndListsNothing()
    {
        WriteIni("[QUORVEL]\nResolutionMode=fine\n");
        CTestModelDlg dlg;
        // Every modal box is answered Ok, so the error box closes without a user.
        dlg.answer = [](QDialog&) { return int(QMessageBox::Ok); };
        dlg.Open();
        // An IgG at 0.999 has about 7 million isotopologues, past the 2 million a list may hold.
        Edit(dlg, model_id::kFormula)->setText(QStringLiteral("C6470H10012N1726O2013S42"));
        Button(dlg, model_id::kPositive)->setChecked(true);
        Button(dlg, model_id::kHplus)->setChecked(true);
        Click(dlg, model_id::kCalculate);
        // Exactly one modal call is made, a QMessageBox. Its text must point to profile mode, and
        // the table stays empty.
        QCOMPARE(dlg.CallTypes(), QStringList{QStringLiteral("QMessageBox")});
        QCOMPARE(dlg.calls[0].caption, QStringLiteral("High Resolution Error"));
        QVERIFY2(dlg.calls[0].text.contains(QStringLiteral("profile mode")), qPrintable(dlg.calls[0].text));
        QCOMPARE(dlg.Rows().GetItemCount(), 0);
    }
};

QUORVEL_APP_TEST_MAIN(ModelDlgHighResolutionTest)

#include "model_dlg_hires_test.moc"
