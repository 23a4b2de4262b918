/*
 * Shows the print dialog for the model and, once it is accepted, draws the model onto the printer.
 * PrintModel takes the dialog as a replaceable step. RunModelPrintDialog is its default: it limits
 * the range to page one, then asks before an existing output file is overwritten.
 */
#include "output/model_print.h"

#include "output/print_target.h"

#include <QPainter>
#include <QPrintDialog>

namespace quorvel {

bool RunModelPrintDialog(QPrinter& printer, QWidget* parent, const DialogRunner& runner)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    // Min and max of 1 keep the range fields on the single page that DrawModel fills.
    dialog.setMinMax(1, 1);
    dialog.setFromTo(1, 1);
    // The && means the replace question is asked only after the dialog is accepted, and never on
    // cancel.
    return RunDialog(dialog, runner) == QDialog::Accepted && ConfirmReplacePrintFile(printer, parent, runner);
}

bool PrintModel(QPrinter& printer, QWidget* parent, const ModelDrawing& model, SpectrumScales& scales,
                const PrintDialogStep& dialog)
{
    if (!dialog || !dialog(printer, parent)) {
        return false;
    }
    printer.setDocName(QStringLiteral("test"));
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    DrawModel(painter, QSize(printer.width(), printer.height()), printer.logicalDpiY(), model, scales);
    painter.end();
    return true;
}

} // namespace quorvel
