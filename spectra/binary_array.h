#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::spectra {

// The number type of an mzML binary array (MS:1000521, MS:1000523, MS:1000519, MS:1000522).
enum class ArrayNumberType { Float32, Float64, Int32, Int64 };

// How an mzML binary array is packed before base64: MS:1000576, MS:1000574,
// MS:1002312..1002314, and the numpress ones followed by zlib, MS:1002746..1002748.
enum class ArrayCompression {
    None,
    Zlib,
    NumpressLinear,
    NumpressPic,
    NumpressSlof,
    NumpressLinearZlib,
    NumpressPicZlib,
    NumpressSlofZlib
};

struct ArrayEncoding {
    ArrayNumberType type = ArrayNumberType::Float64;
    ArrayCompression compression = ArrayCompression::None;
};

// The values of one mzML <binary> text: base64, then zlib and/or MS-Numpress as
// the encoding says, then little-endian numbers of the number type (numpress
// arrays ignore it). expectedCount is the array length the file gives
// (defaultArrayLength or arrayLength): a different count throws ArrayDecodeError
// ("466 values where the array length says 467"), as do wrong base64, corrupt
// zlib and corrupt numpress data.
std::vector<double> DecodeBinaryArray(std::string_view base64, const ArrayEncoding& encoding,
                                      std::optional<std::size_t> expectedCount);

} // namespace quorvel::spectra
