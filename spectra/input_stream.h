#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace quorvel::spectra {

// A regular file read front to back in blocks, gzip-compressed or not (told by its
// first two bytes, 1f 8b). Failures throw SpectrumReadError naming the file: it
// cannot be opened ("No such file or directory"), it is a folder, a FIFO or a
// device ("not a regular file"), or its gzip data is truncated or corrupt.
class CInputStream {
public:
    explicit CInputStream(const std::filesystem::path& path);
    ~CInputStream();
    CInputStream(const CInputStream&) = delete;
    CInputStream& operator=(const CInputStream&) = delete;

    // Up to size bytes of the (uncompressed) content into buffer; 0 at the end.
    std::size_t Read(char* buffer, std::size_t size);
    // Uncompressed bytes delivered so far.
    std::uint64_t BytesRead() const { return m_bytesRead; }
    bool Compressed() const { return m_gzip != nullptr; }
    // The file name as error messages give it.
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    int m_fd = -1;
    void* m_gzip = nullptr; // gzFile; void* keeps zlib.h out of this header
    std::uint64_t m_bytesRead = 0;
};

// The whole (uncompressed) content of a file.
std::string ReadWholeFile(const std::filesystem::path& path);

} // namespace quorvel::spectra
