/*
 * Writes buffered output directly to a file descriptor. The buffer is drained when it fills or on
 * sync, and the errno of the first failed write is kept.
 */
#include "cli/fd_output.h"

#include <cerrno>
#include <unistd.h>

namespace quorvel::cli {

CFdOutputBuffer::CFdOutputBuffer(int fd) : m_fd(fd)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

bool CFdOutputBuffer::Drain()
{
    const char* next = pbase();
    // Loops because write may take only part of the bytes. EINTR retries; any other error is kept
    // and ends this and every later drain.
    while (m_error == 0 && next < pptr()) {
        const ssize_t n = ::write(m_fd, next, static_cast<std::size_t>(pptr() - next));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            m_error = errno;
        else
            next += n;
    }
    // The buffer is reset even after a failure, so unsent bytes are dropped.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return m_error == 0;
}

CFdOutputBuffer::int_type CFdOutputBuffer::overflow(int_type c)
{
    if (!Drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int CFdOutputBuffer::sync()
{
    return Drain() ? 0 : -1;
}

} // namespace quorvel::cli
