/*
 * Renders the spectrum drawing as SVG and PNG for the clipboard. A first pass records DrawModel
 * into a QPicture on a page of the screen's size, only to learn the bounds it drew. Each requested
 * form then redraws the same model, shifted so those bounds start at the origin, onto a device of
 * just that size. Every pass writes scales, so the values from the last pass are the ones left.
 */
#include "output/model_picture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QSvgGenerator>

#include <cmath>

namespace quorvel {
namespace {

// Turns dots per inch into the dots per metre a QImage stores: 96 dpi gives 3780.
constexpr double kInchesPerMeter = 39.37007874015748;

QRect DrawnArea(const ModelDrawing& model, QSize screenSize, int screenDpiY, SpectrumScales& scales)
{
    QPicture recording;
    QPainter painter(&recording);
    CGdiCanvas canvas(painter);
    DrawModel(canvas, screenSize, screenDpiY, model, scales);
    painter.end();
    // The canvas reports the box of everything the pass drew, in page coordinates.
    return canvas.DrawnBounds();
}

void DrawShifted(QPaintDevice& device, const QRect& area, const ModelDrawing& model, QSize screenSize, int screenDpiY,
                 SpectrumScales& scales, bool stretchByScaling)
{
    QPainter painter(&device);
    // Moving the origin by the area's top-left puts the drawn box at (0, 0) on the smaller device.
    painter.translate(-area.topLeft());
    CGdiCanvas canvas(painter);
    canvas.SetStretchByScaling(stretchByScaling);
    DrawModel(canvas, screenSize, screenDpiY, model, scales);
}

QByteArray SvgOf(const QRect& area, const ModelDrawing& model, QSize screenSize, int screenDpiY, SpectrumScales& scales)
{
    QByteArray svg;
    QBuffer svgBuffer(&svg);
    svgBuffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&svgBuffer);
    // The SVG's size and view box both span the drawn area in pixels, so one unit is one pixel.
    generator.setResolution(screenDpiY);
    generator.setSize(area.size());
    generator.setViewBox(QRect(QPoint(0, 0), area.size()));
    generator.setTitle(QStringLiteral("Quorvel Isotope Model"));
    // SVG readers ignore a font's stretch: the text is widened by a transform instead.
    DrawShifted(generator, area, model, screenSize, screenDpiY, scales, true);
    svgBuffer.close();
    return svg;
}

QByteArray PngOf(const QRect& area, const ModelDrawing& model, QSize screenSize, int screenDpiY, SpectrumScales& scales)
{
    QImage image(area.size(), QImage::Format_ARGB32);
    // The image is filled white before drawing so the PNG has a white background.
    image.fill(Qt::white);
    const int dotsPerMeter = static_cast<int>(std::lround(screenDpiY * kInchesPerMeter));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    DrawShifted(image, area, model, screenSize, screenDpiY, scales, false);
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    image.save(&pngBuffer, "PNG");
    return png;
}

} // namespace

ModelPicture RenderModelPicture(const ModelDrawing& model, QSize screenSize, int screenDpiY, SpectrumScales& scales,
                                PictureForms forms)
{
    ModelPicture picture;
    const QRect drawn = DrawnArea(model, screenSize, screenDpiY, scales);
    // An empty list still gives a picture, a blank one of one pixel.
    const QRect area = drawn.isEmpty() ? QRect(0, 0, 1, 1) : drawn;
    picture.size = drawn.isEmpty() ? QSize() : area.size();

    // kSvgAndPng makes both forms, kSvg skips the raster and kPng skips the SVG.
    if (forms != PictureForms::kPng)
        picture.svg = SvgOf(area, model, screenSize, screenDpiY, scales);
    if (forms != PictureForms::kSvg)
        picture.png = PngOf(area, model, screenSize, screenDpiY, scales);
    return picture;
}

std::unique_ptr<QMimeData> ModelPictureMimeData(const ModelPicture& picture)
{
    auto data = std::make_unique<QMimeData>();
    // Both types are set as they are, so a picture made without one form carries that type empty.
    data->setData(QStringLiteral("image/svg+xml"), picture.svg);
    data->setData(QStringLiteral("image/png"), picture.png);
    return data;
}

void CopyModelPicture(QClipboard& clipboard, const ModelDrawing& model, QSize screenSize, int screenDpiY,
                      SpectrumScales& scales)
{
    const ModelPicture picture = RenderModelPicture(model, screenSize, screenDpiY, scales);
    // release hands the mime data to the clipboard, which takes ownership of it.
    clipboard.setMimeData(ModelPictureMimeData(picture).release(), QClipboard::Clipboard);
}

} // namespace quorvel
