/*
 * Turns the bytes of a registry file into a ParsedRegFile. parseRegFile first settles the encoding
 * from a byte-order mark or from the pattern of the first two bytes, converting UTF-16LE to UTF-8,
 * then hands the text to Parser. Parser pulls lines one at a time from Lines and checks the header
 * on the first line. Every later line is sorted by its first non-blank character into key lines,
 * which append a KeyChange, and value lines, which append a ValueChange to the latest KeyChange. A
 * hex list continued with a trailing backslash pulls further lines from the same Lines object, and
 * the first error stops everything.
 */
#include "regfile/RegFileParser.h"

#include "platform/RegistryNames.h"
#include "platform/TextCodec.h"
#include "regfile/RegRoots.h"
#include "regfile/RegText.h"

namespace orv::regfile {
namespace {

constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";

// Only space and tab count as blanks; CR and LF never reach here because Lines cuts them off each
// line.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimLeft(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return s.substr(i);
}

std::string_view trimRight(std::string_view s)
{
    std::size_t n = s.size();
    while (n > 0 && isBlank(s[n - 1]))
        --n;
    return s.substr(0, n);
}

// Lowers only the characters of s, so prefix must already be lower-case ASCII: "DWORD:" in s
// matches the prefix "dword:", but a prefix with capitals could never match.
bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The lines of the text, with their 1-based numbers. CR LF, LF and CR end a line.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    bool next(std::string_view& line)
    {
        if (pos_ >= text_.size())
            return false;
        const std::size_t start = pos_;
        std::size_t end = start;
        while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r')
            ++end;
        line = text_.substr(start, end - start);
        pos_ = end;
        if (pos_ < text_.size()) {
            if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n')
                pos_ += 2;
            else
                pos_ += 1;
        }
        ++number_;
        return true;
    }
    int number() const { return number_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    // Number of the line last returned; 0 until next first succeeds, and 0 for good on an empty
    // text.
    int number_ = 0;
};

int countLines(std::string_view text)
{
    Lines lines(text);
    std::string_view line;
    while (lines.next(line)) {
    }
    return lines.number() > 0 ? lines.number() : 1;
}

class Parser {
public:
    Parser(std::string_view text, ParsedRegFile& out, ParseError& error) : lines_(text), out_(out), error_(error) {}

    // The header must match exactly after blanks are trimmed, case included, so "regedit4" is
    // refused.
    bool run()
    {
        std::string_view line;
        if (!lines_.next(line))
            return fail(1, "empty file; expected the header \"Windows Registry Editor Version 5.00\" or \"REGEDIT4\"");
        const std::string_view header = trimRight(trimLeft(line));
        if (header == kHeader5) {
            out_.format = RegFileFormat::Version5;
        } else if (header == kHeader4) {
            out_.format = RegFileFormat::Regedit4;
        } else {
            return fail(1, "expected the header \"Windows Registry Editor Version 5.00\" or \"REGEDIT4\" on the "
                           "first line, found \"" +
                               printable(header) + "\"");
        }
        while (lines_.next(line)) {
            const std::string_view s = trimLeft(line);
            if (s.empty() || s.front() == ';')
                continue;
            if (s.front() == '[') {
                if (!parseKeyLine(s))
                    return false;
            } else if (s.front() == '"' || s.front() == '@') {
                if (!parseValueLine(s))
                    return false;
            } else {
                return fail(lines_.number(), "expected a [key] line, a \"name\"= or @= value line, a ; comment or "
                                             "a blank line, found \"" +
                                                 printable(s) + "\"");
            }
        }
        return true;
    }

private:
    // Always returns false, so callers can write return fail(...); since every false is passed
    // straight up, only the first failure is ever recorded.
    bool fail(int line, std::string message)
    {
        error_.line = line;
        error_.message = std::move(message);
        return false;
    }
    // Uses the line Lines returned last, which for a continued hex list is the continuation line,
    // not the line where the value began.
    bool fail(std::string message) { return fail(lines_.number(), std::move(message)); }

