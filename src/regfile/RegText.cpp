#include "regfile/RegText.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace orv::regfile {
namespace {

// Decodes one strict UTF-8 sequence at p (n bytes available, n >= 1).
// Returns its length, or 0 when the first byte does not start a valid one.
std::size_t decodeUtf8(const unsigned char* p, std::size_t n, char32_t& cp)
{
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    auto cont = [&](std::size_t i) { return i < n && (p[i] & 0xC0) == 0x80; };
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (!cont(1))
            return 0;
        cp = (char32_t(b0 & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        if (b0 == 0xE0 && p[1] < 0xA0)
            return 0;  // overlong
        if (b0 == 0xED && p[1] >= 0xA0)
            return 0;  // surrogate
        cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        if (b0 == 0xF0 && p[1] < 0x90)
            return 0;  // overlong
        if (b0 == 0xF4 && p[1] >= 0x90)
            return 0;  // beyond U+10FFFF
        cp = (char32_t(b0 & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6) |
             (p[3] & 0x3F);
        return 4;
    }
    return 0;
}

bool isHighForm(const unsigned char* p, std::size_t n)
{
    return n >= 3 && p[0] == 0xED && p[1] >= 0xA0 && p[1] <= 0xAF && (p[2] & 0xC0) == 0x80;
}

// The unit of a surrogate in its three-byte form at p, which is how the
// other direction writes a surrogate that stands alone; 0 when p holds none,
// when it is one of U+DC80..U+DCFF (those stand for single bytes), or when
// a high surrogate would pair up with what comes after it: a run of high
// surrogates is taken only when neither a low surrogate nor a byte that
// becomes one (an invalid byte) follows it, so that every unit taken
// comes back as these very bytes.
char16_t loneSurrogate(const unsigned char* p, std::size_t n)
{
    if (n < 3 || p[0] != 0xED || p[1] < 0xA0 || p[1] > 0xBF || (p[2] & 0xC0) != 0x80)
        return 0;
    const auto unit = static_cast<char16_t>(0xD000 | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    if (unit >= 0xDC80 && unit <= 0xDCFF)
        return 0;
    if (unit <= 0xDBFF) {
        std::size_t after = 3;
        while (isHighForm(p + after, n - after))
            after += 3;
        char32_t cp = 0;
        if (after < n && p[after] >= 0x80 && decodeUtf8(p + after, n - after, cp) == 0)
            return 0;
    }
    return unit;
}

// Calls emit(unit) for every UTF-16 unit of the UTF-8 bytes.
template <typename Emit>
void forEachUtf16Unit(std::string_view utf8, Emit emit)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            emit(static_cast<char16_t>(p[i]));
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = decodeUtf8(p + i, n - i, cp);
        if (len == 0) {
            if (const char16_t lone = loneSurrogate(p + i, n - i)) {
                emit(lone);
                i += 3;
                continue;
            }
            emit(static_cast<char16_t>(0xDC00 + p[i]));  // escaped byte
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            emit(static_cast<char16_t>(0xD800 + (cp >> 10)));
            emit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            emit(static_cast<char16_t>(cp));
        }
        i += len;
    }
}

// Writes the UTF-8 form of a code point at dst; returns the end.
char* writeCodePoint(char* dst, char32_t cp)
{
    if (cp < 0x80) {
        *dst++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *dst++ = static_cast<char>(0xC0 | (cp >> 6));
        *dst++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *dst++ = static_cast<char>(0xE0 | (cp >> 12));
        *dst++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *dst++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *dst++ = static_cast<char>(0xF0 | (cp >> 18));
        *dst++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *dst++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *dst++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return dst;
}

// fourAscii(i, dst), when given, writes units i to i+3 at dst and returns
// true when all four are ASCII.
template <typename Unit, typename FourAscii = std::nullptr_t>
void utf16ToUtf8(std::string& out, std::size_t count, Unit unitAt, FourAscii fourAscii = nullptr)
{
    // No unit needs more than three bytes (a surrogate pair takes four for
    // its two units), so the text is written into room made once.
    const std::size_t old = out.size();
    out.resize(old + 3 * count);
    char* dst = out.data() + old;
    for (std::size_t i = 0; i < count; ++i) {
        if constexpr (!std::is_same_v<FourAscii, std::nullptr_t>) {
            while (fourAscii(i, dst)) {
                i += 4;
                dst += 4;
            }
            if (i >= count)
                break;
        }
        const char16_t u = unitAt(i);
        if (u < 0x80) {
            *dst++ = static_cast<char>(u);
            continue;
        }
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
            const char16_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                dst = writeCodePoint(dst, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
                ++i;
                continue;
            }
        }
        if (u >= 0xDC80 && u <= 0xDCFF) {
            *dst++ = static_cast<char>(u - 0xDC00);  // an escaped byte
            continue;
        }
        dst = writeCodePoint(dst, u);  // lone surrogates other than escapes keep their three-byte form
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
}

}  // namespace

char16_t* writeUtf16(char16_t* dst, std::string_view utf8)
{
    // ASCII, the bulk of a registry's text, goes eight bytes at a time.
    std::size_t i = 0;
    while (i + 8 <= utf8.size()) {
        std::uint64_t word;
        std::memcpy(&word, utf8.data() + i, 8);
        if (word & 0x8080808080808080u)
            break;
        for (int b = 0; b < 8; ++b)
            *dst++ = static_cast<char16_t>(utf8[i + static_cast<std::size_t>(b)]);
        i += 8;
    }
    forEachUtf16Unit(utf8.substr(i), [&](char16_t u) { *dst++ = u; });
    return dst;
}

void appendUtf16(std::u16string& out, std::string_view utf8)
{
    // No byte gives more than one unit, except the four-byte forms, which
    // give two: the byte count is room enough.
    const std::size_t old = out.size();
    out.resize(old + utf8.size());
    char16_t* end = writeUtf16(out.data() + old, utf8);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void appendUtf8(std::string& out, std::u16string_view utf16)
{
    utf16ToUtf8(out, utf16.size(), [&](std::size_t i) { return utf16[i]; });
}

void appendUtf8FromUtf16Le(std::string& out, const char* bytes, std::size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const std::size_t count = size / 2;
    // ASCII, the bulk of a registry file, goes four units at a time.
    const auto fourAscii = [&](std::size_t i, char* dst) {
        if (i + 4 > count)
            return false;
        std::uint64_t word;
        std::memcpy(&word, p + 2 * i, 8);
        if (word & 0xFF80FF80FF80FF80u)
            return false;
        dst[0] = static_cast<char>(p[2 * i]);
        dst[1] = static_cast<char>(p[2 * i + 2]);
        dst[2] = static_cast<char>(p[2 * i + 4]);
        dst[3] = static_cast<char>(p[2 * i + 6]);
        return true;
    };
    utf16ToUtf8(out, count, [&](std::size_t i) { return static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)); },
                fourAscii);
}

void appendUtf16LeBytes(std::string& out, std::string_view utf8)
{
    out.reserve(out.size() + 2 * utf8.size());
    forEachUtf16Unit(utf8, [&](char16_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    });
}

std::size_t nameLength(std::string_view utf8)
{
    // The same count as the store's: every byte that is not a continuation
    // byte starts a character; four-byte forms need two units.
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if ((u & 0xC0) == 0x80)
            continue;
        units += (u >= 0xF0) ? 2 : 1;
    }
    return units;
}

std::string printable(std::string_view utf8, std::size_t max)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    std::size_t characters = 0;
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if ((u & 0xC0) != 0x80 && ++characters > max) {
            out += "...";
            break;
        }
        if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0xF]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool isValidUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = decodeUtf8(p + i, n - i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

}  // namespace orv::regfile
