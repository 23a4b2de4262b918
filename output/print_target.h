#pragma once

#include "output/dialog_runner.h"

#include <QPrinter>
#include <QWidget>

namespace quorvel {

// After a print dialog: where the printer writes into a file that already
// exists, asks (Yes/No, No first) whether to replace it. True to go on
// printing: no file, a new file, or Yes.
bool ConfirmReplacePrintFile(const QPrinter& printer, QWidget* parent, const DialogRunner& runner = {});

} // namespace quorvel