    // s starts with '['. When the last character is not ']', an earlier ']' means text follows the
    // key, and that text is reported; for "[A\b] x" the error names "x". With no ']' at all, the
    // bracket is reported missing.
    bool parseKeyLine(std::string_view s)
    {
        s = trimRight(s);
        if (s.size() < 2 || s.back() != ']') {
            const std::size_t close = s.rfind(']');
            if (close != std::string_view::npos && close > 0)
                return fail("unexpected \"" + printable(trimLeft(s.substr(close + 1))) +
                            "\" after the closing bracket of the key; expected the end of the line");
            return fail("key line without a closing bracket; expected \"[key path]\" with ] at the end of the line");
        }
        // The brackets are dropped; a '-' right after '[' marks a deletion, and the rest goes to
        // parseKeyPath, which fills the root and subkey or gives a message.
        std::string_view inner = s.substr(1, s.size() - 2);
        KeyChange key;
        key.line = lines_.number();
        if (!inner.empty() && inner.front() == '-') {
            key.remove = true;
            inner.remove_prefix(1);
        }
        KeyPath path;
        std::string message;
        if (!parseKeyPath(inner, path, &message))
            return fail(message);
        // "[-ROOT]" alone is refused, while "[ROOT]" alone is accepted with an empty subKey.
        if (key.remove && path.subKey.empty())
            return fail("a root key cannot be deleted; expected [-ROOT\\key path]");
        key.root = path.root;
        key.subKey = std::move(path.subKey);
        out_.keys.push_back(std::move(key));
        return true;
    }

    // Reads a quoted string starting at s[i] == '"'; i ends after the closing quote.
    bool parseQuoted(std::string_view s, std::size_t& i, std::string& text, const char* what)
    {
        // Skips the opening quote; plain runs are then appended in one go, and the loop stops only
        // at a closing quote, a failing escape or the end of the line.
        ++i;
        while (true) {
            // The characters up to the next quote or escape go over at once.
            std::size_t run = i;
            while (run < s.size() && s[run] != '"' && s[run] != '\\')
                ++run;
            text.append(s.data() + i, run - i);
            i = run;
            if (i >= s.size())
                return fail(std::string("unterminated ") + what + "; expected a closing \" before the end of the line");
            if (s[i] == '"') {
                ++i;
                return true;
            }
            // A backslash: an escape.
            if (i + 1 >= s.size())
                return fail(std::string("unterminated ") + what + "; expected a closing \" before the end of the line");
            // Four escapes are known: backslash, quote, n and r. Any other character after a
            // backslash fails, and a backslash as the last character counts as an unterminated
            // string.
            switch (s[i + 1]) {
            case '\\': text.push_back('\\'); break;
            case '"': text.push_back('"'); break;
            case 'n': text.push_back('\n'); break;
            case 'r': text.push_back('\r'); break;
            default:
                return fail(std::string("unknown escape \"\\") + printable(s.substr(i + 1, 1)) + "\" in a " + what +
                            "; expected \\\\ for a backslash or \\\" for a double quote");
            }
            i += 2;
        }
    }

    // What may follow a complete value: blanks and a ; comment.
    bool expectLineEnd(std::string_view s, std::size_t i, const char* after)
    {
        // i may equal s.size(); substr then gives an empty rest, which is accepted.
        const std::string_view rest = trimLeft(s.substr(i));
        if (rest.empty() || rest.front() == ';')
            return true;
        return fail(std::string("unexpected \"") + printable(rest) + "\" after " + after +
                    "; expected the end of the line");
    }

