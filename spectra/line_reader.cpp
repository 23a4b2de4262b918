/*
 * Splits a CInputStream into lines, reading 64 KiB blocks into one buffer. m_start marks the first
 * byte not yet returned. Returned views point into the buffer, which the next call may erase or
 * grow, so each view lasts only until then.
 */
#include "spectra/line_reader.h"

namespace quorvel::spectra {

namespace {

constexpr std::size_t kBlock = std::size_t{64} * 1024;

std::string_view WithoutCarriageReturn(std::string_view line)
{
    // Only one trailing '\r' is removed, which handles "\r\n" line endings.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

std::optional<std::string_view> CLineReader::Next()
{
    // After a refill, the search resumes at the new bytes instead of rescanning the unfinished
    // line.
    std::size_t searchFrom = m_start;
    for (;;) {
        const std::size_t end = m_buffer.find('\n', searchFrom);
        if (end != std::string::npos) {
            const std::string_view line(m_buffer.data() + m_start, end - m_start);
            m_start = end + 1;
            ++m_lineNumber;
            return WithoutCarriageReturn(line);
        }
        // A last line without '\n' is still returned. A file ending in '\n' yields no empty final
        // line, because m_start then equals the size.
        if (m_ended) {
            if (m_start == m_buffer.size())
                return std::nullopt;
            const std::string_view line(m_buffer.data() + m_start, m_buffer.size() - m_start);
            m_start = m_buffer.size();
            ++m_lineNumber;
            return WithoutCarriageReturn(line);
        }
        // Keep the unfinished line, read the next block behind it.
        m_buffer.erase(0, m_start);
        m_start = 0;
        searchFrom = m_buffer.size();
        m_buffer.resize(searchFrom + kBlock);
        const std::size_t got = m_in.Read(m_buffer.data() + searchFrom, kBlock);
        m_buffer.resize(searchFrom + got);
        // A read of 0 bytes marks the end, and the loop then returns the tail or nullopt.
        m_ended = got == 0;
    }
}

} // namespace quorvel::spectra
