/*
 * Inflates a zlib stream into a byte vector and refuses output larger than maxBytes. InflateStream
 * pairs inflateInit with inflateEnd, so every throw below still releases zlib's state. InflateZlib
 * hands zlib the whole input at once. It then calls inflate repeatedly into an output buffer that
 * doubles as it fills, capped at maxBytes + 1, until the stream ends or an error is thrown.
 */
#include "spectra/zlib_inflate.h"

#include "spectra/base64.h"

#include <algorithm>
#include <climits>
#include <string>
#include <zlib.h>

namespace quorvel::spectra {

namespace {

// Ends the inflate state on every way out.
class InflateStream {
public:
    InflateStream()
    {
        if (::inflateInit(&m_stream) != Z_OK)
            throw ArrayDecodeError("cannot start zlib decompression");
    }
    ~InflateStream() { ::inflateEnd(&m_stream); }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
    z_stream& Get() { return m_stream; }

private:
    z_stream m_stream{};
};

} // namespace

std::vector<std::uint8_t> InflateZlib(const std::vector<std::uint8_t>& data, std::size_t maxBytes)
{
    // avail_in is a uInt and the whole input is given in one call, so its size must fit in one.
    if (data.size() > UINT_MAX)
        throw ArrayDecodeError("zlib data larger than 4 GB");
    InflateStream inflater;
    z_stream& stream = inflater.Get();
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    // One byte more than allowed tells a stream that is too long from one that fits exactly.
    const std::size_t limit = maxBytes + 1;
    // The first guess is four times the input, at least 64 bytes, never above limit. For 100 input
    // bytes and maxBytes 1000 the buffer is 400 bytes, then 800, then 1001.
    std::vector<std::uint8_t> out(std::min<std::size_t>(limit, std::max<std::size_t>(data.size() * 4, 64)));
    std::size_t have = 0;
    for (;;) {
        // Growth stops at limit. Once the buffer has grown to limit and filled, have exceeds
        // maxBytes and the check below throws before another resize.
        if (have == out.size())
            out.resize(std::min(limit, out.size() * 2));
        // avail_out is also a uInt, so one call can fill at most UINT_MAX bytes.
        const std::size_t room = std::min<std::size_t>(out.size() - have, UINT_MAX);
        stream.next_out = out.data() + have;
        stream.avail_out = static_cast<uInt>(room);
        const int result = ::inflate(&stream, Z_NO_FLUSH);
        have += room - stream.avail_out;
        if (have > maxBytes)
            throw ArrayDecodeError("zlib data inflates to more than the " + std::to_string(maxBytes) +
                                   " bytes the array's length allows");
        if (result == Z_STREAM_END)
            break;
        // Z_BUF_ERROR with all input consumed means the stream wants bytes that were not given.
        // With input left it only means the output was full, and the loop grows the buffer.
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            throw ArrayDecodeError("zlib data ends early (truncated)");
        if (result != Z_OK && result != Z_BUF_ERROR)
            throw ArrayDecodeError(std::string("corrupt zlib data: ") + (stream.msg ? stream.msg : "inflate failed"));
    }
    // Shrinks away the unused tail of the last growth.
    out.resize(have);
    return out;
}

} // namespace quorvel::spectra
