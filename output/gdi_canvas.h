#pragma once

#include "output/font_description.h"

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QSize>

#include <string_view>

namespace quorvel {

// A pen as the spectrum selects it: a colour and a width in device pixels.
struct CanvasPen {
    QColor color = Qt::black;
    int width = 1;
};

// Device-context drawing over a QPainter: selected font, pen, text colour
// and alignment; lines that leave out their end point; text placed by its
// top. The spectrum drawings are written against it, and the drawn area is
// tracked so that a picture can be cut to it. Tests derive from it to see
// every line and text.
class CGdiCanvas {
public:
    enum TextAlign { kCenterTop, kLeftTop };

    explicit CGdiCanvas(QPainter& painter);
    virtual ~CGdiCanvas() = default;
    CGdiCanvas(const CGdiCanvas&) = delete;
    CGdiCanvas& operator=(const CGdiCanvas&) = delete;

    QPainter& Painter() { return m_painter; }

    // Selecting gives back what it replaces.
    QFont SelectFont(const QFont& font);
    CanvasPen SelectPen(const CanvasPen& pen);
    const CanvasPen& Pen() const { return m_pen; }
    void SetTextColor(const QColor& color) { m_textColor = color; }
    const QColor& TextColor() const { return m_textColor; }
    void SetTextAlign(TextAlign align) { m_align = align; }
    TextAlign Align() const { return m_align; }

    // Width and cell height of the text in the selected font on this device.
    QSize GetTextExtent(std::string_view text) const;

    // Draws stretched text as unstretched text widened by the painter, for
    // devices that drop a font's stretch (SVG).
    void SetStretchByScaling(bool on) { m_stretchByScaling = on; }

    virtual void MoveTo(int x, int y);
    virtual void LineTo(int x, int y);
    virtual void TextOut(int x, int y, std::string_view text);

    // Everything drawn so far; empty when nothing was.
    QRect DrawnBounds() const { return m_bounds; }

private:
    QPainter& m_painter;
    QFont m_font;
    CanvasPen m_pen;
    QColor m_textColor = Qt::black;
    TextAlign m_align = kLeftTop;
    bool m_stretchByScaling = false;
    QPoint m_position;
    QRect m_bounds;
};

// Pen from a profile colour and m_nLineThickness.
CanvasPen MakePen(ColorRef color, int width);

// A floating position converted to a whole pixel by truncation toward zero.
// False for a value that is not finite; far-off values are clamped, since
// nothing beyond them can be seen on any device.
bool ToPixel(double value, int& pixel);

} // namespace quorvel
