#pragma once

class QMessageBox;

namespace quorvel {

// Makes a message box at least wide enough for its whole caption beside the
// title bar's icon and buttons: "Formula Error" over "Bad Formula" is not cut.
void FitCaptionWidth(QMessageBox& box);

} // namespace quorvel
