#pragma once

#include "output/dialog_runner.h"

#include <QFileDialog>
#include <QString>

namespace quorvel {

// A Save As dialog that hands back the path the user typed, as the file
// system reads it: "sa/lnkdir/../victim.txt" names the file beside lnkdir's
// target, not sa/victim.txt (QFileDialog's own answer drops ".." as text).
// It asks before replacing the file that path names.
class CSaveFileDialog : public QFileDialog {
public:
    // Questions the dialog asks run through runner, as the program's other boxes do.
    explicit CSaveFileDialog(QWidget* parent, DialogRunner runner = {});

    // The chosen file: the typed name read against the dialog's folder without
    // removing "." or "..", "~" expanded and the default suffix added where the
    // name has none. The dialog's own selection where there is no name box (a
    // native dialog).
    QString TypedPath() const;

    void accept() override;

private:
    // The name box's text, or what the user last typed there where the dialog
    // has since put in the file its textual reading names ("victim.txt" for
    // "lnkdir/../victim.txt", as its completion selects that file in the list).
    QString TypedName() const;
    QString InFolder(const QString& name) const;

    DialogRunner m_runner;
    QString m_typed; // the name box's text as the user last edited it
};

// Runs dialog through runner; the file the user chose, or empty when cancelled.
QString RunSaveFileDialog(CSaveFileDialog& dialog, const DialogRunner& runner);

} // namespace quorvel