    // A value line belongs to the most recent KeyChange, so a key line must come first, and that
    // key must not be a deletion. "@" leaves name empty for the default value, and i starts just
    // past it.
    bool parseValueLine(std::string_view s)
    {
        if (out_.keys.empty())
            return fail("value line before any key; expected a [key] line first");
        KeyChange& key = out_.keys.back();
        if (key.remove)
            return fail("value line under a deleted key [-" + printable(fullKeyName(key.root, key.subKey)) +
                        "]; expected a [key] line first");
        ValueChange value;
        value.line = lines_.number();
        std::size_t i = 0;
        if (s.front() == '@') {
            i = 1;
        } else {
            if (!parseQuoted(s, i, value.name, "value name"))
                return false;
            // A name with a NUL fails. The length limit is measured with registryNameLength, not
            // as a byte count.
            if (value.name.find('\0') != std::string::npos)
                return fail("value name holds a NUL character");
            const std::size_t len = platform::registryNameLength(value.name);
            if (len > REG_MAX_VALUE_NAME)
                return fail("value name is " + std::to_string(len) + " characters long; expected at most 16383");
        }
        while (i < s.size() && isBlank(s[i]))
            ++i;
        if (i >= s.size() || s[i] != '=')
            return fail("expected = after the value name");
        ++i;
        while (i < s.size() && isBlank(s[i]))
            ++i;
        const std::string_view data = s.substr(i);
        // "=-" deletes the value; only blanks or a ; comment may follow the dash.
        if (!data.empty() && data.front() == '-') {
            value.remove = true;
            if (!expectLineEnd(s, i + 1, "=-"))
                return false;
        } else if (!data.empty() && data.front() == '"') {
            // A quoted string becomes REG_SZ with a NUL appended, so "ab" is stored as the three
            // bytes a, b, 0.
            value.type = REG_SZ;
            if (!parseQuoted(s, i, value.data, "string"))
                return false;
            value.data.push_back('\0');
            if (!expectLineEnd(s, i, "the string"))
                return false;
        } else if (startsWithNoCase(data, "dword:")) {
            i += 6;
            std::uint32_t v = 0;
            int digits = 0;
            while (i < s.size() && platform::hexDigit(s[i]) >= 0) {
                if (++digits > 8)
                    return fail("too many digits after dword:; expected 1 to 8 hex digits");
                v = (v << 4) | static_cast<std::uint32_t>(platform::hexDigit(s[i]));
                ++i;
            }
            if (digits == 0)
                return fail("expected 1 to 8 hex digits after dword:");
            if (!expectLineEnd(s, i, "the dword"))
                return false;
            value.type = REG_DWORD;
            for (int b = 0; b < 4; ++b)
                value.data.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
        } else if (startsWithNoCase(data, "hex")) {
            i += 3;
            DWORD type = REG_BINARY;
            if (i < s.size() && s[i] == '(') {
                ++i;
                std::uint32_t t = 0;
                int digits = 0;
                while (i < s.size() && platform::hexDigit(s[i]) >= 0) {
                    if (++digits > 8)
                        return fail("too many digits in hex(N):; expected a type of 1 to 8 hex digits");
                    t = (t << 4) | static_cast<std::uint32_t>(platform::hexDigit(s[i]));
                    ++i;
                }
                if (digits == 0 || i >= s.size() || s[i] != ')')
                    return fail("malformed hex(N):; expected a type number of 1 to 8 hex digits and )");
                ++i;
                type = t;
            }
            if (i >= s.size() || s[i] != ':')
                return fail("expected : after hex or hex(N)");
            ++i;
            std::string bytes;
            if (!parseHexList(s, i, bytes))
                return false;
            value.type = type;
            // For the three string types in a Version5 file the bytes are UTF-16LE and are
            // converted to UTF-8, the form the store keeps. In a REGEDIT4 file, or when the byte
            // count is odd, the bytes are kept as written.
            const bool text = type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
            if (text && out_.format == RegFileFormat::Version5 && bytes.size() % 2 == 0)
                platform::appendUtf8FromUtf16Le(value.data, bytes.data(), bytes.size());
            else
                value.data = std::move(bytes);
        } else {
            return fail("unknown value data \"" + printable(data) +
                        "\"; expected \"string\", dword:, hex:, hex(N): or - after =");
        }
        key.values.push_back(std::move(value));
        return true;
    }

