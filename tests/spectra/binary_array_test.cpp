// DecodeBinaryArray on arrays encoded here: little-endian numbers, zlib (zlib's
// compress), and MS-Numpress by libmsnumpress's own encoders, each checked against
// the numbers that went in.
#include "spectra/binary_array.h"

#include "spectra/base64.h"
#include "tests/spectra/spectra_testing.h"

#include <gtest/gtest.h>
#include <libmsnumpress/MSNumpress.hpp>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace quorvel::spectra;
using namespace quorvel::spectra::testing;
namespace np = ms::numpress::MSNumpress;

// Five ascending m/z values that mix full-precision doubles with short decimals; the linear
// encodings use them.
const std::vector<double> kMz = {300.0897645621494, 300.2020868778268, 301.1234, 459.99, 794.7636577311067};
// Intensities with a zero, a large count and a fraction; 12.75 shows pic rounding (it must come
// back as 13).
const std::vector<double> kIntensity = {3431.026123046875, 0, 1449980.0, 12.75, 1638.9207763671875};

TEST(BinaryArray, ReadsLittleEndianNumbersOfEachType)
{
    // The length 5 matches kMz.size(), so the count check passes and the doubles must round-trip
    // bit for bit.
    EXPECT_EQ(DecodeBinaryArray(Base64(DoubleBytes(kMz)), {ArrayNumberType::Float64, ArrayCompression::None}, 5), kMz);
    // 0.1f is 0.100000001490116119384765625 exactly.
    EXPECT_EQ(
        DecodeBinaryArray(Base64(FloatBytes({100.5f, 0.1f})), {ArrayNumberType::Float32, ArrayCompression::None}, 2),
        (std::vector<double>{100.5, 0.100000001490116119384765625}));
    // Little-endian int32: 07 00 00 00 reads as 7, and ff ff ff ff is -1 in two's complement.
    const std::vector<std::uint8_t> int32 = {0x07, 0, 0, 0, 0xff, 0xff, 0xff, 0xff};
    EXPECT_EQ(DecodeBinaryArray(Base64(int32), {ArrayNumberType::Int32, ArrayCompression::None}, 2),
              (std::vector<double>{7, -1}));
    // The only set byte is at offset 4, so the int64 is 1 << 32 = 4294967296.
    const std::vector<std::uint8_t> int64 = {0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(DecodeBinaryArray(Base64(int64), {ArrayNumberType::Int64, ArrayCompression::None}, 1),
              (std::vector<double>{4294967296.0}));
    // No length in the file: whatever the bytes hold.
    EXPECT_EQ(
        DecodeBinaryArray(Base64(DoubleBytes(kMz)), {ArrayNumberType::Float64, ArrayCompression::None}, std::nullopt),
        kMz);
}

TEST(BinaryArray, InflatesZlib)
{
    // The raw doubles are deflated before base64, so the decoder must inflate first and then read
    // 8-byte numbers.
    EXPECT_EQ(DecodeBinaryArray(Base64(ZlibCompress(DoubleBytes(kIntensity))),
                                {ArrayNumberType::Float64, ArrayCompression::Zlib}, 5),
              kIntensity);
    EXPECT_EQ(DecodeBinaryArray(Base64(ZlibCompress(FloatBytes({1.5f, 2.25f}))),
                                {ArrayNumberType::Float32, ArrayCompression::Zlib}, 2),
              (std::vector<double>{1.5, 2.25}));
}

// values points at kMz or kIntensity, which outlive the loop; the case does not own them.
struct NumpressCase {
    const char* name;
    ArrayCompression compression;
    const std::vector<double>* values;
};

// The library's own encoding of the values, zlib-compressed when the term says so.
std::vector<std::uint8_t> NumpressBytes(ArrayCompression compression, const std::vector<double>& values,
                                        double& fixedPoint)
{
    // fixedPoint is an output parameter so the test can size its tolerance from the scale the
    // encoder actually used.
    std::vector<unsigned char> bytes;
    switch (compression) {
    case ArrayCompression::NumpressLinear:
    case ArrayCompression::NumpressLinearZlib:
        fixedPoint = np::optimalLinearFixedPoint(values.data(), values.size());
        np::encodeLinear(values, bytes, fixedPoint);
        break;
    case ArrayCompression::NumpressPic:
    case ArrayCompression::NumpressPicZlib:
        // Pic has no fixed point; 1 is only a placeholder, because the pic check compares against
        // rounding instead.
        fixedPoint = 1;
        np::encodePic(values, bytes);
        break;
    // This default branch serves NumpressSlof and NumpressSlofZlib.
    default:
        fixedPoint = np::optimalSlofFixedPoint(values.data(), values.size());
        np::encodeSlof(values, bytes, fixedPoint);
        break;
    }
    // Zlib wraps the finished Numpress bytes, so the "Zlib" variants must be inflated before
    // Numpress decoding.
    const bool zlib = compression == ArrayCompression::NumpressLinearZlib ||
                      compression == ArrayCompression::NumpressPicZlib ||
                      compression == ArrayCompression::NumpressSlofZlib;
    return zlib ? ZlibCompress(bytes) : bytes;
}

// Linear keeps each value to half a step of its fixed point; pic rounds to whole
// counts; slof keeps log(value + 1) to half a step.
TEST(BinaryArray, DecodesEachNumpressEncodingWithinItsPrecision)
{
    const NumpressCase cases[] = {
        {"linear", ArrayCompression::NumpressLinear, &kMz},
        {"pic", ArrayCompression::NumpressPic, &kIntensity},
        {"slof", ArrayCompression::NumpressSlof, &kIntensity},
        {"linear+zlib", ArrayCompression::NumpressLinearZlib, &kMz},
        {"pic+zlib", ArrayCompression::NumpressPicZlib, &kIntensity},
        {"slof+zlib", ArrayCompression::NumpressSlofZlib, &kIntensity},
    };
    for (const NumpressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for every case; NumpressBytes overwrites it before it is read.
        double fixedPoint = 0;
        const std::vector<std::uint8_t> bytes = NumpressBytes(c.compression, *c.values, fixedPoint);
        const std::vector<double> decoded =
            DecodeBinaryArray(Base64(bytes), {ArrayNumberType::Float64, c.compression}, c.values->size());
        // ASSERT rather than EXPECT, so a size mismatch stops the case before the loop indexes
        // past the shorter vector.
        ASSERT_EQ(decoded.size(), c.values->size());
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            const double value = (*c.values)[i];
            // Pic rounds half up to whole counts: 3431.026 becomes 3431 and 12.75 becomes 13.
            if (c.compression == ArrayCompression::NumpressPic || c.compression == ArrayCompression::NumpressPicZlib)
                EXPECT_EQ(decoded[i], std::floor(value + 0.5)) << i;
            else if (c.compression == ArrayCompression::NumpressLinear ||
                     c.compression == ArrayCompression::NumpressLinearZlib)
                EXPECT_NEAR(decoded[i], value, 0.5 / fixedPoint + 1e-12) << i;
            else
                EXPECT_NEAR(decoded[i], value, (value + 1) * (0.51 / fixedPoint)) << i;
        }
    }
}

