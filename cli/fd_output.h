#pragma once

#include <array>
#include <streambuf>

namespace quorvel::cli {

// An output buffer over a file descriptor it does not own, which keeps the
// errno of the first failed write so that a message can say why.
class CFdOutputBuffer : public std::streambuf {
public:
    explicit CFdOutputBuffer(int fd);
    CFdOutputBuffer(const CFdOutputBuffer&) = delete;
    CFdOutputBuffer& operator=(const CFdOutputBuffer&) = delete;

    // errno of the first failed write, 0 while none failed.
    int Error() const { return m_error; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    static constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

    bool Drain();

    int m_fd;
    int m_error = 0;
    std::array<char, kBufferSize> m_buffer;
};

} // namespace quorvel::cli
