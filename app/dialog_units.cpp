/*
 * Converts dialog template units to pixels from a font's metrics. The base x comes from the
 * alphabet's average width and the base y from the line height; X, Y and Rect scale by them with
 * rounding.
 */
#include "app/dialog_units.h"

#include <QFontMetrics>

#include <cmath>

namespace quorvel {

namespace {

// MulDiv: a * b / c rounded to nearest.
int MulDiv(int a, int b, int c)
{
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

} // namespace

CDialogUnits::CDialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // For an alphabet 338 pixels wide: 338 / 26 = 13, (13 + 1) / 2 = 7, so X(4) = 7 pixels.
    m_baseX = (alphabet / 26 + 1) / 2;
    m_baseY = metrics.height();
}

int CDialogUnits::X(int units) const
{
    // MulDiv rounds through a double, so X(235) with a base of 7 gives 411, not the truncated
    // 411.25.
    return MulDiv(units, m_baseX, 4);
}

int CDialogUnits::Y(int units) const
{
    return MulDiv(units, m_baseY, 8);
}

QRect CDialogUnits::Rect(int x, int y, int width, int height) const
{
    return QRect(X(x), Y(y), X(width), Y(height));
}

} // namespace quorvel
