#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The text of a settings file as lines. Sections and names compare
// case-insensitively; a section that appears twice counts as one. Set changes
// only the line of the value it sets (or adds one): every other line keeps its
// bytes, whatever they hold (NUL bytes, lines without '=', repeated names,
// a header without its ']'), so setting a value twice gives the same text as once.
class CIniText {
public:
    explicit CIniText(std::string_view text = {});

    // The first value of that name in the section, or nothing.
    std::optional<std::string_view> Find(std::string_view section, std::string_view name) const;
    // value must be one line: the caller removes line breaks.
    void Set(std::string_view section, std::string_view name, std::string_view value);
    std::string Text() const;

private:
    enum class Kind { kOther, kSection, kValue };
    struct Line {
        std::string body; // without its line break
        std::string end;  // "\n", "\r\n", "\r" or "" for the last line
        Kind kind = Kind::kOther;
        std::size_t section = 0; // index into m_sections of the section it stands in
        std::string name;        // of a value, as written, trimmed
        std::size_t valueStart = 0;
    };

    static Line Parse(std::string body, std::string end);
    std::size_t SectionIndex(std::string_view name) const;
    void Classify();

    std::vector<Line> m_lines;
    std::vector<std::string> m_sections; // distinct names, first spelling; [0] is the part before any header
};

} // namespace quorvel
