#pragma once

#include "output/dialog_runner.h"
#include "output/model_drawing.h"

#include <QPrinter>
#include <QWidget>

#include <functional>

namespace quorvel {

// The print dialog step: true when the user chose to print. Tests replace it.
using PrintDialogStep = std::function<bool(QPrinter& printer, QWidget* parent)>;

// The standard print dialog with the page range held at 1 to 1; an existing
// output file is replaced only when the user agrees.
bool RunModelPrintDialog(QPrinter& printer, QWidget* parent, const DialogRunner& runner = {});

// Print Model: the dialog, then one page (document "test") with DrawModel on
// the printer's page at its resolution. False when the dialog was cancelled
// or the job could not start. A QPrinter(QPrinter::HighResolution) made for
// the call serves.
bool PrintModel(
    QPrinter& printer, QWidget* parent, const ModelDrawing& model, SpectrumScales& scales,
    const PrintDialogStep& dialog = [](QPrinter& printer, QWidget* parent) {
        return RunModelPrintDialog(printer, parent);
    });

} // namespace quorvel
