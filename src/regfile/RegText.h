#pragma once
// Text conversions of the registry file format.
//
// The store keeps names and string data as UTF-8 bytes (the "ANSI code page"
// of the registry API); a version 5 registry file holds UTF-16. Bytes that
// are not valid UTF-8 still have to survive an export and an import, so the
// conversion is lossless in that direction: each byte of an invalid sequence
// becomes the lone low surrogate U+DC80..U+DCFF (as Python's
// "surrogateescape" does), and such a surrogate is turned back into its byte.
// Other lone surrogates coming from a file become their three-byte form, and
// that form becomes the lone surrogate again (but where it would pair up
// with the unit after it, see loneSurrogate in RegText.cpp).

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::regfile {

// Appends the UTF-16 form of UTF-8 bytes (invalid bytes escaped as above).
void appendUtf16(std::u16string& out, std::string_view utf8);

// Writes the UTF-16 form of UTF-8 bytes at dst, which must have room for
// utf8.size() units (never more are needed); returns the end of what it wrote.
char16_t* writeUtf16(char16_t* dst, std::string_view utf8);

// Appends the UTF-8 form of UTF-16 code units (escaped bytes restored).
void appendUtf8(std::string& out, std::u16string_view utf16);

// Appends the UTF-8 form of UTF-16LE bytes; size must be even.
void appendUtf8FromUtf16Le(std::string& out, const char* bytes, std::size_t size);

// Appends the UTF-16LE bytes of UTF-8 text to a byte string.
void appendUtf16LeBytes(std::string& out, std::string_view utf8);

// Length of a UTF-8 name in UTF-16 units, counted as the store counts it.
std::size_t nameLength(std::string_view utf8);

// A name or a piece of a file as a message shows it: control characters
// (and so terminal escapes) as \xNN, cut after max characters with "...".
std::string printable(std::string_view utf8, std::size_t max = 40);

// True when the bytes are valid UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view bytes);

}  // namespace orv::regfile
