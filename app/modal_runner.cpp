/*
 * Runs a dialog modally and gives back the result code its exec returns.
 */
#include "app/modal_runner.h"

#include <QDialog>

namespace quorvel {

int ExecModal(QDialog& dialog)
{
    return dialog.exec();
}

} // namespace quorvel
