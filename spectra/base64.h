#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace quorvel::spectra {

// A fault in one encoded array (base64, zlib, MS-Numpress, size); the mzML reader
// adds file, place and spectrum.
class ArrayDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of standard base64 text ("QUI=" -> 'A' 'B'), as Python's
// base64.b64decode(text, validate=True) gives them, except that spaces, tabs and
// line breaks anywhere are skipped (XML allows them in base64Binary). Throws
// ArrayDecodeError for a character outside the alphabet, missing padding or data
// after it.
std::vector<std::uint8_t> DecodeBase64(std::string_view text);

} // namespace quorvel::spectra
