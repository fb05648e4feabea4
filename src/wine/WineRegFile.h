#pragma once
// Wine's registry file format (system.reg, user.reg, userdef.reg), one piece
// at a time: the escapes of names and strings and the value lines.
//
// Text is converted between the registry calls' UTF-8 and the file's UTF-16
// by platform/TextCodec.h, as for registry editor files.
//
// A file is a header ("WINE REGISTRY Version 2", ";; All keys relative to
// REGISTRY\\Machine", "#arch=win64") followed by one block per key:
//
//   [Software\\Vendor\\App] 1797240016          key path, last change (Unix seconds)
//   #time=1dd8bac54e55428                        last change as a FILETIME, hex
//   #class="text"                                optional class name
//   #link                                        a symbolic link key
//   @="default value"                            REG_SZ with the empty name
//   "Name"="text"                                REG_SZ
//   "Path"=str(2):"%ProgramFiles%"               REG_EXPAND_SZ (str(7): REG_MULTI_SZ)
//   "Count"=dword:0000002a                       REG_DWORD
//   "Blob"=hex:00,01,ff                          REG_BINARY (hex(N): type N, hex)
//
// Strings and names are UTF-16: printable ASCII stands as itself, "\\" and
// "\"" (and "\[" "\]" in key paths) are escaped, control characters use
// \a \b \e \f \n \r \t \v or octal, and other code units \x followed by
// their hex digits (four when a hex digit follows). A string value stands
// for its text followed by one NUL; "\0" is an embedded NUL.

#include "platform/RegistryTypes.h"

#include <string>
#include <string_view>

namespace orv::wine::winereg {

inline constexpr std::string_view kSignature = "WINE REGISTRY Version 2";
inline constexpr std::string_view kRelativeTo = ";; All keys relative to ";

// Decodes an escaped text from text[pos] up to (not including) the first
// unescaped terminator, appending UTF-16 code units to out. pos ends on the
// terminator. Returns false when the terminator is missing. (In a key path
// every backslash unit, "\\" or "\x5c", separates levels, as Wine reads it.)
bool decodeEscaped(std::string_view text, std::size_t& pos, char terminator, std::u16string& out);

// Appends units escaped as Wine writes them; specials are the characters
// escaped with a backslash besides the backslash itself ("\"" for strings
// and value names, "[]" for key names).
void appendEscaped(std::u16string_view units, std::string_view specials, std::string& out);

// Whether values of this type hold UTF-16 text in the file and UTF-8 in the
// registry calls (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ).
bool isTextType(DWORD type);

// One value as the file holds it: the name as UTF-8, the type, and the data
// bytes exactly as Wine keeps them (UTF-16LE for the text types).
struct FileValue {
    std::string name;
    DWORD type = REG_NONE;
    std::string raw;
};

// White space that Wine passes over at the start of a line and around
// the parts of a value line.
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The end of the line at pos (its newline, or the text's end), the start
// of the next line, where the line at lineStart has its first character
// that is not blank, and the start of the next key line (a line whose first
// character that is not blank is "[") at or after pos; each the text's size
// when there is none. A key line found so may still be taken by a value
// before it that goes on over its line's end (see parseValue).
std::size_t lineEnd(std::string_view text, std::size_t pos);
std::size_t nextLine(std::string_view text, std::size_t pos);
std::size_t lineContent(std::string_view text, std::size_t lineStart);
std::size_t nextKeyLine(std::string_view text, std::size_t pos);

// How a value's lines ended, for a caller that moves blocks about: whether
// its data ends in a backslash with no line after it (the text ends there),
// and whether a backslash took an empty line, which ended the data (moved
// to the end of a file, where empty lines go, it would have no line after).
struct ValueEnding {
    bool dangling = false;
    bool tookEmptyLine = false;
};

// Parses the value whose line starts at text[pos] (blanks, then '"' or
// '@'), as Wine reads it: a name, "=", and data of one of the forms above
// ("str:" is REG_SZ too; what follows a string or a dword's number is
// ignored). Data that Wine cannot read leaves the value of type REG_NONE
// without data, which is how Wine keeps it. Hex data goes on over a line's
// end after a backslash, taking the next line whatever it holds (a key line
// too). pos ends after the value's last line. Returns false, with pos after
// the line, when the line holds no value name and "=".
bool parseValue(std::string_view text, std::size_t& pos, FileValue& out, ValueEnding* ending = nullptr);

// Where the data of the value line starts (after its name, "=" and
// blanks); npos when the line holds no value name and "=".
std::size_t valueDataStart(std::string_view line);
// Whether a value's data may go on over the end of this line: a line of
// hex data (a value's first line, or a line it went on to) with a backslash.
bool mayGoOn(std::string_view line);
// The start of the line after the value at lineStart (or after that line,
// when it holds no value), reading the value only when it may go on.
std::size_t afterValue(std::string_view text, std::size_t lineStart);

// Appends the value's line(s) as Wine writes them, ending with a newline.
void appendValue(const FileValue& value, std::string& out);

// Appends a key block's key line, "[path] seconds", of a path whose levels
// appendEscaped escaped (specials "[]") and "\\" joined.
void appendKeyLine(std::string_view escapedPath, std::uint64_t fileTime, std::string& out);

// FILETIME (100 ns units since 1601) of now, and its Unix seconds.
std::uint64_t fileTimeNow();
std::uint64_t unixSeconds(std::uint64_t fileTime);

}  // namespace orv::wine::winereg
