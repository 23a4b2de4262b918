/*
 * Asks, after a print dialog, whether an existing print-to-file target may be replaced.
 */
#include "output/print_target.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace quorvel {

bool ConfirmReplacePrintFile(const QPrinter& printer, QWidget* parent, const DialogRunner& runner)
{
    const QString path = printer.outputFileName();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return true;
    }
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("Print"),
        QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(path)),
        QMessageBox::Yes | QMessageBox::No, parent);
    // No is the default button, so pressing Enter keeps the existing file.
    box.setDefaultButton(QMessageBox::No);
    return RunDialog(box, runner) == QMessageBox::Yes;
}

} // namespace quorvel
