/*
 * Checks that CopyModelText puts the model's lines on the system clipboard as plain text, with
 * each line ended by a newline, and that an empty model leaves empty text there. The clipboard
 * first holds other text, so a call that changed nothing would fail the comparisons.
 */
#include "output/clipboard_text.h"
#include "tests/output/output_testing.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace quorvel;
using namespace quorvel::testing;

class ClipboardTextTest : public QObject {
    Q_OBJECT

private slots:
    void modelTextAsPlainText_data();
    void modelTextAsPlainText();
};

void ClipboardTextTest::modelTextAsPlainText_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("one calculation") << QStringList{"Quorvel Model for : C6H6", "C6H6", "",
                                                    "Adduct      \tMass/charge\tIntensity\tIsotope Pattern",
                                                    "C6H6+H\t79.054775\t100.000000\t*****"}
                                     << QByteArray("Quorvel Model for : C6H6\nC6H6\n\n"
                                                   "Adduct      \tMass/charge\tIntensity\tIsotope Pattern\n"
                                                   "C6H6+H\t79.054775\t100.000000\t*****\n");
    // No lines must give empty plain text that replaces the older clipboard text.
    QTest::newRow("no calculation yet") << QStringList{} << QByteArray("");
}

void ClipboardTextTest::modelTextAsPlainText()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, expected);
    std::vector<std::string> modelLines;
    for (const QString& line : lines) {
        modelLines.push_back(line.toStdString());
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("something older"));

    // The std::string lines are converted from the QStringList row, as the model keeps them.
    CopyModelText(*clipboard, modelLines);

    const QMimeData* data = clipboard->mimeData();
    QVERIFY(data != nullptr);
    QVERIFY(data->hasFormat(QStringLiteral("text/plain")));
    // The raw bytes of the plain-text format are compared, so tabs and newlines must match
    // exactly; text() must then read the same content back as a QString.
    QCOMPARE(data->data(QStringLiteral("text/plain")), expected);
    QCOMPARE(clipboard->text(), QString::fromUtf8(expected));
}

QUORVEL_OUTPUT_TEST_MAIN(ClipboardTextTest)
#include "clipboard_text_test.moc"
