#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvel::spectra {

// The bytes a zlib stream (RFC 1950, as Python's zlib.compress writes it) holds,
// at most maxBytes of them. Throws ArrayDecodeError for corrupt data, a stream
// that ends early, or one that would grow past maxBytes (a size the array's
// length cannot explain).
std::vector<std::uint8_t> InflateZlib(const std::vector<std::uint8_t>& data, std::size_t maxBytes);

} // namespace quorvel::spectra
