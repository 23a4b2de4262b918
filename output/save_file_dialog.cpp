/*
 * A save dialog that returns the path as the user typed it, resolved by the file system rather
 * than as text. It records the name box's edits, because the dialog may replace that text with its
 * own reading. TypedPath rebuilds the full path from the typed text, the current folder, "~" and
 * the default suffix. accept() uses that path to open folders, accept new files, or ask before
 * replacing existing ones. RunSaveFileDialog returns TypedPath only when the dialog was accepted.
 */
#include "output/save_file_dialog.h"

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>

#include <filesystem>
#include <system_error>
#include <utility>

namespace quorvel {

namespace {

// The name box of Qt's own dialog; null in a native one.
QLineEdit* NameEdit(const QFileDialog& dialog)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// What the file system says of path, following links and ".." as it goes.
std::filesystem::file_status StatusOf(const QString& path)
{
    std::error_code error;
    // The error is dropped. A path that cannot be looked up gives a status that exists() reads as
    // absent, so accept() treats it as a new file.
    return std::filesystem::status(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
}

} // namespace

CSaveFileDialog::CSaveFileDialog(QWidget* parent, DialogRunner runner)
    : QFileDialog(parent), m_runner(std::move(runner))
{
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // The question is asked of the typed path in accept(), not of the dialog's cleaned one.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    // Only Qt's own dialog has a name box. In a native dialog m_typed stays empty and TypedPath
    // uses selectedFiles.
    if (QLineEdit* edit = NameEdit(*this))
        connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) { m_typed = text; });
}

QString CSaveFileDialog::InFolder(const QString& name) const
{
    QString path = name;
    // "~" alone or "~/..." becomes the home folder. "~name" is left as text and is read against
    // the current folder.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (QDir::isRelativePath(path))
        path = directory().absolutePath() + QLatin1Char('/') + path;
    return path;
}

QString CSaveFileDialog::TypedName() const
{
    // Called only from TypedPath, after it has checked that the name box exists.
    QString shown = NameEdit(*this)->text();
    // Example: the user typed "lnkdir/../victim.txt" and the box now shows "victim.txt". Both
    // clean to the same path in the folder, so the typed text is kept.
    if (!m_typed.isEmpty() && shown != m_typed &&
        QDir::cleanPath(InFolder(shown)) == QDir::cleanPath(InFolder(m_typed)))
        return m_typed;
    return shown;
}

QString CSaveFileDialog::TypedPath() const
{
    const QLineEdit* edit = NameEdit(*this);
    if (!edit || edit->text().isEmpty())
        return selectedFiles().value(0);
    QString name = InFolder(TypedName());
    const QString last = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    // The suffix is added only when the last part has no dot and the path is not an existing
    // folder. "report" becomes "report.txt", while "report.v2" and an existing folder "out" stay
    // as they are.
    if (!defaultSuffix().isEmpty() && !last.isEmpty() && !last.contains(QLatin1Char('.')) &&
        !std::filesystem::is_directory(StatusOf(name)))
        name += QLatin1Char('.') + defaultSuffix();
    return name;
}

void CSaveFileDialog::accept()
{
    const QString path = TypedPath();
    const std::filesystem::file_status status = StatusOf(path);
    if (std::filesystem::is_directory(status)) {
        QFileDialog::accept(); // the dialog opens the folder
        return;
    }
    if (!std::filesystem::exists(status)) {
        done(QDialog::Accepted); // QFileDialog::accept() would judge its cleaned path
        return;
    }
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    // On No, the dialog stays open so another name can be chosen.
    if (RunDialog(box, m_runner) == QMessageBox::Yes)
        done(QDialog::Accepted);
}

QString RunSaveFileDialog(CSaveFileDialog& dialog, const DialogRunner& runner)
{
    if (RunDialog(dialog, runner) != QDialog::Accepted)
        return {};
    return dialog.TypedPath();
}

} // namespace quorvel
