/*
 * Decodes base64 with a 256-entry table built at compile time, which maps each byte to its 6-bit
 * value or to a marker for whitespace, padding or an invalid character. DecodeBase64 takes whole
 * groups of four alphabet characters through FastGroup. It falls back to a character-by-character
 * state of the partial group (group, inGroup, padding) for whitespace, '=' and faults. Every fault
 * throws ArrayDecodeError naming the character or position.
 */
#include "spectra/base64.h"

#include <array>
#include <string>

namespace quorvel::spectra {

namespace {

// All three markers are above 63, so the single ">= 64" test in FastGroup rejects any of them at
// once.
constexpr std::uint8_t kSkip = 0xfe;
constexpr std::uint8_t kInvalid = 0xff;
constexpr std::uint8_t kPad = 0xfd;

constexpr std::array<std::uint8_t, 256> MakeTable()
{
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table)
        entry = kInvalid;
    // A character's position in this string is its 6-bit value: 'A' is 0 and '/' is 63.
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    for (const char c : {' ', '\t', '\r', '\n'})
        table[static_cast<unsigned char>(c)] = kSkip;
    table['='] = kPad;
    return table;
}

constexpr std::array<std::uint8_t, 256> kTable = MakeTable();

std::string CharacterAt(char c, std::size_t at)
{
    const auto code = static_cast<unsigned char>(c);
    // Printable ASCII is quoted; anything else is shown as its byte number, so control bytes never
    // land in the message.
    const std::string shown = code >= 0x20 && code < 0x7f ? std::string("'") + c + "'" : "byte " + std::to_string(code);
    return shown + " at " + std::to_string(at);
}

// Appends the three bytes of a group of four characters.
void PushGroup(std::vector<std::uint8_t>& bytes, std::uint32_t group)
{
    // The 24 bits of a group are emitted high byte first.
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    bytes.push_back(static_cast<std::uint8_t>(group));
}

// Four alphabet characters from text[at] as one group; false when any is not one.
bool FastGroup(std::string_view text, std::size_t at, std::uint32_t& group)
{
    const std::uint8_t a = kTable[static_cast<unsigned char>(text[at])];
    const std::uint8_t b = kTable[static_cast<unsigned char>(text[at + 1])];
    const std::uint8_t c = kTable[static_cast<unsigned char>(text[at + 2])];
    const std::uint8_t d = kTable[static_cast<unsigned char>(text[at + 3])];
    // Values 0..63 never set bit 6 or 7, while the markers always do, so the OR reaches 64 exactly
    // when a character is not in the alphabet.
    if ((a | b | c | d) >= 64)
        return false;
    // "QUJD" is 16, 20, 9, 3; packed, that is 0x414243, and PushGroup appends 'A' 'B' 'C'.
    group = (std::uint32_t{a} << 18) | (std::uint32_t{b} << 12) | (std::uint32_t{c} << 6) | d;
    return true;
}

} // namespace

std::vector<std::uint8_t> DecodeBase64(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3 + 8);
    std::uint32_t group = 0;
    int inGroup = 0;
    int padding = 0;
    for (std::size_t i = 0; i < text.size();) {
        // The bulk of an array: whole groups between line breaks, taken four characters at a time.
        if (inGroup == 0 && i + 4 <= text.size() && FastGroup(text, i, group)) {
            PushGroup(bytes, group);
            i += 4;
            continue;
        }
        const std::uint8_t value = kTable[static_cast<unsigned char>(text[i])];
        if (value == kInvalid)
            throw ArrayDecodeError("wrong base64: character " + CharacterAt(text[i], i));
        if (value == kPad) {
            // inGroup is 4 here only after a padded group is already complete, so a third '=' is
            // refused.
            if (inGroup == 4)
                throw ArrayDecodeError("wrong base64: data after padding at " + std::to_string(i));
            // "QQ==" and "QUI=": padding only completes a group of two or three characters.
            if (inGroup + padding < 2)
                throw ArrayDecodeError("wrong base64: padding '=' at " + std::to_string(i));
            ++padding;
            // For "QQ==", group is 16<<6|16 = 1040. Shifted by 12 and then by 16, it gives 65,
            // 'A'. Two '=' yield one byte; one '=' yields two.
            if (inGroup + padding == 4) {
                group <<= 6 * padding;
                bytes.push_back(static_cast<std::uint8_t>(group >> 16));
                if (padding == 1)
                    bytes.push_back(static_cast<std::uint8_t>(group >> 8));
                inGroup = 4; // complete: nothing may follow
            }
        } else if (value != kSkip) {
            // Refuses a character after a first '=' even in an unfinished group, such as "QQ=Q".
            if (padding > 0 || inGroup == 4)
                throw ArrayDecodeError("wrong base64: data after padding at " + std::to_string(i));
            group = (group << 6) | value;
            if (++inGroup == 4) {
                PushGroup(bytes, group);
                // Clearing group keeps old bits from reaching the next group through the shifts.
                group = 0;
                inGroup = 0;
            }
        }
        ++i;
    }
    // For example "QQ=": one '=' with the group never completed.
    if (padding > 0 && inGroup != 4)
        throw ArrayDecodeError("wrong base64: incomplete padding at the end");
    // For example "QUI" with no '=' leaves 3 characters over.
    if (padding == 0 && inGroup != 0)
        throw ArrayDecodeError("wrong base64: " + std::to_string(inGroup) +
                               " characters left over at the end (missing padding?)");
    return bytes;
}

} // namespace quorvel::spectra
