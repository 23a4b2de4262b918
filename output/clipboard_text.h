#pragma once

#include <QClipboard>
#include <QMimeData>

#include <memory>
#include <string>
#include <vector>

namespace quorvel {

// The model text (every line followed by "\n") as text/plain, byte for byte.
std::unique_ptr<QMimeData> ModelTextMimeData(const std::vector<std::string>& modelLines);

// Copy: replaces the clipboard's contents with the model text.
void CopyModelText(QClipboard& clipboard, const std::vector<std::string>& modelLines);

} // namespace quorvel
