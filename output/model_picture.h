#pragma once

#include "output/model_drawing.h"

#include <QByteArray>
#include <QClipboard>
#include <QMimeData>
#include <QSize>

#include <memory>

namespace quorvel {

// The spectrum picture in the two clipboard formats, cut to what DrawModel
// drew on a page of the screen's size.
struct ModelPicture {
    QByteArray svg; // image/svg+xml
    QByteArray png; // image/png, on white
    QSize size;     // pixels; empty when nothing was drawn
};

// Which forms of the picture to make: an SVG alone needs no raster.
enum class PictureForms { kSvgAndPng, kSvg, kPng };

// screenSize and screenDpiY: the screen the dialog is on
// (QWidget::screen()->size(), qRound(logicalDotsPerInchY())).
ModelPicture RenderModelPicture(const ModelDrawing& model, QSize screenSize, int screenDpiY, SpectrumScales& scales,
                                PictureForms forms = PictureForms::kSvgAndPng);

std::unique_ptr<QMimeData> ModelPictureMimeData(const ModelPicture& picture);

// The spectrum copy command: puts the picture on the clipboard as image/svg+xml and image/png.
void CopyModelPicture(QClipboard& clipboard, const ModelDrawing& model, QSize screenSize, int screenDpiY,
                      SpectrumScales& scales);

} // namespace quorvel
