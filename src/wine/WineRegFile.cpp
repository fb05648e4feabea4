#include "wine/WineRegFile.h"

#include "platform/TextCodec.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace orv::wine::winereg {
namespace {

bool isHexDigitUnit(char16_t u) { return u < 0x80 && platform::hexDigit(static_cast<char>(u)) >= 0; }
bool isOctalDigitUnit(char16_t u) { return u >= '0' && u <= '7'; }

void appendHex(std::uint64_t value, int minimumDigits, std::string& out)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%0*llx", minimumDigits, static_cast<unsigned long long>(value));
    out += buffer;
}

std::u16string rawToUnits(std::string_view raw)
{
    std::u16string units;
    units.reserve(raw.size() / 2);
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                              static_cast<unsigned char>(raw[i + 1]) << 8));
    return units;
}

// Whether raw is text that Wine writes in quotes: whole UTF-16 code units
// ending with exactly one terminating NUL unit.
bool quotable(DWORD type, std::string_view raw)
{
    return isTextType(type) && raw.size() >= 2 && raw.size() % 2 == 0 && raw[raw.size() - 1] == 0 &&
           raw[raw.size() - 2] == 0;
}

void appendName(const std::string& name, std::string& out)
{
    if (name.empty()) {
        out += '@';
        return;
    }
    out += '"';
    appendEscaped(platform::utf8ToUtf16(name), "\"", out);
    out += '"';
}

// Hex bytes wrapped as Wine wraps them: after a comma that takes the line
// past 76 columns, a backslash and a new line indented by two spaces.
void appendHexBytes(std::string_view raw, std::size_t column, std::string& out)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto b = static_cast<unsigned char>(raw[i]);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
        column += 2;
        if (i + 1 < raw.size()) {
            out += ',';
            ++column;
            if (column > 76) {
                out += "\\\n  ";
                column = 2;
            }
        }
    }
}

bool parseQuotedText(std::string_view text, std::size_t& pos, std::string& raw)
{
    if (pos >= text.size() || text[pos] != '"')
        return false;
    ++pos;
    std::u16string units;
    if (!decodeEscaped(text, pos, '"', units))
        return false;
    ++pos;  // the closing quote
    units.push_back(0);
    raw.reserve(units.size() * 2);
    for (char16_t u : units) {
        raw.push_back(static_cast<char>(u & 0xFF));
        raw.push_back(static_cast<char>(u >> 8));
    }
    return true;
}

// Reads a number as the C library's strtoul reads one in base 16 (white
// space, a sign, an optional "0x", then hex digits; too big a number gives
// the largest), which is how Wine reads "dword:" data and type numbers.
// pos ends after what was read; false when there are no digits.
bool readNumber(std::string_view text, std::size_t& pos, std::uint64_t& value)
{
    std::size_t at = pos;
    while (at < text.size() && text[at] != '\n' && isBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    if (at + 2 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
        platform::hexDigit(text[at + 2]) >= 0)
        at += 2;
    const std::size_t digits = at;
    value = 0;
    bool overflow = false;
    for (; at < text.size() && platform::hexDigit(text[at]) >= 0; ++at) {
        overflow = overflow || value >> 60;
        value = value << 4 | static_cast<unsigned>(platform::hexDigit(text[at]));
    }
    if (at == digits) {
        value = 0;
        return false;
    }
    value = overflow ? ~std::uint64_t(0) : negative ? std::uint64_t(0) - value : value;
    pos = at;
    return true;
}

std::size_t skipInLine(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && text[pos] != '\n' && isBlank(text[pos]))
        ++pos;
    return pos;
}

