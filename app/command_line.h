#pragma once

#include <optional>
#include <string>

namespace quorvel {

// The text for --help or --version, when one is asked for; nothing otherwise.
// Read before QApplication exists, so that neither needs a display.
std::optional<std::string> HelpOrVersionText(int argc, const char* const* argv);

} // namespace quorvel
