/*
 * CInputStream reads a regular file from its start, either raw or through zlib's gzip reader,
 * chosen by the file's first two bytes. ReadWholeFile reads it to the end in 64 KiB blocks. Faults
 * throw SpectrumReadError naming the file and the byte position reached. The descriptor is owned
 * by m_fd until gzdopen succeeds, and by m_gzip after that; the destructor closes it through
 * whichever one holds it.
 */
#include "spectra/input_stream.h"

#include "spectra/spectrum_read_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace quorvel::spectra {

namespace {

// Passed to gzbuffer before the first gzread.
constexpr unsigned kGzipBufferBytes = 256 * 1024;

std::string ErrnoText(int error)
{
    return std::strerror(error);
}

// The file's first two bytes, then back to its start.
bool StartsWithGzipMagic(int fd)
{
    unsigned char magic[2] = {0, 0};
    ssize_t got = 0;
    do {
        // pread at offset 0 leaves the file offset where it is, so raw reads and gzdopen both
        // start at byte 0. It is retried on EINTR; a file shorter than two bytes counts as not
        // gzip.
        got = ::pread(fd, magic, sizeof magic, 0);
    } while (got < 0 && errno == EINTR);
    return got == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
}

} // namespace

CInputStream::CInputStream(const std::filesystem::path& path) : m_name(path.string())
{
    // Without blocking: a FIFO would wait for a writer here. Every operation reads
    // the file again, so only a regular file will do.
    do {
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        throw SpectrumReadError::CannotOpen(m_name, ErrnoText(errno));
    struct stat status {};
    std::string refused;
    // fstat checks the opened descriptor itself, so the file checked is the file read.
    if (::fstat(m_fd, &status) != 0)
        refused = ErrnoText(errno);
    else if (S_ISDIR(status.st_mode))
        refused = ErrnoText(EISDIR);
    else if (!S_ISREG(status.st_mode))
        refused = "not a regular file";
    // A throwing constructor runs no destructor, so the descriptor is closed by hand before the
    // throw.
    if (!refused.empty()) {
        ::close(m_fd);
        throw SpectrumReadError::CannotOpen(m_name, refused);
    }
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    if (!StartsWithGzipMagic(m_fd))
        return;
    // gzdopen owns the descriptor from here; gzclose closes it.
    gzFile gzip = ::gzdopen(m_fd, "rb");
    if (gzip == nullptr) {
        ::close(m_fd);
        throw SpectrumReadError::CannotOpen(m_name, "cannot start gzip reading");
    }
    ::gzbuffer(gzip, kGzipBufferBytes);
    m_gzip = gzip;
}

CInputStream::~CInputStream()
{
    // Exactly one of the two closes the descriptor: gzclose_r when gzip reading started, close
    // otherwise.
    if (m_gzip != nullptr)
        ::gzclose_r(static_cast<gzFile>(m_gzip));
    else
        ::close(m_fd);
}

std::size_t CInputStream::Read(char* buffer, std::size_t size)
{
    // The cap keeps the count within gzread's unsigned and int result; a larger request simply
    // returns fewer bytes.
    if (size > std::numeric_limits<int>::max() / 2)
        size = std::numeric_limits<int>::max() / 2;
    if (m_gzip != nullptr) {
        gzFile gzip = static_cast<gzFile>(m_gzip);
        const int got = ::gzread(gzip, buffer, static_cast<unsigned>(size));
        int code = Z_OK;
        // gzerror is consulted only when no bytes came, which is where an end or a fault shows.
        const char* text = got > 0 ? nullptr : ::gzerror(gzip, &code);
        // A truncated stream ends as the whole file would (0 bytes) with Z_BUF_ERROR set.
        if (got < 0 || code != Z_OK) {
            // With Z_ERRNO the zlib text does not say why, so the system error text is used
            // instead.
            std::string reason = code == Z_ERRNO ? ErrnoText(errno) : std::string(text);
            // gzerror puts the descriptor first ("<fd:3>: unexpected end of file"); the file is named already.
            if (const std::size_t colon = reason.find(">: "); reason.starts_with("<fd:") && colon != std::string::npos)
                reason.erase(0, colon + 3);
            // The position is counted in uncompressed bytes.
            throw SpectrumReadError(m_name, "uncompressed byte " + std::to_string(m_bytesRead), "",
                                    "truncated or corrupt gzip data: " + reason);
        }
        m_bytesRead += static_cast<std::uint64_t>(got);
        return static_cast<std::size_t>(got);
    }
    for (;;) {
        // read returns 0 at the end of the file, which the caller takes as done.
        const ssize_t got = ::read(m_fd, buffer, size);
        if (got >= 0) {
            m_bytesRead += static_cast<std::uint64_t>(got);
            return static_cast<std::size_t>(got);
        }
        // EINTR loops back to read again; any other error throws.
        if (errno != EINTR)
            throw SpectrumReadError(m_name, "byte " + std::to_string(m_bytesRead), "",
                                    "cannot read: " + ErrnoText(errno));
    }
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    CInputStream in(path);
    std::string text;
    constexpr std::size_t kBlock = std::size_t{64} * 1024;
    for (;;) {
        const std::size_t at = text.size();
        // The string grows by one block, is read into at its tail, and is then cut back to what
        // arrived.
        text.resize(at + kBlock);
        const std::size_t got = in.Read(text.data() + at, kBlock);
        text.resize(at + got);
        // A zero-byte read marks the end in both raw and gzip mode.
        if (got == 0)
            return text;
    }
}

} // namespace quorvel::spectra
