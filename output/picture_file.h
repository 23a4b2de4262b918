#pragma once

#include "output/dialog_runner.h"
#include "output/model_picture.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

namespace quorvel {

enum class PictureFormat { kSvg, kPng, kPdf };

// The Save Picture dialog's filters, in PictureFormat order.
QStringList PictureFilters();

// The format a chosen path asks for: its extension (.svg, .png, .pdf in any
// case), else the chosen filter's, whose extension is then added to path.
PictureFormat PictureFormatFor(QString& path, const QString& chosenFilter);

// The file's bytes: the copied picture's SVG or PNG, or a one-page PDF of
// the SVG at the picture's size (dpiY: the resolution it was laid out for).
QByteArray PictureFileBytes(const ModelPicture& picture, PictureFormat format, int dpiY);

// A save dialog: the name offered, the filters, asks before replacing a file.
// The chosen path, or empty when cancelled; chosenFilter gets the filter.
QString ChooseSavePath(QWidget* parent, const QString& fileName, const QStringList& filters, QString& chosenFilter,
                       const DialogRunner& runner = {});

} // namespace quorvel
