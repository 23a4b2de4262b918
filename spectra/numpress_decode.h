#pragma once

#include <cstdint>
#include <vector>

namespace quorvel::spectra {

// The values of MS-Numpress bytes, decoded by libmsnumpress's decodeLinear,
// decodePic and decodeSlof. Sizes the library cannot decode (a linear array of
// 9 to 11 bytes, a slof array of odd length) and data it rejects throw
// ArrayDecodeError; the library never reads past the bytes given.
std::vector<double> DecodeNumpressLinear(std::vector<std::uint8_t> bytes);
std::vector<double> DecodeNumpressPic(std::vector<std::uint8_t> bytes);
std::vector<double> DecodeNumpressSlof(std::vector<std::uint8_t> bytes);

} // namespace quorvel::spectra
