/*
 * Locates the test fixtures and the system-installed pymzml test data, and builds encoded inputs
 * so that tests can write their own fixtures: base64 with padding, zlib and gzip streams, and the
 * raw bytes of doubles and floats. CScratchDir makes a fresh folder under the temporary directory
 * in its constructor and removes it, with everything in it, in its destructor. Files written
 * through Write therefore last only as long as that object.
 */
#include "tests/spectra/spectra_testing.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <stdlib.h>
#include <zlib.h>

namespace quorvel::spectra::testing {

namespace fs = std::filesystem;

namespace {

// A fixed Debian location; HavePymzmlData checks only that this folder exists, not the files in
// it.
const fs::path kPymzmlData = "/usr/share/doc/python3-pymzml/tests/data";

} // namespace

fs::path Fixture(std::string_view name)
{
    // QUORVEL_SPECTRA_FIXTURES is a macro, so the fixture folder is fixed when the tests are
    // built.
    return fs::path(QUORVEL_SPECTRA_FIXTURES) / name;
}

fs::path PymzmlData(std::string_view name)
{
    return kPymzmlData / name;
}

bool HavePymzmlData()
{
    return fs::is_directory(kPymzmlData);
}

CScratchDir::CScratchDir()
{
    // mkdtemp replaces the six X characters, creates the folder, and writes the chosen name back
    // into the buffer, which is why pattern must be a mutable string.
    std::string pattern = (fs::temp_directory_path() / "quorvel-spectra-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder");
    m_path = pattern;
}

CScratchDir::~CScratchDir()
{
    // The error_code overload does not throw, so a failed removal cannot escape the destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

fs::path CScratchDir::Write(std::string_view name, std::string_view bytes) const
{
    const fs::path path = m_path / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failure to open the file and a failed write both show in the stream state.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    return path;
}

std::string Base64(const std::vector<std::uint8_t>& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Each group of up to three bytes becomes four characters; missing bytes count as zero and
    // their places are filled with '='. For example, the single byte 'M' (0x4D) gives the group
    // 0x4D0000, characters 19 and 16 ("TQ"), then "==".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < n ? bytes[i + k] : 0);
        for (std::size_t k = 0; k < 4; ++k)
            text += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

std::vector<std::uint8_t> ZlibCompress(const std::vector<std::uint8_t>& bytes)
{
    // compressBound gives the worst-case size. compress lowers size to the number of bytes
    // actually written, hence the resize.
    uLongf size = ::compressBound(bytes.size());
    std::vector<std::uint8_t> out(size);
    if (::compress(out.data(), &size, bytes.data(), bytes.size()) != Z_OK)
        throw std::runtime_error("compress failed");
    out.resize(size);
    return out;
}

std::string Gzip(std::string_view text)
{
    z_stream stream{};
    // 15 window bits + 16: a gzip header and trailer around the deflate data.
    if (::deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound sizes the buffer for the whole output, so one deflate call with Z_FINISH can
    // end the stream; total_out then trims the buffer.
    std::string out(::deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = ::deflate(&stream, Z_FINISH);
    // The stream is ended before the result is checked, so its memory is freed on failure too.
    out.resize(stream.total_out);
    ::deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return out;
}

std::vector<std::uint8_t> DoubleBytes(const std::vector<double>& values)
{
    // Each value takes sizeof(double) bytes, copied in memory order.
    std::vector<std::uint8_t> bytes(values.size() * sizeof(double));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

std::vector<std::uint8_t> FloatBytes(const std::vector<float>& values)
{
    std::vector<std::uint8_t> bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

} // namespace quorvel::spectra::testing
