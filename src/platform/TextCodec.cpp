#include "platform/TextCodec.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace orv::platform {
namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }
bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
// The units that stand for single bytes 0x80..0xFF.
bool isByteUnit(char16_t u) { return u >= 0xDC80 && u <= 0xDCFF; }

// The length of the valid UTF-8 sequence at p (n >= 1 bytes there) and its
// code point; 0 when the bytes there start none (an overlong form, a
// surrogate, a code point beyond U+10FFFF, a sequence cut short).
std::size_t validSequence(const unsigned char* p, std::size_t n, char32_t& cp)
{
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    auto cont = [&](std::size_t i) { return i < n && isContinuation(p[i]); };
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

// Whether p holds the three-byte form of a surrogate; its unit in unit.
bool surrogateForm(const unsigned char* p, std::size_t n, char16_t& unit)
{
    if (n < 3 || p[0] != 0xED || p[1] < 0xA0 || !isContinuation(p[1]) || !isContinuation(p[2]))
        return false;
    unit = static_cast<char16_t>(0xD000 | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    return true;
}

// Whether the run of high surrogate forms at p is read as units: when
// nothing, ASCII or a valid character follows it, no low surrogate pairs up
// with its last unit. *runLength is the run's length in bytes.
bool highRunTaken(const unsigned char* p, std::size_t n, std::size_t* runLength = nullptr)
{
    std::size_t i = 0;
    char16_t unit = 0;
    while (surrogateForm(p + i, n - i, unit) && isHigh(unit))
        i += 3;
    if (runLength)
        *runLength = i;
    if (i >= n || p[i] < 0x80)
        return true;
    char32_t cp = 0;
    return validSequence(p + i, n - i, cp) != 0;
}

// Whether the byte lead, standing before the n bytes at p, would be read
// together with bytes of them as one unit (or pair).
bool joins(unsigned char lead, const unsigned char* p, std::size_t n)
{
    while (lead == 0xED) {
        if (n < 2 || !isContinuation(p[0]) || !isContinuation(p[1]))
            return false;
        if (p[0] < 0xA0)
            return true;  // U+D000..U+D7FF
        const auto unit = static_cast<char16_t>(0xD000 | ((p[0] & 0x3F) << 6) | (p[1] & 0x3F));
        if (isHigh(unit))
            return highRunTaken(p + 2, n - 2);
        if (!isByteUnit(unit))
            return true;
        lead = static_cast<unsigned char>(unit - 0xDC00);  // that form is read as one unit when this byte joins
        p += 2;
        n -= 2;
    }
    unsigned char bytes[4] = {lead, 0, 0, 0};
    const std::size_t more = n < 3 ? n : 3;
    std::memcpy(bytes + 1, p, more);
    char32_t cp = 0;
    return validSequence(bytes, 1 + more, cp) > 1;
}

// Calls put(unit) for every UTF-16 unit of the UTF-8 bytes.
template <typename Emit>
void decode(std::string_view utf8, Emit put)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t runEnd = 0;  // the end of the last run of high surrogate forms looked at
    bool runTaken = false;
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            put(static_cast<char16_t>(p[i]));
            ++i;
            continue;
        }
        char32_t cp = 0;
        if (const std::size_t length = validSequence(p + i, n - i, cp)) {
            if (cp >= 0x10000) {
                cp -= 0x10000;
                put(static_cast<char16_t>(0xD800 + (cp >> 10)));
                put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
            } else {
                put(static_cast<char16_t>(cp));
            }
            i += length;
            continue;
        }
        char16_t unit = 0;
        if (surrogateForm(p + i, n - i, unit)) {
            bool taken = true;
            if (isHigh(unit)) {
                if (i >= runEnd) {
                    std::size_t length = 0;
                    runTaken = highRunTaken(p + i, n - i, &length);
                    runEnd = i + length;
                }
                taken = runTaken;
            } else if (isByteUnit(unit)) {
                taken = joins(static_cast<unsigned char>(unit - 0xDC00), p + i + 3, n - i - 3);
            }
            if (taken) {
                put(unit);
                i += 3;
                continue;
            }
        }
        put(static_cast<char16_t>(0xDC00 + p[i]));  // a byte that is not UTF-8
        ++i;
    }
}

