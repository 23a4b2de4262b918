#pragma once

#include <QFont>
#include <QRect>

namespace quorvel {

// Dialog template units: x in quarters of the font's average character width,
// y in eighths of its height, measured as Windows measures them.
class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);

    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int width, int height) const;

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }

private:
    int m_baseX;
    int m_baseY;
};

} // namespace quorvel