    // Comma-separated bytes of one or two hex digits; a line ending in ",\"
    // continues on the next line. Comment lines may sit between the parts.
    bool parseHexList(std::string_view s, std::size_t i, std::string& bytes)
    {
        // s and i are local copies, so a continuation can swap s for the next line and start again
        // at 0.
        while (true) {
            while (i < s.size() && isBlank(s[i]))
                ++i;
            if (i >= s.size() || s[i] == ';')
                return true;  // end of the list (empty, or after a trailing comma)
            // A byte is one or two hex digits: "a" gives 0x0a and "1f" gives 0x1f. A third digit
            // in a row fails instead of starting a new byte.
            const int hi = platform::hexDigit(s[i]);
            if (hi < 0)
                return fail("invalid hex byte \"" + printable(s.substr(i, 2)) +
                            "\"; expected two hex digits (00 to ff)");
            int byte = hi;
            ++i;
            if (i < s.size() && platform::hexDigit(s[i]) >= 0) {
                byte = (byte << 4) | platform::hexDigit(s[i]);
                ++i;
            }
            if (i < s.size() && platform::hexDigit(s[i]) >= 0)
                return fail("invalid hex byte \"" + printable(s.substr(i - 2, 3)) +
                            "\"; expected two hex digits per byte, separated by commas");
            bytes.push_back(static_cast<char>(byte));
            while (i < s.size() && isBlank(s[i]))
                ++i;
            // After a byte the list may end, turn into a comment, or go on after a comma. A
            // trailing comma with no backslash ends the list at the next blank check.
            if (i >= s.size() || s[i] == ';')
                return true;
            if (s[i] != ',')
                return fail("unexpected \"" + printable(s.substr(i)) +
                            "\" in a hex list; expected a comma between bytes or ,\\ at the end of a continued line");
            ++i;
            while (i < s.size() && isBlank(s[i]))
                ++i;
            // A backslash after the comma must be the last thing on the line; a continuation line
            // that is only a comment is skipped.
            if (i < s.size() && s[i] == '\\') {
                if (!trimLeft(s.substr(i + 1)).empty())
                    return fail("unexpected \"" + printable(s.substr(i)) +
                                "\" in a hex list; expected ,\\ at the end of a continued line");
                // Continued: the next line that is not a comment goes on.
                while (true) {
                    std::string_view next;
                    // Running out of lines inside a continuation fails on the last line number
                    // read.
                    if (!lines_.next(next))
                        return fail(lines_.number(), "the file ends inside a hex list continued with \\; expected "
                                                     "more hex bytes on the next line");
                    next = trimLeft(next);
                    if (!next.empty() && next.front() == ';')
                        continue;
                    s = next;
                    i = 0;
                    break;
                }
            }
        }
    }

    Lines lines_;
    // out_ and error_ refer to the caller's objects, which must outlive the Parser.
    ParsedRegFile& out_;
    ParseError& error_;
};

// Converts every complete code unit even when the length is odd, so the error can name the line of
// the decoded text where the file breaks off.
bool decodeUtf16Le(std::string_view body, std::string& text, ParseError& error)
{
    platform::appendUtf8FromUtf16Le(text, body.data(), body.size() & ~std::size_t(1));
    if (body.size() % 2 != 0) {
        error.line = countLines(text);
        error.message = "truncated UTF-16 file: it ends in the middle of a character (odd number of bytes)";
        return false;
    }
    return true;
}

}  // namespace

// out and error are reset first, so nothing from an earlier call survives.
bool parseRegFile(std::string_view bytes, ParsedRegFile& out, ParseError& error)
{
    out = ParsedRegFile{};
    error = ParseError{};
    std::string decoded;
    std::string_view text = bytes;
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // A UTF-16LE byte-order mark is stripped and the rest decoded, a big-endian mark is refused,
    // and a UTF-8 mark is skipped. Without a mark, a nonzero first byte followed by a zero byte,
    // such as 'W' then 0, is taken as UTF-16LE. Any other text is parsed as it stands.
    if (bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE) {
        if (!decodeUtf16Le(bytes.substr(2), decoded, error))
            return false;
        text = decoded;
    } else if (bytes.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF) {
        error.line = 1;
        error.message = "UTF-16 big-endian file; expected UTF-16LE with a byte-order mark, or UTF-8";
        return false;
    } else if (bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) {
        text = bytes.substr(3);
    } else if (bytes.size() >= 2 && byteAt(0) != 0 && byteAt(1) == 0) {
        // UTF-16LE without a byte-order mark.
        if (!decodeUtf16Le(bytes, decoded, error))
            return false;
        text = decoded;
    }
    Parser parser(text, out, error);
    // On failure the partly filled key list is emptied, while format may still hold the header
    // already detected.
    if (!parser.run()) {
        out.keys.clear();
        return false;
    }
    return true;
}

}  // namespace orv::regfile
