/*
 * Produces registry-file text in UTF-16 from key and value calls, escaping names and string data
 * and writing other data as wrapped hex lists. The text is kept in chunks reached through room()
 * and setEnd(): room() returns space for a given number of units and setEnd() records how many
 * were written. Without a sink, chunks pile up and text(), pieces() or bytes() read them back;
 * with a sink, each full chunk is handed on and then refilled, so memory stays at one chunk. base_
 * counts the units before the last chunk, so size() and the hex wrap column stay correct after a
 * hand-over.
 */
#include "regfile/RegFileWriter.h"

#include "platform/TextCodec.h"
#include "regfile/RegRoots.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace orv::regfile {
namespace {

// Lower-case digits, so type 0x20 prints as "hex(20):" and the DWORD 255 as "dword:000000ff".
constexpr char kHexDigits[] = "0123456789abcdef";
// A hex list is wrapped once a line reaches this many characters (the
// trailing backslash comes after), as the registry editor does: lines stay
// shorter than 80 columns.
constexpr std::size_t kHexWrapColumn = 77;

// Only a REG_SZ that ends in one NUL and holds no other NUL, CR or LF can be written as a quoted
// string; anything else goes out as hex so its bytes survive unchanged.
bool isPlainString(std::string_view data)
{
    if (data.empty() || data.back() != '\0')
        return false;
    data.remove_suffix(1);
    for (const char c : data) {
        if (c == '\0' || c == '\r' || c == '\n')
            return false;
    }
    return true;
}

bool hasLineBreak(std::string_view s)
{
    return s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos;
}

bool needsEscape(char c) { return c == '\\' || c == '"' || c == '\r' || c == '\n'; }

}  // namespace

RegFileWriter::RegFileWriter()
{
    appendAscii("Windows Registry Editor Version 5.00\r\n\r\n");
}

char16_t* RegFileWriter::room(std::size_t n)
{
    // A new chunk is taken only when the last one cannot hold n more units, so a single write
    // never spans two chunks.
    if (chunks_.empty() || chunks_.back().capacity - chunks_.back().size < n) {
        constexpr std::size_t kChunkUnits = std::size_t(1) << 19;  // 1 MiB
        if (sink_ && !chunks_.empty()) {
            // Hand the full chunk on and write into it again.
            Chunk& chunk = chunks_.back();
            flush();
            // Reuse keeps the chunk's capacity unless one request needs more, for example a hex
            // list that needs n * 8 units.
            if (chunk.capacity < n) {
                chunk.capacity = n;
                chunk.data.reset(new char16_t[n]);
            }
            return chunk.data.get();
        }
        // The abandoned chunk's unused capacity stays empty; base_ grows by its size only, so
        // size() counts written units.
        if (!chunks_.empty())
            base_ += chunks_.back().size;
        Chunk chunk;
        // One 2^19-unit (1 MiB) chunk, or larger when a single request needs more.
        chunk.capacity = std::max(kChunkUnits, n);
        chunk.data.reset(new char16_t[chunk.capacity]);
        chunks_.push_back(std::move(chunk));
    }
    return chunks_.back().data.get() + chunks_.back().size;
}

bool RegFileWriter::flush()
{
    if (!sink_ || chunks_.empty())
        return !failed_;
    Chunk& chunk = chunks_.back();
    // After a failure the sink is no longer called, yet the chunk is still emptied and counted, so
    // writing can go on and size() stays consistent while failed_ keeps reporting the loss.
    if (!failed_ && chunk.size && !sink_(std::u16string_view(chunk.data.get(), chunk.size)))
        failed_ = true;
    base_ += chunk.size;
    chunk.size = 0;
    return !failed_;
}

void RegFileWriter::appendAscii(std::string_view s)
{
    char16_t* dst = room(s.size());
    for (const char c : s)
        *dst++ = static_cast<char16_t>(static_cast<unsigned char>(c));
    setEnd(dst);
}

// room(utf8.size()) is always enough for valid input: a UTF-8 sequence of k bytes gives at most k
// UTF-16 units, and a 4-byte sequence gives a surrogate pair.
void RegFileWriter::appendText(std::string_view utf8) { setEnd(platform::writeUtf16(room(utf8.size()), utf8)); }

bool RegFileWriter::beginKey(HKEY root, std::string_view subKey)
{
    const RootName* r = findRoot(root);
    // Fails before anything is written, so a refused key leaves no partial line; a handle that is
    // not one of the predefined roots is also refused.
    if (!r || hasLineBreak(subKey))
        return false;
    appendAscii("[");
    appendAscii(r->name);
    if (!subKey.empty()) {
        appendAscii("\\");
        appendText(subKey);
    }
    appendAscii("]\r\n");
    return true;
}

void RegFileWriter::endKey() { appendAscii("\r\n"); }

bool RegFileWriter::deleteKey(HKEY root, std::string_view subKey)
{
    const RootName* r = findRoot(root);
    if (!r || hasLineBreak(subKey))
        return false;
    appendAscii("[-");
    appendAscii(r->name);
    if (!subKey.empty()) {
        appendAscii("\\");
        appendText(subKey);
    }
    appendAscii("]\r\n\r\n");
    return true;
}

