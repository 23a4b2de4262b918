/*
 * Holds the helpers for the output tests. TestEnvironment gives each test program its own
 * temporary runtime and config folders and picks the offscreen platform. RecordingCanvas logs
 * every segment and text with its pen, colour, alignment and extent, then passes the call on to
 * CGdiCanvas so painting still happens. MakeRows builds result tables from cell lists. The Pdf
 * helpers run the poppler tools set at build time and read their output.
 */
#include "tests/output/output_testing.h"

#include <QProcess>
#include <QRegularExpression>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace quorvel::testing {

TestEnvironment::TestEnvironment()
{
    // mkdtemp replaces the trailing XXXXXX in place, which needs the string's writable data().
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-output-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    // The root is kept only after mkdtemp succeeds, so the destructor removes just this folder.
    m_root = pattern;
    const std::string config = m_root + "/config";
    std::filesystem::create_directory(config);
    ::setenv("XDG_RUNTIME_DIR", m_root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

TestEnvironment::~TestEnvironment()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(m_root, ignored);
}

void RecordingCanvas::MoveTo(int x, int y)
{
    m_from = QPoint(x, y);
    // The current point is remembered because LineTo records its segment from it.
    CGdiCanvas::MoveTo(x, y);
}

void RecordingCanvas::LineTo(int x, int y)
{
    // The pen in effect at the moment of drawing is recorded, then the current point moves to the
    // line's end, so consecutive LineTo calls chain.
    lines.push_back({m_from, QPoint(x, y), Pen().color, Pen().width});
    m_from = QPoint(x, y);
    CGdiCanvas::LineTo(x, y);
}

void RecordingCanvas::TextOut(int x, int y, std::string_view text)
{
    // The extent is measured in the font selected at this moment, before the text is drawn.
    texts.push_back({QPoint(x, y), std::string(text), TextColor(), Align(), GetTextExtent(text)});
    CGdiCanvas::TextOut(x, y, text);
}

// Returns a pointer into texts, which becomes invalid if that vector grows or is destroyed.
const DrawnText* RecordingCanvas::Find(const std::vector<DrawnText>& texts, const std::string& text)
{
    for (const DrawnText& drawn : texts) {
        if (drawn.text == text) {
            return &drawn;
        }
    }
    return nullptr;
}

std::vector<std::string> RecordingCanvas::TextsAt(const std::vector<DrawnText>& texts, int top)
{
    std::vector<std::string> found;
    for (const DrawnText& drawn : texts) {
        if (drawn.at.y() == top) {
            found.push_back(drawn.text);
        }
    }
    return found;
}

CResultTable MakeRows(std::initializer_list<std::vector<std::string>> rows)
{
    CResultTable table;
    for (const std::vector<std::string>& cells : rows) {
        // The first cell creates the row at the end of the table; at(0) throws on an empty cell
        // list.
        const int row = table.InsertItem(table.GetItemCount(), cells.at(0));
        for (int column = 1; column < static_cast<int>(cells.size()); ++column) {
            table.SetItemText(row, column, cells[static_cast<std::size_t>(column)]);
        }
    }
    return table;
}

bool HavePopplerTools()
{
    const QString text(QStringLiteral(QUORVEL_PDFTOTEXT));
    const QString info(QStringLiteral(QUORVEL_PDFINFO));
    // A path ending in NOTFOUND means the build did not find the tool.
    return !text.isEmpty() && !info.isEmpty() && !text.endsWith(QStringLiteral("NOTFOUND")) &&
           !info.endsWith(QStringLiteral("NOTFOUND"));
}

QString PdfText(const QString& path, int page)
{
    QStringList arguments;
    // A page above 0 sets both -f and -l to it; 0 extracts every page.
    if (page > 0) {
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    }
    // "-" sends the text to standard output, which is read back below.
    arguments << QStringLiteral("-layout") << path << QStringLiteral("-");
    QProcess process;
    process.start(QStringLiteral(QUORVEL_PDFTOTEXT), arguments);
    // Waits with no timeout.
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfInfo(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral(QUORVEL_PDFINFO), {path});
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPageCount(const QString& path)
{
    const QString info = PdfInfo(path);
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // Returns -1 when pdfinfo prints no Pages line, for example when the file cannot be read.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString TestDataPath(const QString& name)
{
    return QStringLiteral(QUORVEL_OUTPUT_TEST_DATA "/") + name;
}

} // namespace quorvel::testing
