#include "output/report_file.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRandomGenerator>

#include <cstdio>
#include <unistd.h>

namespace quorvel {
namespace {

constexpr int kTemporaryNameTries = 64;

bool WriteAll(QFile& file, std::string_view bytes)
{
    const qint64 size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !file.flush()) {
        return false;
    }
    // Errors of delayed writes show only here.
    return ::fsync(file.handle()) == 0;
}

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

    QFile scratch;
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.tmp")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        scratch.setFileName(folder.filePath(name));
        if (scratch.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            break;
        }
        if (scratch.exists()) {
            continue;
        }
        return ReportWrite::kCannotCreate;
    }
    if (!scratch.isOpen()) {
        return ReportWrite::kCannotCreate;
    }
    if (info.exists()) {
        scratch.setPermissions(QFile::permissions(target));
    }
    const bool written = WriteAll(scratch, bytes);
    scratch.close();
    if (!written || scratch.error() != QFileDevice::NoError ||
        std::rename(QFile::encodeName(scratch.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        scratch.remove();
        return ReportWrite::kWriteFailed;
    }
    return ReportWrite::kWritten;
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
