#pragma once

#include "output/dialog_runner.h"

#include <QString>
#include <QWidget>

#include <string_view>

namespace quorvel {

enum class ReportWrite {
    kWritten,
    kCannotCreate, // no such folder, no right to create the file there
    kWriteFailed,  // opened, but not every byte reached the disk (disk full)
};

// Writes the bytes to a new file beside the target and renames it over the
// target only when every byte is on disk, so a failed write leaves an older
// file of that name as it was. Links are followed to the file they lead to,
// which is replaced while they stay; a target that is not a regular file (a
// device, a FIFO) or that the user may not write is kCannotCreate at once.
ReportWrite WriteReportFile(const QString& path, std::string_view bytes);

// The box for a failed write: text and caption; empty text for kWritten.
struct FileErrorMessage {
    QString text;
    QString caption;
};
FileErrorMessage ReportWriteMessage(ReportWrite result);

// The "File error" box: text, caption, question icon, OK.
void ShowFileError(QWidget* parent, const FileErrorMessage& message, const DialogRunner& runner = {});

// WriteReport: writes the report bytes (ReportText of the model list box
// lines, m_strFormula and the rows) and shows the box when it fails.
ReportWrite WriteReport(QWidget* parent, const QString& path, std::string_view bytes, const DialogRunner& runner = {});

// The Save As dialog: "isotope.txt", filters "All Files (*.*)" and
// "Text files (*.txt)", default suffix "txt", asks before replacing a file.
// The chosen full path, or an empty text when cancelled.
QString ChooseReportPath(QWidget* parent, const DialogRunner& runner = {});

} // namespace quorvel
