#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace quorvel::cli {

// The formula lines of the input, read as a stream in pieces: a line is never
// held beyond kMaxLine bytes, so no input can make memory grow without limit.
class CLineReader {
public:
    static constexpr std::size_t kMaxLine = std::size_t{1} << 20;

    enum class Result { kLine, kEnd, kTooLong, kReadError };

    // Reads up to `size` bytes into `buffer`: the count, 0 at the end, -1 with errno set on an error.
    using ReadFunction = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

    explicit CLineReader(ReadFunction read);
    // Reads a file descriptor, retrying interrupted reads.
    static CLineReader FromDescriptor(int fd);
    // Reads a stream; a stream in error counts as a read error (EIO).
    static CLineReader FromStream(std::istream& in);

    // The next line, without its line feed and a carriage return before it.
    Result Next(std::string& line);
    // 1-based number of the line Next last gave or stopped in.
    std::int64_t LineNumber() const { return m_lineNumber; }
    // errno of the read error.
    int Error() const { return m_error; }

private:
    bool Fill();

    ReadFunction m_read;
    std::string m_buffer;
    std::size_t m_position = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
    std::int64_t m_lineNumber = 0;
    int m_error = 0;
};

// The input's non-empty formula lines, then a stop reason; kLine while there are lines.
CLineReader::Result NextFormula(CLineReader& reader, std::string& formula);

// The message for a stop that is not the end: "quorvel-cli: ...\n", naming the input.
std::string InputErrorText(const CLineReader& reader, CLineReader::Result result, const std::string& inputName,
                           const std::string& program);

} // namespace quorvel::cli
