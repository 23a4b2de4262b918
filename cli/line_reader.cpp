/*
 * Reads input in 64 KiB chunks through a read function and splits them into lines of bounded
 * length. Next copies bytes from the buffer up to each line feed and calls Fill whenever the
 * buffer runs out. Fill records end of input and errno, and both stay in effect for all later
 * calls. NextFormula builds on Next by skipping blank lines. InputErrorText turns a stop other
 * than the end into a message.
 */
#include "cli/line_reader.h"

#include <cerrno>
#include <cstring>
#include <istream>
#include <unistd.h>

namespace quorvel::cli {

namespace {

constexpr std::size_t kChunk = std::size_t{64} * 1024;

} // namespace

CLineReader::CLineReader(ReadFunction read) : m_read(std::move(read)), m_buffer(kChunk, '\0') {}

CLineReader CLineReader::FromDescriptor(int fd)
{
    return CLineReader([fd](char* buffer, std::size_t size) -> std::ptrdiff_t {
        for (;;) {
            const ssize_t n = ::read(fd, buffer, size);
            // Only EINTR is retried; any other failure returns -1 with errno left set.
            if (n >= 0 || errno != EINTR)
                return n;
        }
    });
}

CLineReader CLineReader::FromStream(std::istream& in)
{
    return CLineReader([&in](char* buffer, std::size_t size) -> std::ptrdiff_t {
        in.read(buffer, static_cast<std::streamsize>(size));
        if (in.bad()) {
            errno = EIO;
            return -1;
        }
        // A short read at end of file sets eof and fail but not bad, so the partial count is
        // returned, and a later read gives 0.
        return static_cast<std::ptrdiff_t>(in.gcount());
    });
}

bool CLineReader::Fill()
{
    // Once the end or an error is seen, the read function is never called again.
    if (m_atEnd)
        return false;
    const std::ptrdiff_t n = m_read(m_buffer.data(), m_buffer.size());
    if (n < 0) {
        // errno is captured at once, before any later call can change it.
        m_error = errno;
        m_atEnd = true;
        return false;
    }
    m_position = 0;
    m_end = static_cast<std::size_t>(n);
    m_atEnd = n == 0;
    return n > 0;
}

CLineReader::Result CLineReader::Next(std::string& line)
{
    line.clear();
    if (m_error != 0)
        return Result::kReadError;
    // any records whether this line has begun. It makes the line count rise once per line, and it
    // tells the true end apart from a last line with no line feed.
    bool any = false;
    for (;;) {
        if (m_position == m_end && !Fill()) {
            if (m_error != 0)
                return Result::kReadError;
            if (!any)
                return Result::kEnd;
            break;
        }
        // The count rises at a line's first byte, so LineNumber names the line even when kTooLong
        // stops partway through.
        if (!any)
            ++m_lineNumber;
        any = true;
        const char* start = m_buffer.data() + m_position;
        const void* feed = std::memchr(start, '\n', m_end - m_position);
        const std::size_t length =
            feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - start) : m_end - m_position;
        // The limit is checked before appending, so the line never grows beyond kMaxLine (1 MiB).
        // A longer line stops with kTooLong and no later line is returned.
        if (line.size() + length > kMaxLine)
            return Result::kTooLong;
        line.append(start, length);
        m_position += length;
        if (feed) {
            // This step skips the line feed itself so the next call starts on the following line.
            ++m_position;
            break;
        }
    }
    // A carriage return is removed only at the very end of the line, so CRLF input gives the same
    // lines as LF input.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return Result::kLine;
}

CLineReader::Result NextFormula(CLineReader& reader, std::string& formula)
{
    for (;;) {
        const CLineReader::Result result = reader.Next(formula);
        // Empty lines, including those that were just "\r", are skipped. Any other result is
        // passed straight through.
        if (result != CLineReader::Result::kLine || !formula.empty())
            return result;
    }
}

std::string InputErrorText(const CLineReader& reader, CLineReader::Result result, const std::string& inputName,
                           const std::string& program)
{
    // An input name of "-" is reported as standard input.
    const std::string name = inputName == "-" ? "standard input" : inputName;
    if (result == CLineReader::Result::kTooLong)
        return program + ": line " + std::to_string(reader.LineNumber()) + " of " + name + " is longer than " +
               std::to_string(CLineReader::kMaxLine) + " bytes\n";
    if (result == CLineReader::Result::kReadError)
        return program + ": cannot read " + name + ": " + std::strerror(reader.Error()) + "\n";
    // kLine and kEnd yield empty text.
    return {};
}

} // namespace quorvel::cli