// Reads hex data as Wine reads it (pos after the colon): bytes of one or
// two hex digits (any number that is at most ff) separated by commas, with
// white space around the commas; a backslash goes on on the next line,
// whatever stands after it on its own. Returns false when the data is
// malformed, with pos after the line where that was found; ending tells how
// the data's lines ended.
bool parseHexData(std::string_view text, std::size_t& pos, std::string& out, ValueEnding& ending)
{
    // A line's end: its newline, with the CR before it in a CR LF file.
    auto lineDone = [&](std::size_t at) {
        return at >= text.size() || text[at] == '\n' ||
               (text[at] == '\r' && (at + 1 >= text.size() || text[at + 1] == '\n'));
    };
    // What may come next: a byte (or the end) at the start and after a
    // comma; a comma, the end or a backslash after a byte.
    bool afterByte = false;
    while (true) {
        if (afterByte)
            pos = skipInLine(text, pos);
        if (lineDone(pos)) {
            pos = nextLine(text, pos);
            return true;
        }
        const char c = text[pos];
        if (c == '\\') {
            const std::size_t end = lineEnd(text, pos);
            if (end + 1 >= text.size()) {
                ending.dangling = true;
                pos = text.size();
                return false;
            }
            pos = skipInLine(text, end + 1);
            if (lineDone(pos)) {  // an empty line ends the data
                ending.tookEmptyLine = true;
                pos = nextLine(text, pos);
                return true;
            }
            afterByte = false;
            if (text[pos] == '\\')
                continue;
        } else if (afterByte) {
            if (c != ',') {
                pos = nextLine(text, pos);
                return false;
            }
            pos = skipInLine(text, pos + 1);
            afterByte = false;
            continue;
        }
        std::uint64_t byte = 0;
        if (platform::hexDigit(text[pos]) < 0 || !readNumber(text, pos, byte) || byte > 0xFF) {
            pos = nextLine(text, pos);
            return false;
        }
        out.push_back(static_cast<char>(byte));
        afterByte = true;
    }
}

}  // namespace

std::size_t lineEnd(std::string_view text, std::size_t pos)
{
    const std::size_t end = text.find('\n', pos);
    return end == std::string_view::npos ? text.size() : end;
}

std::size_t nextLine(std::string_view text, std::size_t pos)
{
    const std::size_t end = lineEnd(text, pos);
    return end < text.size() ? end + 1 : end;
}

std::size_t lineContent(std::string_view text, std::size_t lineStart)
{
    while (lineStart < text.size() && text[lineStart] != '\n' && isBlank(text[lineStart]))
        ++lineStart;
    return lineStart;
}

std::size_t nextKeyLine(std::string_view text, std::size_t pos)
{
    for (std::size_t at = pos; at < text.size(); ++at) {
        const void* found = std::memchr(text.data() + at, '[', text.size() - at);
        if (!found)
            break;
        at = std::size_t(static_cast<const char*>(found) - text.data());
        // The line it stands in, when only blanks stand before it.
        std::size_t start = at;
        while (start > pos && text[start - 1] != '\n' && isBlank(text[start - 1]))
            --start;
        if (start == 0 || text[start - 1] == '\n') {
            if (start >= pos)
                return start;
        }
    }
    return text.size();
}

bool decodeEscaped(std::string_view text, std::size_t& pos, char terminator, std::u16string& out)
{
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == terminator)
            return true;
        if (c == '\n')
            return false;
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Bytes that are not ASCII, up to the next ASCII character
            // (terminators and escapes are ASCII), read as UTF-8.
            std::size_t end = pos;
            while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80)
                ++end;
            platform::appendUtf16(out, text.substr(pos, end - pos));
            pos = end;
            continue;
        }
        if (c != '\\') {
            out.push_back(static_cast<char16_t>(c));
            ++pos;
            continue;
        }
        if (++pos >= text.size() || text[pos] == '\n')
            return false;  // no escape goes on past the line's end
        const char e = text[pos++];
        switch (e) {
        case 'a': out.push_back(0x07); break;
        case 'b': out.push_back(0x08); break;
        case 'e': out.push_back(0x1B); break;
        case 'f': out.push_back(0x0C); break;
        case 'n': out.push_back(0x0A); break;
        case 'r': out.push_back(0x0D); break;
        case 't': out.push_back(0x09); break;
        case 'v': out.push_back(0x0B); break;
        case '\\': out.push_back(u'\\'); break;
        case 'x': {
            unsigned value = 0;
            int digits = 0;
            while (digits < 4 && pos < text.size() && platform::hexDigit(text[pos]) >= 0) {
                value = value << 4 | static_cast<unsigned>(platform::hexDigit(text[pos++]));
                ++digits;
            }
            out.push_back(digits ? static_cast<char16_t>(value) : char16_t(u'x'));
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                unsigned value = static_cast<unsigned>(e - '0');
                for (int digits = 1; digits < 3 && pos < text.size() && text[pos] >= '0' && text[pos] <= '7'; ++digits)
                    value = value << 3 | static_cast<unsigned>(text[pos++] - '0');
                out.push_back(static_cast<char16_t>(value));
            } else {
                out.push_back(static_cast<char16_t>(static_cast<unsigned char>(e)));
            }
        }
    }
    return false;
}

