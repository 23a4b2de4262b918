#include "app/modal_runner.h"

#include <QDialog>

int ExecModal(QDialog& dialog)
{
    return dialog.exec();
}
