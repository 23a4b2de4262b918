/*
 * Builds the version text, adding the git description in parentheses when there is one, and
 * VersionLine puts a program name before it.
 */
#include "chem/version.h"

namespace quorvel {

std::string VersionText()
{
    std::string text = ProjectVersion();
    const std::string_view describe = GitDescribe();
    if (!describe.empty())
        text.append(" (").append(describe).append(")");
    return text;
}

std::string VersionLine(std::string_view program)
{
    return std::string(program) + " " + VersionText();
}

} // namespace quorvel
