#pragma once

// Formula character classes: plain ASCII, whatever the locale; every other
// byte (space, punctuation, bytes above 127) is of the class "other".
namespace quorvel {

inline bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}
inline bool IsLower(char c)
{
    return c >= 'a' && c <= 'z';
}
inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace quorvel
