#pragma once

#include <functional>

class QDialog;

namespace quorvel {

// Runs a modal dialog and gives its result. Tests replace it to answer
// dialogs and message boxes without a user.
using ModalRunner = std::function<int(QDialog&)>;

int ExecModal(QDialog& dialog);

} // namespace quorvel
