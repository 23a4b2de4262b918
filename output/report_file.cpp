/*
 * Saves the text report. The path is resolved through the file system, the bytes are written
 * atomically, and any failure is mapped to a message box. WriteReportFile does the work without UI
 * and returns a ReportWrite. ReportWriteMessage turns that result into text and caption.
 * WriteReport joins the two, showing the box only on failure.
 */
#include "output/report_file.h"

#include "output/save_file_dialog.h"

#include "fileio/atomic_file.h"
#include "fileio/file_replacement.h"

#include <QFile>
#include <QMessageBox>

namespace quorvel {
ReportWrite WriteReportFile(const QString& path, std::string_view bytes)
{
    // An empty path, which ChooseReportPath returns on cancel, fails in the same way as a missing
    // folder.
    if (path.isEmpty()) {
        return ReportWrite::kCannotCreate;
    }
    // Links and ".." are resolved by the file system; a FIFO, a device or a file
    // the user may not write is refused before anything is opened.
    const ReplaceTarget target = ResolveReplaceTarget(QFile::encodeName(path).toStdString());
    if (target.error != 0) {
        return ReportWrite::kCannotCreate;
    }
    const AtomicWriteResult result = WriteFileAtomically(target.path, bytes, kSharedFileMode);
    // Failing to create the temporary file beside the target means the folder cannot be written
    // to, so it is reported as kCannotCreate. Failure at any later step is kWriteFailed.
    if (result.step == AtomicWriteStep::kCreateTemporary) {
        return ReportWrite::kCannotCreate;
    }
    return result.ok() ? ReportWrite::kWritten : ReportWrite::kWriteFailed;
}

FileErrorMessage ReportWriteMessage(ReportWrite result)
{
    switch (result) {
    case ReportWrite::kCannotCreate:
        return {QStringLiteral("Invalid drive or directory"), QStringLiteral("File error")};
    case ReportWrite::kWriteFailed:
        return {QStringLiteral("Error writing the file: nothing was saved"), QStringLiteral("File error")};
    case ReportWrite::kWritten:
        break;
    }
    // kWritten has no message, so its text is empty.
    return {};
}

void ShowFileError(QWidget* parent, const FileErrorMessage& message, const DialogRunner& runner)
{
    QMessageBox box(QMessageBox::Question, message.caption, message.text, QMessageBox::Ok, parent);
    RunDialog(box, runner);
}

ReportWrite WriteReport(QWidget* parent, const QString& path, std::string_view bytes, const DialogRunner& runner)
{
    const ReportWrite result = WriteReportFile(path, bytes);
    if (result != ReportWrite::kWritten) {
        ShowFileError(parent, ReportWriteMessage(result), runner);
    }
    return result;
}

QString ChooseReportPath(QWidget* parent, const DialogRunner& runner)
{
    CSaveFileDialog dialog(parent, runner);
    // The default suffix turns a typed name without an extension, such as "report", into
    // "report.txt" through TypedPath.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters({QStringLiteral("All Files (*.*)"), QStringLiteral("Text files (*.txt)")});
    dialog.selectFile(QStringLiteral("isotope.txt"));
    return RunSaveFileDialog(dialog, runner);
}

} // namespace quorvel
