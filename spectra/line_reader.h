#pragma once

#include "spectra/input_stream.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::spectra {

// The lines of a stream, one at a time, with their 1-based numbers.
class CLineReader {
public:
    explicit CLineReader(CInputStream& in) : m_in(in) {}

    // The next line without "\n" or "\r\n"; valid until the next call. nullopt at the end.
    std::optional<std::string_view> Next();
    // The number of the line Next returned last.
    std::size_t LineNumber() const { return m_lineNumber; }

private:
    CInputStream& m_in;
    std::string m_buffer;
    std::size_t m_start = 0;
    std::size_t m_lineNumber = 0;
    bool m_ended = false;
};

} // namespace quorvel::spectra
