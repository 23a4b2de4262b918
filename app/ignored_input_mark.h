#pragma once

#include <string>
#include <vector>

class QLineEdit;
class QString;

namespace quorvel {

// Frames the formula box and names in its tooltip what the last run ignored
// ("Xx" in C6H6Xx); with nothing ignored the box looks as usual again.
void MarkIgnoredInput(QLineEdit& edit, const std::vector<std::string>& ignored);

// The tooltip text for the ignored items: "Ignored in the formula: Xx, ?".
QString IgnoredInputTip(const std::vector<std::string>& ignored);

} // namespace quorvel
