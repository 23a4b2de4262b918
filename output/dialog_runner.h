#pragma once

#include <QDialog>

#include <functional>

namespace quorvel {

// Runs a modal dialog and gives its result; empty means QDialog::exec. The
// program passes its own runner so that its tests can answer the dialogs.
using DialogRunner = std::function<int(QDialog&)>;

inline int RunDialog(QDialog& dialog, const DialogRunner& runner)
{
    return runner ? runner(dialog) : dialog.exec();
}

} // namespace quorvel
