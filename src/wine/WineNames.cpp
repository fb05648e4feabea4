/*
 * Builds the comparison form of names: pure ASCII is lower-cased byte for byte, while any other
 * name is decoded to UTF-16, each unit is mapped by binary search in kUnitFolds, and the result is
 * re-encoded in UTF-8 style.
 */
#include "wine/WineNames.h"

#include "platform/TextCodec.h"
#include "wine/WineRegFile.h"

#include <algorithm>

namespace orv::wine::winenames {
namespace {

// Only A to Z change; every other byte, including those at or above 0x80, passes through.
char asciiFold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void appendUnit(char16_t u, std::string& out)
{
    // Each 16-bit unit is encoded on its own, and surrogates are not paired, so byte order follows
    // unit order; for example, 0xE9 becomes 0xC3 0xA9.
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

}  // namespace

char16_t foldUnit(char16_t u)
{
    if (u < 0x80)
        return u >= 'A' && u <= 'Z' ? static_cast<char16_t>(u - 'A' + 'a') : u;
    const UnitFold* end = kUnitFolds + kUnitFoldCount;
    // lower_bound needs kUnitFolds sorted by from; units not in the table compare as themselves.
    const UnitFold* at = std::lower_bound(kUnitFolds, end, u, [](const UnitFold& f, char16_t v) { return f.from < v; });
    return at != end && at->from == u ? at->to : u;
}

void appendFold(std::string& out, std::string_view name)
{
    const std::size_t start = out.size();
    // Room is reserved for a byte-for-byte ASCII fold. At the first byte at or above 0x80 the
    // partial result is cut off and the whole name is folded through UTF-16.
    out.resize(start + name.size());
    char* folded = out.data() + start;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            out.resize(start);
            for (char16_t u : platform::utf8ToUtf16(name))
                appendUnit(foldUnit(u), out);
            return;
        }
        *folded++ = asciiFold(c);
    }
}

std::string fold(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    appendFold(out, name);
    return out;
}

bool isFold(std::string_view name, std::string_view folded)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A non-ASCII byte forces a full fold, because such a name can fold to a different length.
        if (static_cast<unsigned char>(name[i]) >= 0x80)
            return fold(name) == folded;
        // An ASCII start folds byte for byte, so a difference here is final.
        if (i >= folded.size() || asciiFold(name[i]) != folded[i])
            return false;
    }
    return name.size() == folded.size();
}

}  // namespace orv::wine::winenames