void appendEscaped(std::u16string_view units, std::string_view specials, std::string& out)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        const char16_t next = i + 1 < units.size() ? units[i + 1] : char16_t(0);
        if (u == u'\\') {
            out += "\\\\";
        } else if (u < 0x80 && specials.find(static_cast<char>(u)) != std::string_view::npos) {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u >= 0x20 && u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x20) {
            switch (u) {
            case 0x07: out += "\\a"; break;
            case 0x08: out += "\\b"; break;
            case 0x1B: out += "\\e"; break;
            case 0x0C: out += "\\f"; break;
            case 0x0A: out += "\\n"; break;
            case 0x0D: out += "\\r"; break;
            case 0x09: out += "\\t"; break;
            case 0x0B: out += "\\v"; break;
            default: {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, isOctalDigitUnit(next) ? "\\%03o" : "\\%o", unsigned(u));
                out += buffer;
            }
            }
        } else {
            out += "\\x";
            appendHex(u, isHexDigitUnit(next) ? 4 : 1, out);
        }
    }
}

bool isTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

bool parseValue(std::string_view text, std::size_t& pos, FileValue& out, ValueEnding* ending)
{
    const std::size_t lineStart = pos;
    out = FileValue{};
    pos = lineContent(text, pos);
    if (pos < text.size() && text[pos] == '@') {
        ++pos;
    } else {
        std::u16string name;
        if (pos >= text.size() || text[pos] != '"')
            return pos = nextLine(text, lineStart), false;
        ++pos;
        if (!decodeEscaped(text, pos, '"', name))
            return pos = nextLine(text, lineStart), false;
        ++pos;
        out.name = platform::utf16ToUtf8(name);
    }
    pos = skipInLine(text, pos);
    if (pos >= text.size() || text[pos] != '=')
        return pos = nextLine(text, lineStart), false;
    pos = skipInLine(text, pos + 1);

    // From here on the name stands: data that Wine cannot read leaves the
    // value without data and of type REG_NONE, which is how Wine keeps it.
    auto malformed = [&](std::size_t after) {
        out.type = REG_NONE;
        out.raw.clear();
        pos = after;
        return true;
    };
    const std::string_view rest = text.substr(pos);
    auto quoted = [&](DWORD type, std::size_t skip) {
        pos += skip;
        out.type = type;
        if (!parseQuotedText(text, pos, out.raw))
            return malformed(nextLine(text, lineStart));
        pos = nextLine(text, pos);  // what follows the closing quote is ignored
        return true;
    };
    if (rest.starts_with('"'))
        return quoted(REG_SZ, 0);
    if (rest.starts_with("str:"))
        return quoted(REG_SZ, 4);
    if (rest.starts_with("str(2):"))
        return quoted(REG_EXPAND_SZ, 7);
    if (rest.starts_with("str(7):"))
        return quoted(REG_MULTI_SZ, 7);
    if (rest.starts_with("dword:")) {
        pos += 6;
        std::uint64_t number = 0;
        readNumber(text, pos, number);
        out.type = REG_DWORD;
        for (int i = 0; i < 4; ++i)
            out.raw.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
        pos = nextLine(text, pos);  // what follows the number is ignored
        return true;
    }
    DWORD type = REG_BINARY;
    if (rest.starts_with("hex(")) {
        pos += 4;
        std::uint64_t number = 0;
        if (!readNumber(text, pos, number) || !text.substr(pos).starts_with("):"))
            return malformed(nextLine(text, lineStart));
        type = static_cast<DWORD>(number);
        pos += 2;
    } else if (rest.starts_with("hex:")) {
        pos += 4;
    } else {
        return malformed(nextLine(text, lineStart));
    }
    out.type = type;
    ValueEnding here;
    const bool read = parseHexData(text, pos, out.raw, here);
    if (ending)
        *ending = here;
    return read || malformed(pos);
}

