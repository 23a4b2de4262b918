#pragma once

#include "output/list_printer.h"
#include "output/spectrum_style.h"
#include "render/last_run.h"
#include "render/render_request.h"

#include <QByteArray>
#include <QSize>

#include <string>

namespace quorvel::render {

// The file's bytes, or why there are none.
struct Rendered {
    QByteArray bytes;
    std::string error;
};

// The screen a picture is laid out for: its size in pixels and vertical dots per inch.
struct PictureScreen {
    QSize size;
    int dpiY = 0;
};

// What the dialog's Copy Spec puts on the clipboard, in the request's format.
Rendered RenderPicture(const RenderRequest& request, const LastRun& run, const SpectrumStyle& style,
                       const PictureScreen& screen);

// What Print Model prints, as a one-page PDF on A4.
Rendered PrintModelPdf(const LastRun& run, const SpectrumStyle& style);

// What Print Table prints with the given print options, as a PDF on A4.
Rendered PrintTablePdf(const LastRun& run, const SpectrumGlobals& globals);

} // namespace quorvel::render
