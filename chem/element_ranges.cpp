/*
 * Parses element-range text for the formula search and writes ranges back. RangeReader walks the
 * text with one cursor, m_at. ReadAll loops over ranges between separators, ReadRange reads one
 * symbol with its optional counts, and ReadCount reads digits. Every error throws FinderError
 * through Fail, with a 1-based character position. ElementRangesText is the inverse and writes one
 * token per range.
 */
#include "chem/element_ranges.h"

#include "chem/element_table.h"
#include "chem/finder_error.h"
#include "chem/monoisotopic_mass.h"

#include <algorithm>

namespace quorvel {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads ranges left to right; every failure names the character it is at.
class RangeReader {
public:
    explicit RangeReader(std::string_view text) : m_text(text) {}

    std::vector<ElementRange> ReadAll()
    {
        std::vector<ElementRange> ranges;
        SkipSeparators();
        while (m_at < m_text.size()) {
            const std::size_t start = m_at;
            const ElementRange range = ReadRange();
            // Repeats are checked by element index, and the error points at the second occurrence:
            // "C2 C3" fails at character 4.
            const bool repeated = std::any_of(ranges.begin(), ranges.end(),
                                              [&](const ElementRange& r) { return r.element == range.element; });
            if (repeated)
                Fail(start, std::string("element ") + kElementTable[range.element].symbol + " given twice");
            ranges.push_back(range);
            SkipSeparators();
        }
        if (ranges.empty())
            throw FinderError("element ranges '" + std::string(m_text) + "': no element");
        return ranges;
    }

private:
    ElementRange ReadRange()
    {
        const std::size_t start = m_at;
        // ReadRange is entered only with m_at inside the text and past separators, so a range must
        // start with an uppercase letter; a digit or '-' here is rejected.
        if (!(m_text[m_at] >= 'A' && m_text[m_at] <= 'Z'))
            Fail(m_at, std::string("unexpected '") + m_text[m_at] + "'");
        ++m_at;
        // Every lowercase letter after the capital belongs to the symbol, so "Co" is one symbol
        // while "CO" reads as C, then O.
        while (m_at < m_text.size() && m_text[m_at] >= 'a' && m_text[m_at] <= 'z')
            ++m_at;
        const std::string symbol(m_text.substr(start, m_at - start));
        const std::optional<int> element = FindElementIndex(symbol);
        if (!element)
            Fail(start, "unknown element '" + symbol + "'");
        if (m_at == m_text.size() || !IsDigit(m_text[m_at])) {
            // A '-' straight after the symbol, as in "C-5", has no lower count and is rejected.
            if (m_at < m_text.size() && m_text[m_at] == '-')
                Fail(m_at, "a range needs its lower count before '-'");
            // A bare symbol means 0 up to what the mass holds.
            return {*element, 0, kMassLimitedCount};
        }
        const int low = ReadCount();
        if (m_at == m_text.size() || m_text[m_at] != '-')
            return {*element, low, low};
        ++m_at;
        if (m_at == m_text.size() || !IsDigit(m_text[m_at]))
            Fail(m_at, "a range needs its upper count after '-'");
        const std::size_t highAt = m_at;
        const int high = ReadCount();
        if (low > high)
            Fail(highAt, "lower count " + std::to_string(low) + " above upper count " + std::to_string(high));
        return {*element, low, high};
    }

    int ReadCount()
    {
        const std::size_t start = m_at;
        long long value = 0;
        while (m_at < m_text.size() && IsDigit(m_text[m_at])) {
            value = value * 10 + (m_text[m_at++] - '0');
            // The check runs after each digit, so the accumulator never grows past about ten times
            // kMaxRangeCount; "C100001" fails at character 2.
            if (value > kMaxRangeCount)
                Fail(start, "count above " + std::to_string(kMaxRangeCount));
        }
        return static_cast<int>(value);
    }

    void SkipSeparators()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == ',' || m_text[m_at] == '\t'))
            ++m_at;
    }

    [[noreturn]] void Fail(std::size_t at, const std::string& what) const
    {
        // at + 1 turns the 0-based cursor into the 1-based character number shown to users.
        throw FinderError("element ranges '" + std::string(m_text) + "': " + what + " at character " +
                          std::to_string(at + 1));
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

std::vector<ElementRange> ParseElementRanges(std::string_view text)
{
    return RangeReader(text).ReadAll();
}

std::string ElementRangesText(const std::vector<ElementRange>& ranges)
{
    std::string text;
    for (const ElementRange& range : ranges) {
        if (!text.empty())
            text += ' ';
        text += kElementTable[range.element].symbol;
        // A mass-limited range is written as the bare symbol and an exact range as a single count,
        // so ranges as ParseElementRanges produces them read back the same.
        if (range.maxCount == kMassLimitedCount)
            continue;
        text += std::to_string(range.minCount);
        if (range.maxCount != range.minCount)
            text += '-' + std::to_string(range.maxCount);
    }
    return text;
}

} // namespace quorvel