std::size_t valueDataStart(std::string_view line)
{
    std::size_t at = lineContent(line, 0);
    if (at >= line.size() || (line[at] != '"' && line[at] != '@'))
        return std::string_view::npos;
    if (line[at] == '"') {
        for (++at; at < line.size() && line[at] != '"'; ++at) {
            if (line[at] == '\\')
                ++at;
        }
        if (at >= line.size())
            return std::string_view::npos;
    }
    at = skipInLine(line, at + 1);
    if (at >= line.size() || line[at] != '=')
        return std::string_view::npos;
    return skipInLine(line, at + 1);
}

bool mayGoOn(std::string_view line)
{
    std::size_t at = lineContent(line, 0);
    if (at < line.size() && (line[at] == '"' || line[at] == '@')) {
        // A value's first line: past its name and "=", only hex data goes on.
        at = valueDataStart(line);
        if (at == std::string_view::npos || !line.substr(at).starts_with("hex"))
            return false;
    }
    return std::memchr(line.data() + at, '\\', line.size() - at) != nullptr;
}

std::size_t afterValue(std::string_view text, std::size_t lineStart)
{
    if (!mayGoOn(text.substr(lineStart, lineEnd(text, lineStart) - lineStart)))
        return nextLine(text, lineStart);
    FileValue ignored;
    std::size_t pos = lineStart;
    parseValue(text, pos, ignored);
    return pos;
}

void appendValue(const FileValue& value, std::string& out)
{
    const std::size_t lineStart = out.size();
    appendName(value.name, out);
    out += '=';
    if (quotable(value.type, value.raw)) {
        if (value.type != REG_SZ) {
            out += "str(";
            appendHex(value.type, 1, out);
            out += "):";
        }
        out += '"';
        const std::u16string units = rawToUnits(value.raw);
        appendEscaped(std::u16string_view(units).substr(0, units.size() - 1), "\"", out);
        out += "\"\n";
        return;
    }
    if (value.type == REG_DWORD && value.raw.size() == 4) {
        std::uint32_t number = 0;
        for (int i = 3; i >= 0; --i)
            number = number << 8 | static_cast<unsigned char>(value.raw[static_cast<std::size_t>(i)]);
        out += "dword:";
        appendHex(number, 8, out);
        out += '\n';
        return;
    }
    if (value.type == REG_BINARY) {
        out += "hex:";
    } else {
        out += "hex(";
        appendHex(value.type, 1, out);
        out += "):";
    }
    appendHexBytes(value.raw, out.size() - lineStart, out);
    out += '\n';
}

void appendKeyLine(std::string_view escapedPath, std::uint64_t fileTime, std::string& out)
{
    out += '[';
    out += escapedPath;
    out += "] ";
    out += std::to_string(unixSeconds(fileTime));
    out += '\n';
}

std::uint64_t fileTimeNow()
{
    using namespace std::chrono;
    const auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<std::uint64_t>(since1970 / 100) + 116444736000000000ull;
}

std::uint64_t unixSeconds(std::uint64_t fileTime)
{
    return fileTime / 10000000ull - 11644473600ull;
}

}  // namespace orv::wine::winereg
