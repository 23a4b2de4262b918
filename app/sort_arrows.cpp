/*
 * Loads one of two bundled arrow images and recolours it pixel by pixel, so that its two fixed
 * greys follow the current palette.
 */
#include "app/sort_arrows.h"

namespace quorvel {

QImage SortArrowImage(bool ascending, const QPalette& palette)
{
    QImage image(ascending ? QStringLiteral(":/quorvel/sort_up.xpm") : QStringLiteral(":/quorvel/sort_down.xpm"));
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb shadow = qRgb(128, 128, 128);
    const QRgb face = qRgb(192, 192, 192);
    const QRgb dark = palette.color(QPalette::Dark).rgb();
    const QRgb button = palette.color(QPalette::Button).rgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is forced to opaque before comparing, so a pixel matches on its colour alone,
            // whatever its transparency.
            const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
            if (pixel == shadow)
                image.setPixel(x, y, dark);
            else if (pixel == face)
                image.setPixel(x, y, button);
        }
    }
    return image;
}

} // namespace quorvel
