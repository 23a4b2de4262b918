/*
 * Qt data-driven tests that check three output helpers: how one CSV field is quoted, how a result
 * table becomes CSV text, and how a picture format is chosen from a path and a save filter. Each
 * `_data` slot adds rows, and QTest runs the slot of the same name once per row, fetching the
 * columns by name.
 */
#include "output/picture_file.h"
#include "output/table_csv.h"

#include <QTest>

using namespace quorvel;

class PictureAndCsvTest : public QObject {
    Q_OBJECT
private slots:
    // Plain text, numbers and the empty string pass through unchanged. A comma, a double quote, a
    // line feed, a carriage return or a leading space makes the field quoted, and each inner quote
    // is doubled, so `say "hi"` becomes `"say ""hi"""`.
    void csvFieldQuotesWhereNeeded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "C6H6+H"
                               << "C6H6+H";
        QTest::newRow("number") << "79.054775"
                                << "79.054775";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("comma") << "M+H,Na"
                               << "\"M+H,Na\"";
        QTest::newRow("quote") << "say \"hi\""
                               << "\"say \"\"hi\"\"\"";
        QTest::newRow("line break") << "a\nb"
                                    << "\"a\nb\"";
        QTest::newRow("carriage return") << "a\rb"
                                         << "\"a\rb\"";
        QTest::newRow("edge space") << " a"
                                    << "\" a\"";
        QTest::newRow("non-ASCII kept as UTF-8")
            << QString::fromUtf8("m/z \xC2\xB5") << QString::fromUtf8("m/z \xC2\xB5");
    }

    void csvFieldQuotesWhereNeeded()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        // The round trip through std::string lets the last row check that UTF-8 bytes come back
        // unchanged rather than escaped or quoted.
        QCOMPARE(QString::fromStdString(CsvField(text.toStdString())), field);
    }

    // The item text is column 0 and SetItemText fills columns 1 to 3. The order {1, 0, 2} puts
    // mass first, then label, then intensity, and leaves column 3 out. Leading pad spaces are
    // trimmed, so "    79.054775" gives 79.054775. Each line ends in CRLF, and the label "A,B" is
    // quoted as CsvField quotes it.
    void csvTableHasTitlesThenTrimmedRowsInColumnOrder()
    {
        CResultTable rows;
        rows.InsertItem(0, "C6H6+H");
        rows.SetItemText(0, 1, "    79.054775");
        rows.SetItemText(0, 2, "   100.000000");
        rows.SetItemText(0, 3, "***");
        rows.InsertItem(1, "A,B");
        rows.SetItemText(1, 1, "    80.058175");
        rows.SetItemText(1, 2, "     6.827500");
        rows.SetItemText(1, 3, "");
        const std::string csv = CsvTable(rows, {1, 0, 2}, {"Mass/charge", "Adduct", "Intensity"});
        QCOMPARE(csv, std::string("Mass/charge,Adduct,Intensity\r\n"
                                  "79.054775,C6H6+H,100.000000\r\n"
                                  "80.058175,\"A,B\",6.827500\r\n"));
        // A table with no rows still gives its title line.
        QCOMPARE(CsvTable(CResultTable(), {0}, {"Adduct"}), std::string("Adduct\r\n"));
    }

    // Filter 1 gives PNG and filter 2 gives PDF when the path lacks a known extension. A known
    // extension wins whatever its case: a.svg under filter 1 is still SVG. Otherwise the filter's
    // suffix is appended, so a.v2 becomes a.v2.pdf.
    void pictureFormatFollowsExtensionThenFilter_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("filter"); // index into PictureFilters()
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("finalPath");
        QTest::newRow("svg") << "/t/a.svg" << 1 << int(PictureFormat::kSvg) << "/t/a.svg";
        QTest::newRow("png upper case") << "/t/a.PNG" << 0 << int(PictureFormat::kPng) << "/t/a.PNG";
        QTest::newRow("pdf") << "/t/a.pdf" << 0 << int(PictureFormat::kPdf) << "/t/a.pdf";
        QTest::newRow("no extension, png filter") << "/t/a" << 1 << int(PictureFormat::kPng) << "/t/a.png";
        QTest::newRow("other extension, pdf filter") << "/t/a.v2" << 2 << int(PictureFormat::kPdf) << "/t/a.v2.pdf";
    }

    void pictureFormatFollowsExtensionThenFilter()
    {
        QFETCH(QString, path);
        QFETCH(int, filter);
        QFETCH(int, format);
        QFETCH(QString, finalPath);
        QCOMPARE(int(PictureFormatFor(path, PictureFilters().at(filter))), format);
        // `path` is compared after the call, so the test expects PictureFormatFor to rewrite it in
        // place when it adds a suffix.
        QCOMPARE(path, finalPath);
    }
};

QTEST_MAIN(PictureAndCsvTest)
#include "picture_and_csv_test.moc"
