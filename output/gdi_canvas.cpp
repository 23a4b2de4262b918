/*
 * Implements CGdiCanvas's device-context drawing on top of a QPainter. The selected font, pen,
 * text colour and alignment are kept in the canvas and applied at each draw. Horizontal and
 * vertical lines are filled as rectangles covering exactly the pen's band, while diagonals go
 * through QPainter. MoveTo sets the position that LineTo starts from and then moves along, and
 * every draw unites its painted rectangle into m_bounds for DrawnBounds. ToPixel and MakePen turn
 * floating positions and profile colours into the whole pixels and pens the drawings use.
 */
#include "output/gdi_canvas.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

// 2^22 = 4194304 pixels, the limit that ToPixel clamps to.
constexpr double kFarPixel = 1 << 22;

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

bool ToPixel(double value, int& pixel)
{
    if (!std::isfinite(value)) {
        return false;
    }
    // Truncation goes toward zero, so 2.7 gives 2 and -2.7 gives -2, while 1e30 gives 4194304.
    pixel = static_cast<int>(std::trunc(std::clamp(value, -kFarPixel, kFarPixel)));
    return true;
}

CanvasPen MakePen(ColorRef color, int width)
{
    // A thickness of 0 or less still draws a 1-pixel line.
    return CanvasPen{ToQColor(color), std::max(width, 1)};
}

// The canvas starts with the painter's own font, so text measured before any SelectFont uses what
// the painter would draw.
CGdiCanvas::CGdiCanvas(QPainter& painter) : m_painter(painter), m_font(painter.font()) {}

QFont CGdiCanvas::SelectFont(const QFont& font)
{
    QFont old = m_font;
    m_font = font;
    // The font goes to the painter at once.
    m_painter.setFont(font);
    return old;
}

CanvasPen CGdiCanvas::SelectPen(const CanvasPen& pen)
{
    CanvasPen old = m_pen;
    // The pen is only stored here. LineTo reads m_pen at each draw, and TextOut sets the painter's
    // pen to the text colour.
    m_pen = pen;
    return old;
}

QSize CGdiCanvas::GetTextExtent(std::string_view text) const
{
    // Metrics are taken on the painter's device, so a printer and a screen each get extents at
    // their own resolution.
    const QFontMetrics metrics(m_font, m_painter.device());
    return QSize(metrics.horizontalAdvance(ToQString(text)), metrics.height());
}

void CGdiCanvas::MoveTo(int x, int y)
{
    m_position = QPoint(x, y);
}

void CGdiCanvas::LineTo(int x, int y)
{
    const QPoint from = m_position;
    m_position = QPoint(x, y);
    // A zero-length line paints nothing but still moves the position.
    if (from == m_position) {
        return;
    }
    // The pen's width lies across the line, centred on it; the end point is
    // left out, so that joined lines do not paint their corner twice.
    const int width = m_pen.width;
    // The band starts width / 2 before the line: width 3 covers x - 1 to x + 1, and width 4 covers
    // x - 2 to x + 1.
    const int before = width / 2;
    QRect band;
    if (from.x() == x) {
        // The end point is left out in either direction: from y 20 to 50 paints rows 20 to 49, and
        // from 50 to 20 paints rows 50 down to 21.
        const int last = y - Sign(y - from.y());
        band = QRect(QPoint(x - before, std::min(from.y(), last)),
                     QPoint(x - before + width - 1, std::max(from.y(), last)));
    } else if (from.y() == y) {
        const int last = x - Sign(x - from.x());
        band = QRect(QPoint(std::min(from.x(), last), y - before),
                     QPoint(std::max(from.x(), last), y - before + width - 1));
    } else {
        QPen pen(m_pen.color, width, Qt::SolidLine, Qt::FlatCap);
        m_painter.setPen(pen);
        m_painter.drawLine(from, m_position);
        // The bounds of a diagonal are the box of its two end points grown by the pen on every
        // side.
        const QRect box = QRect(from, m_position).normalized().adjusted(-before, -before, width, width);
        // Uniting with the empty starting rectangle gives the other rectangle, so the first draw
        // sets the bounds.
        m_bounds = m_bounds.united(box);
        return;
    }
    m_painter.fillRect(band, m_pen.color);
    m_bounds = m_bounds.united(band);
}

void CGdiCanvas::TextOut(int x, int y, std::string_view text)
{
    const QString string = ToQString(text);
    const QFontMetrics metrics(m_font, m_painter.device());
    const int width = metrics.horizontalAdvance(string);
    // kCenterTop centres on x: a text 41 wide at x 100 starts at 80.
    const int left = (m_align == kCenterTop) ? x - width / 2 : x;
    m_painter.setPen(m_textColor);
    const int stretch = m_font.stretch();
    // Only a real stretch is redrawn. The text is drawn in the unstretched font and widened by
    // width / naturalWidth, so a text 60 wide unstretched and 90 wide at stretch 150 is scaled by
    // 1.5.
    if (m_stretchByScaling && stretch != QFont::AnyStretch && stretch != QFont::Unstretched) {
        QFont natural = m_font;
        natural.setStretch(QFont::Unstretched);
        const int naturalWidth = QFontMetrics(natural, m_painter.device()).horizontalAdvance(string);
        // Empty text measures 0 and falls through to the plain draw.
        if (naturalWidth > 0) {
            m_painter.save();
            m_painter.setFont(natural);
            // y is the top of the text, so the baseline lies at y + ascent.
            m_painter.translate(left, y + metrics.ascent());
            m_painter.scale(static_cast<double>(width) / naturalWidth, 1.0);
            m_painter.drawText(QPoint(0, 0), string);
            m_painter.restore();
            // The recorded rectangle is at least 1 wide, so even empty text leaves a non-empty
            // rectangle at its position.
            m_bounds = m_bounds.united(QRect(left, y, std::max(width, 1), metrics.height()));
            return;
        }
    }
    m_painter.drawText(QPoint(left, y + metrics.ascent()), string);
    m_bounds = m_bounds.united(QRect(left, y, std::max(width, 1), metrics.height()));
}

} // namespace quorvel
