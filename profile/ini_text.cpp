/*
 * Keeps a settings file as parsed lines, each holding its own bytes and line break, so Text()
 * gives the input back unchanged until Set edits it. The constructor splits and parses the lines,
 * and Classify then gives each line the index of the section it stands in, merging repeated
 * headers. Find and Set both map the section name to that index first. Set rewrites the text after
 * a value's '=', drops later lines of the same name, or inserts a new value line or a new section.
 */
#include "profile/ini_text.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr std::string_view kBlank = " \t";
// m_sections always holds index 0 for the part before any header, so a real match never returns
// this value.
constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

bool SameName(std::string_view a, std::string_view b)
{
    // Only ASCII letters fold to lower case; every other byte must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

CIniText::CIniText(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        // A carriage return alone ends a line too.
        const std::size_t brk = text.find_first_of("\r\n", start);
        if (brk == std::string_view::npos) {
            m_lines.push_back(Parse(std::string(text.substr(start)), ""));
            break;
        }
        // "\r\n" is one break of two bytes, and a lone "\r" or "\n" is one break: "a\r\rb" gives
        // the lines "a", "" and "b". A text that ends with a break gets no empty last line.
        const std::size_t endLength = text.compare(brk, 2, "\r\n") == 0 ? 2 : 1;
        m_lines.push_back(
            Parse(std::string(text.substr(start, brk - start)), std::string(text.substr(brk, endLength))));
        start = brk + endLength;
    }
    Classify();
}

CIniText::Line CIniText::Parse(std::string body, std::string end)
{
    Line line;
    line.body = std::move(body);
    line.end = std::move(end);
    const std::string_view text = Trim(line.body);
    if (text.empty() || text.front() == ';' || text.front() == '#')
        return line;
    if (text.front() == '[') {
        // A header without its ']' still opens a section, so the lines after it stay out of ours.
        line.kind = Kind::kSection;
        // Without a ']', find gives npos and substr takes the rest, so "[abc" names "abc"; "[a]x"
        // names "a".
        line.name = std::string(Trim(text.substr(1, text.find(']') - 1)));
        return line;
    }
    // The '=' is looked up in the untrimmed body, so valueStart is an offset into body; a line
    // like "=x" has an empty name and stays kOther.
    const std::size_t equals = line.body.find('=');
    if (equals == std::string::npos)
        return line;
    line.name = std::string(Trim(std::string_view(line.body).substr(0, equals)));
    if (!line.name.empty()) {
        line.kind = Kind::kValue;
        line.valueStart = equals + 1;
    }
    return line;
}

void CIniText::Classify()
{
    m_sections.assign(1, std::string());
    std::size_t current = 0;
    for (Line& line : m_lines) {
        if (line.kind == Kind::kSection) {
            current = SectionIndex(line.name);
            // A repeated header maps to its first index, so the values under every copy belong to
            // one section.
            if (current == kNoSection) {
                current = m_sections.size();
                m_sections.push_back(line.name);
            }
        }
        line.section = current;
    }
}

std::size_t CIniText::SectionIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        if (SameName(m_sections[i], name))
            return i;
    }
    return kNoSection;
}

std::optional<std::string_view> CIniText::Find(std::string_view section, std::string_view name) const
{
    const std::size_t index = SectionIndex(section);
    if (index == kNoSection)
        return std::nullopt;
    for (const Line& line : m_lines) {
        if (line.kind == Kind::kValue && line.section == index && SameName(line.name, name))
            return Trim(std::string_view(line.body).substr(line.valueStart));
    }
    return std::nullopt;
}

void CIniText::Set(std::string_view section, std::string_view name, std::string_view value)
{
    const std::size_t index = SectionIndex(section);
    if (index == kNoSection) {
        if (!m_lines.empty()) {
            // The file's last line gets a break so that the new header starts a line of its own.
            if (m_lines.back().end.empty())
                m_lines.back().end = "\n";
            // A blank line between sections, as a new file has.
            if (!Trim(m_lines.back().body).empty())
                m_lines.push_back(Parse("", "\n"));
        }
        m_lines.push_back(Parse("[" + std::string(section) + "]", "\n"));
        m_lines.push_back(Parse(std::string(name) + "=" + std::string(value), "\n"));
        Classify();
        return;
    }
    bool found = false;
    std::size_t lastOfSection = kNoSection;
    std::vector<std::size_t> duplicates;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        // Comment and blank lines are skipped, so a new value goes right after the section's last
        // header or value line, ahead of trailing comments.
        if (line.section != index || line.kind == Kind::kOther)
            continue;
        lastOfSection = i;
        if (line.kind != Kind::kValue || !SameName(line.name, name))
            continue;
        if (!found) {
            // The bytes up to and including '=' are kept: "Name = old" becomes "Name =new".
            line.body = line.body.substr(0, line.valueStart) + std::string(value);
            found = true;
        } else {
            duplicates.push_back(i); // of our own name: would only mislead other readers
        }
    }
    if (found) {
        // Erasing from the back keeps the earlier indices valid.
        for (auto it = duplicates.rbegin(); it != duplicates.rend(); ++it)
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*it));
        return;
    }
    // insertAt stays 0 only for the part before any header when that part holds no values, so the
    // line goes at the top of the file.
    std::size_t insertAt = 0;
    if (lastOfSection != kNoSection) {
        Line& after = m_lines[lastOfSection];
        if (after.end.empty())
            after.end = "\n";
        insertAt = lastOfSection + 1;
    }
    Line added = Parse(std::string(name) + "=" + std::string(value), "\n");
    // Classify is not run here, so the new line's section is set by hand; the other lines keep
    // their indices.
    added.section = index;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(added));
}

std::string CIniText::Text() const
{
    std::string text;
    for (const Line& line : m_lines)
        text += line.body + line.end;
    return text;
}

} // namespace quorvel
