// DecodeBase64 against Python's base64.b64decode(text, validate=True) on the same
// texts (tests/spectra/reference_values.py base64 prints this table).
#include "spectra/base64.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using quorvel::spectra::ArrayDecodeError;
using quorvel::spectra::DecodeBase64;

// One table row: the text given to DecodeBase64 and the bytes it must produce, written as
// lowercase hex, or the word "error" when a throw is expected.
struct Base64Case {
    const char* text;
    const char* hex; // "error" where Python raises
};

// clang-format off
const Base64Case kCases[] = {
    {"", ""},
    {"QQ==", "41"},
    {"QUI=", "4142"},
    {"QUJD", "414243"},
    {"QUJDRA==", "41424344"},
    {"QR==", "41"},
    {"QUJD\nRA==", "41424344"},
    {" Q U J D ", "414243"},
    {"AAECAwQFBgcICQ==", "00010203040506070809"},
    {"/+/+", "ffeffe"},
    {"QUJDQUJD\nQUJD", "414243414243414243"},
    {"QUJD\r\nQUJ\nD", "414243414243"},
    {"QUJD\nQU!D", "error"},
    {"QQ==QQ==", "error"},
    {"QQ", "error"},
    {"QQ=", "error"},
    {"Q", "error"},
    {"QUJ", "error"},
    {"QU!D", "error"},
    {"QQ=A", "error"},
    {"Q===", "error"},
    {"QUJDRA===", "error"},
    {"_-8=", "error"},
    {"QUJDRA=", "error"},
};
// clang-format on

std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    // Each byte becomes two lowercase hex digits, so {0x41, 0xff} gives "41ff".
    std::string text;
    for (const std::uint8_t byte : bytes) {
        // Three chars, because snprintf always writes a terminating NUL after the two digits.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

TEST(Base64, DecodesAsPythonDoes)
{
    for (const Base64Case& c : kCases) {
        // All rows run inside one test, so the trace tags any failure with the input text that
        // caused it.
        SCOPED_TRACE(c.text);
        // The "error" marker picks the throw check; every other row is compared as hex.
        if (std::string(c.hex) == "error") {
            EXPECT_THROW(DecodeBase64(c.text), ArrayDecodeError);
        } else {
            EXPECT_EQ(Hex(DecodeBase64(c.text)), c.hex);
        }
    }
}

TEST(Base64, ErrorNamesTheCharacterAndItsPosition)
{
    try {
        // The '!' sits at index 6 (Q0 U1 J2 D3 newline4 R5 !6), so the reported position counts
        // from zero and includes skipped whitespace.
        DecodeBase64("QUJD\nR!==");
        FAIL() << "no error";
    } catch (const ArrayDecodeError& error) {
        EXPECT_STREQ(error.what(), "wrong base64: character '!' at 6");
    }
}

} // namespace
