/*
 * ModelTextMimeData wraps ModelText's joined lines as a text/plain payload, and CopyModelText
 * builds one and hands it to the system clipboard.
 */
#include "output/clipboard_text.h"

#include "chem/report_text.h"

#include <QByteArray>
#include <QString>

namespace quorvel {

std::unique_ptr<QMimeData> ModelTextMimeData(const std::vector<std::string>& modelLines)
{
    const std::string text = ModelText(modelLines);
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("text/plain"), QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    return data;
}

void CopyModelText(QClipboard& clipboard, const std::vector<std::string>& modelLines)
{
    // release() passes ownership of the mime data to the clipboard, which takes it over and
    // deletes it later.
    clipboard.setMimeData(ModelTextMimeData(modelLines).release(), QClipboard::Clipboard);
}

} // namespace quorvel
