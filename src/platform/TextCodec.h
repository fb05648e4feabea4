#pragma once
// The conversion between the UTF-8 of the registry calls and the UTF-16 of
// registry files (the registry editor's .reg files and a Wine prefix's
// files), both ways without loss: any bytes make units that give back the
// same bytes, and any units make bytes that give back the same units.
//
// Valid UTF-8 is the characters it encodes. A byte that is not part of
// valid UTF-8 becomes the lone low surrogate U+DC80..U+DCFF (U+DC00 plus
// the byte, as Python's "surrogateescape" does), and such a unit becomes
// its byte again. A surrogate that stands alone in UTF-16 becomes its
// three-byte form (ED A0..BF xx), and that form becomes the surrogate
// again, except where the way back would give something else:
//  - a high surrogate's form stays three bytes when a low surrogate (or a
//    byte that becomes one) follows its run of high surrogate forms: taken
//    as one unit it would pair up with that low surrogate;
//  - a form of U+DC80..U+DCFF is taken as one unit only where its byte,
//    put in its place, would be read together with the bytes after it as
//    one character: there a unit standing for that byte is written in this
//    form, so that it does not join them. Anywhere else it is three bytes.
// Both formats need both directions: a backup (.reg) of values whose bytes
// are not UTF-8 restores them byte for byte, and a .reg file or a Wine
// file that holds lone surrogates (Windows keeps any units) is written back
// unit for unit, as registry editors and Wine read and write them.

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::platform {

// The value of a hexadecimal digit (either case); -1 for any other character.
constexpr int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// True when the bytes are valid UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// UTF-8 to UTF-16. writeUtf16 writes at dst, which has room for
// utf8.size() units (never more are needed), and returns the end of what it
// wrote.
char16_t* writeUtf16(char16_t* dst, std::string_view utf8);
void appendUtf16(std::u16string& out, std::string_view utf8);
// The UTF-16LE bytes of UTF-8 text.
void appendUtf16Le(std::string& out, std::string_view utf8);
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf8ToUtf16Le(std::string_view utf8);

// UTF-16 to UTF-8. From UTF-16LE bytes, an odd last byte is kept as it is.
void appendUtf8(std::string& out, std::u16string_view units);
void appendUtf8FromUtf16Le(std::string& out, const char* bytes, std::size_t size);
std::string utf16ToUtf8(std::u16string_view units);
std::string utf16LeToUtf8(std::string_view bytes);

}  // namespace orv::platform
