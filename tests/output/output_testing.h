#pragma once

#include "chem/result_table.h"
#include "output/gdi_canvas.h"

#include <QApplication>
#include <QColor>
#include <QString>
#include <QTest>

#include <initializer_list>
#include <string>
#include <vector>

namespace quorvel::testing {

// Temporary XDG_RUNTIME_DIR and XDG_CONFIG_HOME, and the offscreen platform,
// for the life of a test program; made before the application object.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

private:
    std::string m_root;
};

struct DrawnLine {
    QPoint from;
    QPoint to;
    QColor color;
    int width = 0;
    bool Vertical() const { return from.x() == to.x(); }
    bool Horizontal() const { return from.y() == to.y(); }
};

struct DrawnText {
    QPoint at;
    std::string text;
    QColor color;
    CGdiCanvas::TextAlign align = CGdiCanvas::kLeftTop;
    QSize extent;
};

// Paints as the canvas does and keeps every line and text it was asked for.
class RecordingCanvas : public CGdiCanvas {
public:
    using CGdiCanvas::CGdiCanvas;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, std::string_view text) override;

    std::vector<DrawnLine> lines;
    std::vector<DrawnText> texts;

    static const DrawnText* Find(const std::vector<DrawnText>& texts, const std::string& text);
    // The texts whose top is at y, in drawing order.
    static std::vector<std::string> TextsAt(const std::vector<DrawnText>& texts, int top);

private:
    QPoint m_from;
};

// Rows of four cells.
CResultTable MakeRows(std::initializer_list<std::vector<std::string>> rows);

// pdftotext of one page (1-based) or of all pages (0); pdfinfo's page count.
bool HavePopplerTools();
QString PdfText(const QString& path, int page = 0);
int PdfPageCount(const QString& path);
QString PdfInfo(const QString& path);

QString TestDataPath(const QString& name);

} // namespace quorvel::testing

#define QUORVEL_OUTPUT_TEST_MAIN(TestClass)                                                                            \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        quorvel::testing::TestEnvironment environment;                                                                 \
        QApplication application(argc, argv);                                                                          \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
