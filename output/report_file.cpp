#include "output/report_file.h"

#include "fileio/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace quorvel {
namespace {

ReportWrite WriteInPlace(const QString& target, std::string_view bytes)
{
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return ReportWrite::kCannotCreate;
    }
    const qint64 size = static_cast<qint64>(bytes.size());
    const bool written = file.write(bytes.data(), size) == size && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError ? ReportWrite::kWritten : ReportWrite::kWriteFailed;
}

} // namespace

ReportWrite WriteReportFile(const QString& path, std::string_view bytes)
{
    if (path.isEmpty()) {
        return ReportWrite::kCannotCreate;
    }
    QFileInfo info(path);
    if (info.isSymLink()) {
        info = QFileInfo(info.symLinkTarget());
    }
    const QString target = info.absoluteFilePath();
    if (info.exists() && info.isDir()) {
        return ReportWrite::kCannotCreate;
    }
    if (info.exists() && !info.isFile()) {
        return WriteInPlace(target, bytes);
    }
    const QDir folder = info.absoluteDir();
    if (!folder.exists()) {
        return ReportWrite::kCannotCreate;
    }

    const AtomicWriteResult result =
        WriteFileAtomically(QFile::encodeName(target).toStdString(), bytes, kSharedFileMode);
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
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters({QStringLiteral("All Files (*.*)"), QStringLiteral("Text files (*.txt)")});
    dialog.selectFile(QStringLiteral("isotope.txt"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (RunDialog(dialog, runner) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace quorvel
