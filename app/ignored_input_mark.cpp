#include "app/ignored_input_mark.h"

#include <QLineEdit>
#include <QString>

namespace quorvel {

namespace {

// A warning frame that every style draws, without a modal box.
constexpr const char* kWarningFrame = "QLineEdit { border: 2px solid #e08000; }";

} // namespace

QString IgnoredInputTip(const std::vector<std::string>& ignored)
{
    QString tip = QStringLiteral("Ignored in the formula: ");
    for (std::size_t i = 0; i < ignored.size(); ++i) {
        if (i > 0)
            tip += QStringLiteral(", ");
        // A bracket is read without its partner rather than dropped.
        if (ignored[i] == "(" || ignored[i] == ")")
            tip += QStringLiteral("unmatched ");
        tip += QString::fromUtf8(ignored[i].data(), static_cast<qsizetype>(ignored[i].size()));
    }
    return tip;
}

void MarkIgnoredInput(QLineEdit& edit, const std::vector<std::string>& ignored)
{
    if (ignored.empty()) {
        edit.setStyleSheet(QString());
        edit.setToolTip(QString());
        return;
    }
    edit.setStyleSheet(QString::fromLatin1(kWarningFrame));
    edit.setToolTip(IgnoredInputTip(ignored));
}

} // namespace quorvel
