#include "spectra/numpress_decode.h"

#include "spectra/base64.h"

#include <cstddef>
#include <libmsnumpress/MSNumpress.hpp>
#include <string>

namespace quorvel::spectra {

namespace {

namespace np = ms::numpress::MSNumpress;

// Zero bytes behind the data: a corrupt last integer makes some library
// versions read up to 4.5 bytes further before they notice.
constexpr std::size_t kTailPadding = 16;

using Decoder = std::size_t (*)(const unsigned char*, std::size_t, double*);

// Runs the library's decoder into a result of at most maxValues values.
std::vector<double> Run(Decoder decode, std::vector<std::uint8_t>& bytes, std::size_t maxValues, const char* name)
{
    const std::size_t size = bytes.size();
    bytes.resize(size + kTailPadding, 0);
    std::vector<double> values(maxValues);
    std::size_t count = 0;
    try {
        count = decode(bytes.data(), size, values.data());
    } catch (const char* reason) {
        throw ArrayDecodeError(std::string("corrupt MS-Numpress ") + name + " data: " + reason);
    } catch (...) {
        throw ArrayDecodeError(std::string("corrupt MS-Numpress ") + name + " data");
    }
    // Older versions return -1 (as size_t) for data too short to decode.
    if (count > maxValues)
        throw ArrayDecodeError(std::string("corrupt MS-Numpress ") + name + " data of " + std::to_string(size) +
                               " bytes");
    values.resize(count);
    return values;
}

} // namespace

std::vector<double> DecodeNumpressLinear(std::vector<std::uint8_t> bytes)
{
    // 8 bytes of fixed point, then 4 bytes each for the first two values, then at
    // least half a byte per value.
    const std::size_t size = bytes.size();
    if (size == 8)
        return {};
    if (size < 8 || (size > 8 && size < 12) || (size > 12 && size < 16))
        throw ArrayDecodeError("corrupt MS-Numpress linear data of " + std::to_string(size) + " bytes");
    const std::size_t maxValues = size == 12 ? 1 : 2 + 2 * (size - 16);
    return Run(&np::decodeLinear, bytes, maxValues, "linear");
}

std::vector<double> DecodeNumpressPic(std::vector<std::uint8_t> bytes)
{
    const std::size_t maxValues = 2 * bytes.size();
    return Run(&np::decodePic, bytes, maxValues, "pic");
}

std::vector<double> DecodeNumpressSlof(std::vector<std::uint8_t> bytes)
{
    // 8 bytes of fixed point, then two bytes per value.
    const std::size_t size = bytes.size();
    if (size < 8 || (size - 8) % 2 != 0)
        throw ArrayDecodeError("corrupt MS-Numpress slof data of " + std::to_string(size) + " bytes");
    return Run(&np::decodeSlof, bytes, (size - 8) / 2, "slof");
}

} // namespace quorvel::spectra
