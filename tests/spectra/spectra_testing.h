#pragma once

#include "spectra/spectrum_read_error.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::spectra::testing {

// A file of tests/spectra/data.
std::filesystem::path Fixture(std::string_view name);

// A file of Debian's python-pymzml-doc test data, read where the package put it.
std::filesystem::path PymzmlData(std::string_view name);
bool HavePymzmlData();

// A fresh folder under the temporary directory, removed with everything in it.
class CScratchDir {
public:
    CScratchDir();
    ~CScratchDir();
    CScratchDir(const CScratchDir&) = delete;
    CScratchDir& operator=(const CScratchDir&) = delete;

    // Writes bytes to a file of the folder; its path.
    std::filesystem::path Write(std::string_view name, std::string_view bytes) const;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Test-side encoders for fixtures built in a test: standard base64 with padding,
// zlib's compress(), and a gzip member through zlib's deflate.
std::string Base64(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ZlibCompress(const std::vector<std::uint8_t>& bytes);
std::string Gzip(std::string_view text);
// The little-endian bytes of doubles or floats.
std::vector<std::uint8_t> DoubleBytes(const std::vector<double>& values);
std::vector<std::uint8_t> FloatBytes(const std::vector<float>& values);

// The message of the SpectrumReadError the operation throws; "no error" when it throws none.
template <typename Operation> std::string ErrorText(Operation operation)
{
    try {
        operation();
    } catch (const SpectrumReadError& error) {
        return error.what();
    }
    return "no error";
}

} // namespace quorvel::spectra::testing

// Tests of the real data skip only when the data's package is missing.
#define SKIP_WITHOUT_PYMZML_DATA()                                                                                     \
    if (!quorvel::spectra::testing::HavePymzmlData())                                                                  \
    GTEST_SKIP() << "python-pymzml-doc is not installed (scripts/install-deps installs it)"
