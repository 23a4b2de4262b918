/*
 * Decodes mzML binary arrays. The base64 text is decoded, then read either as plain little-endian
 * numbers, as zlib-inflated numbers, or as MS-Numpress data, which may be zlib-inflated first.
 * Every path checks the value count against the array length the file states. The inflate calls
 * receive a byte bound derived from that length, or a very large bound when none is given.
 */
#include "spectra/binary_array.h"

#include "spectra/base64.h"
#include "spectra/numpress_decode.h"
#include "spectra/zlib_inflate.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace quorvel::spectra {

namespace {

std::size_t Width(ArrayNumberType type)
{
    // 4 bytes for Float32 and Int32; 8 for Float64 and Int64.
    return type == ArrayNumberType::Float32 || type == ArrayNumberType::Int32 ? 4 : 8;
}

// The numbers are copied with memcpy in native order, so the build stops on a big-endian target.
static_assert(std::endian::native == std::endian::little, "mzML arrays are little-endian: unpack with byte swaps");

template <typename Number> std::vector<double> Unpack(const std::vector<std::uint8_t>& bytes)
{
    // The caller has checked that the byte count is a whole multiple of the width.
    std::vector<double> values(bytes.size() / sizeof(Number));
    const std::uint8_t* at = bytes.data();
    for (double& value : values) {
        Number number;
        // memcpy reads from any byte offset, whatever the buffer's alignment.
        std::memcpy(&number, at, sizeof number);
        // Int64 values beyond 2^53 are rounded to the nearest double.
        value = static_cast<double>(number);
        at += sizeof(Number);
    }
    return values;
}

std::vector<double> UnpackNumbers(const std::vector<std::uint8_t>& bytes, ArrayNumberType type,
                                  std::optional<std::size_t> expectedCount)
{
    const std::size_t width = Width(type);
    // For example, 10 bytes of Float32 leave 2 bytes over and throw.
    if (bytes.size() % width != 0)
        throw ArrayDecodeError(std::to_string(bytes.size()) + " bytes are no whole number of " + std::to_string(width) +
                               "-byte numbers");
    // 16 bytes of Float64 give 2 values; a stated length of 3 throws "2 values where the array
    // length says 3".
    if (expectedCount && bytes.size() / width != *expectedCount)
        throw ArrayDecodeError(std::to_string(bytes.size() / width) + " values where the array length says " +
                               std::to_string(*expectedCount));
    switch (type) {
    case ArrayNumberType::Float32:
        return Unpack<float>(bytes);
    case ArrayNumberType::Float64:
        return Unpack<double>(bytes);
    case ArrayNumberType::Int32:
        return Unpack<std::int32_t>(bytes);
    case ArrayNumberType::Int64:
        return Unpack<std::int64_t>(bytes);
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

// The most bytes a numpress array of count values can take: up to nine half-bytes
// per value behind 16 bytes of header.
std::size_t NumpressBytesBound(std::optional<std::size_t> count)
{
    // The max / 8 guard keeps count * 5 + 16 from overflowing. Nine half-bytes are 4.5 bytes,
    // rounded up to 5, so 467 values allow 2351 bytes.
    if (!count || *count > std::numeric_limits<std::size_t>::max() / 8)
        return std::numeric_limits<std::size_t>::max() / 2;
    return *count * 5 + 16;
}

std::size_t RawBytesBound(std::optional<std::size_t> count, std::size_t width)
{
    // The max / 16 guard keeps count * width within range; 467 Float64 values allow 3736 bytes.
    if (!count || *count > std::numeric_limits<std::size_t>::max() / 16)
        return std::numeric_limits<std::size_t>::max() / 2;
    return *count * width;
}

std::vector<double> DecodeNumpress(std::vector<std::uint8_t> bytes, ArrayCompression compression)
{
    switch (compression) {
    case ArrayCompression::NumpressLinear:
    case ArrayCompression::NumpressLinearZlib:
        return DecodeNumpressLinear(std::move(bytes));
    case ArrayCompression::NumpressPic:
    case ArrayCompression::NumpressPicZlib:
        return DecodeNumpressPic(std::move(bytes));
    // Covers NumpressSlof and NumpressSlofZlib, since None and Zlib never get here.
    default:
        return DecodeNumpressSlof(std::move(bytes));
    }
}

} // namespace

std::vector<double> DecodeBinaryArray(std::string_view base64, const ArrayEncoding& encoding,
                                      std::optional<std::size_t> expectedCount)
{
    std::vector<std::uint8_t> bytes = DecodeBase64(base64);
    const ArrayCompression compression = encoding.compression;
    // Uncompressed bytes go straight to UnpackNumbers, which checks the count.
    if (compression == ArrayCompression::None)
        return UnpackNumbers(bytes, encoding.type, expectedCount);
    if (compression == ArrayCompression::Zlib)
        return UnpackNumbers(InflateZlib(bytes, RawBytesBound(expectedCount, Width(encoding.type))), encoding.type,
                             expectedCount);
    // Only the three zlib variants are inflated before numpress decoding; plain numpress bytes go
    // in as decoded from base64.
    const bool zlib = compression == ArrayCompression::NumpressLinearZlib ||
                      compression == ArrayCompression::NumpressPicZlib ||
                      compression == ArrayCompression::NumpressSlofZlib;
    if (zlib)
        bytes = InflateZlib(bytes, NumpressBytesBound(expectedCount));
    std::vector<double> values = DecodeNumpress(std::move(bytes), compression);
    // Numpress output ignores the number type and UnpackNumbers, so its count is checked here.
    if (expectedCount && values.size() != *expectedCount)
        throw ArrayDecodeError(std::to_string(values.size()) + " values where the array length says " +
                               std::to_string(*expectedCount));
    return values;
}

} // namespace quorvel::spectra
