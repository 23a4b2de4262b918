/*
 * Turns a copied model picture into file bytes for Save Picture. One table ties each format to its
 * suffix and dialog filter, so the filter list, the format chosen for a path and the bytes all
 * agree. SVG and PNG bytes pass through unchanged. PDF is rendered from the SVG onto one page
 * sized from the picture's pixels and resolution. ChooseSavePath runs the save dialog and reports
 * the filter picked, which PictureFormatFor falls back on when the path has no known suffix.
 */
#include "output/picture_file.h"

#include "output/save_file_dialog.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>

#include <array>

namespace quorvel {
namespace {

constexpr double kPointsPerInch = 72.0;

struct FormatName {
    PictureFormat format;
    const char* suffix;
    const char* filter;
};

// The order must match PictureFormat, and it sets the filter list's order. The first entry is the
// fallback when neither suffix nor filter matches.
constexpr std::array<FormatName, 3> kFormats = {{
    {PictureFormat::kSvg, ".svg", "SVG picture (*.svg)"},
    {PictureFormat::kPng, ".png", "PNG picture (*.png)"},
    {PictureFormat::kPdf, ".pdf", "PDF document (*.pdf)"},
}};

QByteArray PdfOf(const ModelPicture& picture, int dpiY)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Quorvel Model"));
    writer.setResolution(dpiY);
    // Nothing drawn still gives a page, a blank one of one pixel.
    const QSize size = picture.size.isEmpty() ? QSize(1, 1) : picture.size;
    // Converts pixels to points. For example, 960 px wide at 96 dpi is 10 inches, which is 720
    // points.
    const QSizeF points(size.width() * kPointsPerInch / dpiY, size.height() * kPointsPerInch / dpiY);
    writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    QSvgRenderer svg(picture.svg);
    QPainter painter(&writer);
    // With the writer set to dpiY, a rectangle of the picture's pixel size covers the whole page.
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return bytes;
}

} // namespace

QStringList PictureFilters()
{
    QStringList filters;
    for (const FormatName& name : kFormats) {
        filters << QString::fromLatin1(name.filter);
    }
    return filters;
}

PictureFormat PictureFormatFor(QString& path, const QString& chosenFilter)
{
    for (const FormatName& name : kFormats) {
        // A suffix match wins over the filter. So "a.PNG" chosen with the SVG filter is PNG, and
        // the path is left unchanged.
        if (path.endsWith(QLatin1String(name.suffix), Qt::CaseInsensitive)) {
            return name.format;
        }
    }
    for (const FormatName& name : kFormats) {
        if (chosenFilter == QLatin1String(name.filter)) {
            path += QLatin1String(name.suffix);
            return name.format;
        }
    }
    // When neither the suffix nor the filter matched, the first format is used and its suffix is
    // added to the path.
    path += QLatin1String(kFormats.front().suffix);
    return kFormats.front().format;
}

QByteArray PictureFileBytes(const ModelPicture& picture, PictureFormat format, int dpiY)
{
    switch (format) {
    case PictureFormat::kSvg:
        return picture.svg;
    case PictureFormat::kPng:
        return picture.png;
    case PictureFormat::kPdf:
        break;
    }
    return PdfOf(picture, dpiY);
}

QString ChooseSavePath(QWidget* parent, const QString& fileName, const QStringList& filters, QString& chosenFilter,
                       const DialogRunner& runner)
{
    CSaveFileDialog dialog(parent, runner);
    dialog.setNameFilters(filters);
    dialog.selectFile(fileName);
    QString path = RunSaveFileDialog(dialog, runner);
    // The filter is updated only when a path was chosen. On cancel the caller's value stays as it
    // was.
    if (!path.isEmpty())
        chosenFilter = dialog.selectedNameFilter();
    return path;
}

} // namespace quorvel