TEST(BinaryArray, EmptyArrays)
{
    // Empty text with a length of 0 must give an empty array rather than an error.
    EXPECT_TRUE(DecodeBinaryArray("", {ArrayNumberType::Float64, ArrayCompression::None}, 0).empty());
    double fixedPoint = 0;
    const std::vector<double> none;
    // Encoding no values still produces Numpress bytes, and these must decode to nothing when the
    // length is 0.
    EXPECT_TRUE(DecodeBinaryArray(Base64(NumpressBytes(ArrayCompression::NumpressLinear, none, fixedPoint)),
                                  {ArrayNumberType::Float64, ArrayCompression::NumpressLinear}, 0)
                    .empty());
}

// count stands for the array length the file states; message must equal what() exactly.
struct ErrorCase {
    const char* name;
    std::string base64;
    ArrayEncoding encoding;
    std::size_t count;
    const char* message;
};

TEST(BinaryArray, FaultsSayWhat)
{
    // Dropping 6 bytes removes zlib's 4-byte Adler-32 trailer and 2 bytes of deflate data, so the
    // stream stops before its end marker.
    std::vector<std::uint8_t> truncated = ZlibCompress(DoubleBytes(kMz));
    truncated.resize(truncated.size() - 6);
    double fixedPoint = 0;
    // Five encoded kMz values, used below with a stated length of 4 to trip the count check.
    const std::string linear = Base64(NumpressBytes(ArrayCompression::NumpressLinear, kMz, fixedPoint));
    // A hundred 1.0s compress well but inflate to 800 bytes, far above the 2 × 8 = 16 bytes a
    // length of 2 allows.
    const std::vector<double> many(100, 1.0);
    // A default {} encoding is read as 8-byte numbers, as the "fewer values" and "part of a
    // number" messages show.
    const ErrorCase cases[] = {
        {"fewer values", Base64(DoubleBytes({1, 2})), {}, 3, "2 values where the array length says 3"},
        {"part of a number",
         Base64(std::vector<std::uint8_t>(12, 0)),
         {},
         1,
         "12 bytes are no whole number of 8-byte numbers"},
        {"not zlib",
         Base64({1, 2, 3, 4}),
         {ArrayNumberType::Float64, ArrayCompression::Zlib},
         1,
         "corrupt zlib data: incorrect header check"},
        {"truncated zlib",
         Base64(truncated),
         {ArrayNumberType::Float64, ArrayCompression::Zlib},
         5,
         "zlib data ends early (truncated)"},
        {"zlib larger than the length",
         Base64(ZlibCompress(DoubleBytes(many))),
         {ArrayNumberType::Float64, ArrayCompression::Zlib},
         2,
         "zlib data inflates to more than the 16 bytes the array's length allows"},
        {"linear too short",
         Base64(std::vector<std::uint8_t>(10, 0)),
         {ArrayNumberType::Float64, ArrayCompression::NumpressLinear},
         1,
         "corrupt MS-Numpress linear data of 10 bytes"},
        {"slof of odd length",
         Base64(std::vector<std::uint8_t>(9, 0)),
         {ArrayNumberType::Float64, ArrayCompression::NumpressSlof},
         0,
         "corrupt MS-Numpress slof data of 9 bytes"},
        {"numpress count",
         linear,
         {ArrayNumberType::Float64, ArrayCompression::NumpressLinear},
         4,
         "5 values where the array length says 4"},
        {"wrong base64", "AAAA*AAA", {}, 1, "wrong base64: character '*' at 4"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DecodeBinaryArray(c.base64, c.encoding, c.count);
            // ADD_FAILURE rather than FAIL, because FAIL returns from the test and would skip the
            // remaining cases.
            ADD_FAILURE() << "no error";
        } catch (const ArrayDecodeError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// A last integer cut in half: the library's check or the count check catches it.
TEST(BinaryArray, CutNumpressDataIsAnError)
{
    // 300 + i² × 0.37 gives 50 values whose gaps grow, so the linear encoder emits residuals of
    // varying width.
    std::vector<double> values;
    for (int i = 0; i < 50; ++i)
        values.push_back(300 + i * i * 0.37);
    std::vector<unsigned char> bytes;
    np::encodeLinear(values, bytes, np::optimalLinearFixedPoint(values.data(), values.size()));
    // Cutting 1 to 5 bytes off the end splits or removes the last encoded integer; every cut must
    // throw.
    for (std::size_t cut = 1; cut < 6; ++cut) {
        // The iterator offset is a signed difference_type, hence the cast from size_t.
        const std::vector<std::uint8_t> shorter(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(DecodeBinaryArray(Base64(shorter), {ArrayNumberType::Float64, ArrayCompression::NumpressLinear},
                                       values.size()),
                     ArrayDecodeError)
            << cut;
    }
}

} // namespace
