/*
 * Looks through the command line for a help or version request before Qt starts, so the program
 * can print the answer without a display. It returns the text to print and exits early in that
 * case, or nothing when startup should go on.
 */
#include "app/command_line.h"

#include "chem/version.h"

#include <string_view>

namespace quorvel {

namespace {

const char* kHelp = "Usage: quorvel [OPTION]...\n"
                    "Quorvel Model: isotope patterns of the adduct ions of molecular formulas, in a dialog.\n"
                    "\n"
                    "Options:\n"
                    "  -h, --help     Print this help and exit\n"
                    "  --version      Print the version and exit\n"
                    "\n"
                    "Qt's own options (-platform NAME, -style NAME, ...) are passed on to Qt.\n"
                    "The settings are kept in $XDG_CONFIG_HOME/quorvel/quorvel.ini (by default\n"
                    "~/.config/quorvel/quorvel.ini). quorvel-cli computes the same without a window.\n";

} // namespace

std::optional<std::string> HelpOrVersionText(int argc, const char* const* argv)
{
    // Starts at 1 to skip the program name. The first matching word wins, so "--version --help"
    // prints the version.
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "-h" || word == "--help")
            return std::string(kHelp);
        if (word == "--version")
            return quorvel::VersionLine("quorvel") + "\n";
    }
    // Words that are not recognized, such as Qt's own options, are left for QApplication.
    return std::nullopt;
}

} // namespace quorvel