// Whether the byte lead, written before what the units from j on become,
// would be read together with bytes of it (the other direction of joins):
// the bytes that can follow a lead byte are continuation bytes, which only
// the units U+DC80..U+DCBF become.
template <typename UnitAt>
bool joinsUnits(unsigned char lead, UnitAt unitAt, std::size_t count, std::size_t j)
{
    auto byteAt = [&](std::size_t k, unsigned lo, unsigned hi) {
        return k < count && unitAt(k) >= 0xDC00 + lo && unitAt(k) <= 0xDC00 + hi;
    };
    for (;;) {
        if (lead >= 0xC2 && lead <= 0xDF)
            return byteAt(j, 0x80, 0xBF);
        if (lead == 0xE0)
            return byteAt(j, 0xA0, 0xBF) && byteAt(j + 1, 0x80, 0xBF);
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED)
            return byteAt(j, 0x80, 0xBF) && byteAt(j + 1, 0x80, 0xBF);
        if (lead == 0xF0)
            return byteAt(j, 0x90, 0xBF) && byteAt(j + 1, 0x80, 0xBF) && byteAt(j + 2, 0x80, 0xBF);
        if (lead >= 0xF1 && lead <= 0xF3)
            return byteAt(j, 0x80, 0xBF) && byteAt(j + 1, 0x80, 0xBF) && byteAt(j + 2, 0x80, 0xBF);
        if (lead == 0xF4)
            return byteAt(j, 0x80, 0x8F) && byteAt(j + 1, 0x80, 0xBF) && byteAt(j + 2, 0x80, 0xBF);
        if (lead != 0xED || !byteAt(j, 0x80, 0xBF) || !byteAt(j + 1, 0x80, 0xBF))
            return false;
        const unsigned b0 = unitAt(j) - 0xDC00u;
        const unsigned b1 = unitAt(j + 1) - 0xDC00u;
        if (b0 < 0xA0)
            return true;  // U+D000..U+D7FF
        const auto unit = static_cast<char16_t>(0xD000 | ((b0 & 0x3F) << 6) | (b1 & 0x3F));
        if (isHigh(unit)) {
            // Read as one unit unless a low surrogate follows its run of
            // lone high surrogates (a pair is a valid character).
            std::size_t k = j + 2;
            while (k < count && isHigh(unitAt(k)) && !(k + 1 < count && isLow(unitAt(k + 1))))
                ++k;
            return k >= count || !isLow(unitAt(k));
        }
        if (!isByteUnit(unit))
            return true;
        lead = static_cast<unsigned char>(unit - 0xDC00);
        j += 2;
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

// Appends the UTF-8 form of count units (unitAt(i) gives each).
// fourAscii(i, dst), when given, writes units i to i+3 at dst and returns
// true when all four are ASCII.
template <typename UnitAt, typename FourAscii = std::nullptr_t>
void encode(std::string& out, std::size_t count, UnitAt unitAt, FourAscii fourAscii = nullptr)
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
        if (isHigh(u) && i + 1 < count && isLow(unitAt(i + 1))) {
            dst = writeCodePoint(dst, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(unitAt(i + 1)) - 0xDC00));
            ++i;
            continue;
        }
        if (isByteUnit(u) && !joinsUnits(static_cast<unsigned char>(u - 0xDC00), unitAt, count, i + 1)) {
            *dst++ = static_cast<char>(u - 0xDC00);  // the byte it stands for
            continue;
        }
        dst = writeCodePoint(dst, u);  // lone surrogates keep their three-byte form
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
}

}  // namespace

bool isValidUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        char32_t cp = 0;
        const std::size_t length = validSequence(p + i, n - i, cp);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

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
    decode(utf8.substr(i), [&](char16_t u) { *dst++ = u; });
    return dst;
}

void appendUtf16(std::u16string& out, std::string_view utf8)
{
    const std::size_t old = out.size();
    out.resize(old + utf8.size());
    char16_t* end = writeUtf16(out.data() + old, utf8);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void appendUtf16Le(std::string& out, std::string_view utf8)
{
    out.reserve(out.size() + 2 * utf8.size());
    decode(utf8, [&](char16_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    });
}

std::u16string utf8ToUtf16(std::string_view utf8)
{
    std::u16string units;
    appendUtf16(units, utf8);
    return units;
}

std::string utf8ToUtf16Le(std::string_view utf8)
{
    std::string bytes;
    appendUtf16Le(bytes, utf8);
    return bytes;
}

void appendUtf8(std::string& out, std::u16string_view units)
{
    encode(out, units.size(), [&](std::size_t i) { return units[i]; });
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
    encode(out, count, [&](std::size_t i) { return static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)); },
           fourAscii);
    if (size % 2)
        out.push_back(bytes[size - 1]);
}

std::string utf16ToUtf8(std::u16string_view units)
{
    std::string text;
    appendUtf8(text, units);
    return text;
}

std::string utf16LeToUtf8(std::string_view bytes)
{
    std::string text;
    appendUtf8FromUtf16Le(text, bytes.data(), bytes.size());
    return text;
}

}  // namespace orv::platform