// The empty name is the default value and is written as @; other names are quoted, with backslash,
// quote, CR and LF escaped.
void RegFileWriter::appendName(std::string_view name)
{
    if (name.empty()) {
        appendAscii("@");
        return;
    }
    appendAscii("\"");
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (!needsEscape(c))
            continue;
        // Unescaped stretches are copied as whole substrings between escapes rather than character
        // by character.
        appendText(name.substr(start, i - start));
        appendAscii(c == '\\' ? "\\\\" : c == '"' ? "\\\"" : c == '\r' ? "\\r" : "\\n");
        start = i + 1;
    }
    appendText(name.substr(start));
    appendAscii("\"");
}

void RegFileWriter::value(std::string_view name, DWORD type, std::string_view data)
{
    // Records where this value's line starts, so the hex wrap column counts the name and "=" as
    // well.
    const std::size_t lineStart = size();
    appendName(name);
    appendAscii("=");
    if (type == REG_SZ && isPlainString(data)) {
        data.remove_suffix(1);
        appendAscii("\"");
        std::size_t start = 0;
        for (std::size_t i = 0; i < data.size(); ++i) {
            const char c = data[i];
            if (c == '\\' || c == '"') {
                appendText(data.substr(start, i - start));
                appendAscii(c == '\\' ? "\\\\" : "\\\"");
                start = i + 1;
            }
        }
        appendText(data.substr(start));
        appendAscii("\"\r\n");
    } else if (type == REG_DWORD && data.size() == 4) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.data());
        // p[3] is widened before the shift so that a top byte of 0x80 or more cannot overflow int;
        // the bytes 01 00 00 00 give "dword:00000001".
        const std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
        char16_t* dst = room(6 + 8 + 2);
        for (const char c : std::string_view("dword:"))
            *dst++ = static_cast<char16_t>(c);
        for (int shift = 28; shift >= 0; shift -= 4)
            *dst++ = static_cast<char16_t>(kHexDigits[(v >> shift) & 0xF]);
        *dst++ = u'\r';
        *dst++ = u'\n';
        setEnd(dst);
    } else if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
        scratch_.clear();
        platform::appendUtf16Le(scratch_, data);
        appendHex(type, scratch_, lineStart);
        appendAscii("\r\n");
    } else {
        appendHex(type, data, lineStart);
        appendAscii("\r\n");
    }
}

void RegFileWriter::appendHex(DWORD type, std::string_view bytes, std::size_t lineStart)
{
    if (type == REG_BINARY) {
        appendAscii("hex:");
    } else {
        char16_t* dst = room(4 + 8 + 2);
        for (const char c : std::string_view("hex("))
            *dst++ = static_cast<char16_t>(c);
        bool started = false;
        // Leading zero digits are skipped, while shift == 0 always prints the last digit, so type
        // 2 gives "hex(2):" and type 0 gives "hex(0):".
        for (int shift = 28; shift >= 0; shift -= 4) {
            const unsigned digit = (type >> shift) & 0xF;
            if (digit || started || shift == 0) {
                *dst++ = static_cast<char16_t>(kHexDigits[digit]);
                started = true;
            }
        }
        *dst++ = u')';
        *dst++ = u':';
        setEnd(dst);
    }
    // The column counts from lineStart: for `"a"=hex:` it starts at 8, rises by 3 for each byte
    // and its comma, and reaches 77 after 23 bytes, which starts a new line indented by two
    // blanks.
    std::size_t column = size() - lineStart;
    const std::size_t n = bytes.size();
    // Three units a byte, and at most five more ("\", CR, LF and two blanks)
    // for each line of at least one byte.
    char16_t* dst = room(n * 8);
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        *dst++ = static_cast<char16_t>(kHexDigits[b >> 4]);
        *dst++ = static_cast<char16_t>(kHexDigits[b & 0xF]);
        // The last byte gets neither a comma nor a line break, so a list never ends in a trailing
        // backslash.
        if (i + 1 == n)
            break;
        *dst++ = u',';
        column += 3;
        if (column >= kHexWrapColumn) {
            for (const char c : std::string_view("\\\r\n  "))
                *dst++ = static_cast<char16_t>(c);
            column = 2;
        }
    }
    setEnd(dst);
}

void RegFileWriter::deleteValue(std::string_view name)
{
    appendName(name);
    appendAscii("=-\r\n");
}

std::vector<std::u16string_view> RegFileWriter::pieces() const
{
    std::vector<std::u16string_view> out;
    for (const Chunk& c : chunks_)
        out.emplace_back(c.data.get(), c.size);
    return out;
}

std::u16string RegFileWriter::text() const
{
    std::u16string out;
    out.reserve(size());
    for (const Chunk& c : chunks_)
        out.append(c.data.get(), c.size);
    return out;
}

std::string RegFileWriter::bytes() const
{
    std::string out;
    // Reserves the byte-order mark plus two bytes per unit; with a sink set, only the text not yet
    // handed on is still here.
    out.reserve(2 + 2 * size());
    out.push_back(static_cast<char>(0xFF));
    out.push_back(static_cast<char>(0xFE));
    for (const Chunk& c : chunks_) {
        if constexpr (std::endian::native == std::endian::little) {
            out.append(reinterpret_cast<const char*>(c.data.get()), 2 * c.size);
        } else {
            // A big-endian host writes each unit low byte first, so the output is UTF-16LE on
            // either byte order.
            for (std::size_t i = 0; i < c.size; ++i) {
                out.push_back(static_cast<char>(c.data[i] & 0xFF));
                out.push_back(static_cast<char>(c.data[i] >> 8));
            }
        }
    }
    return out;
}

}  // namespace orv::regfile
