#pragma once
// Export and import of registry files against the current registry (the
// store that the Reg* calls of RegistryApi.h use). The text work is in
// RegFileParser.h and RegFileWriter.h; this file walks and changes the
// registry.

#include "regapi/RegistryApi.h"
#include "regfile/RegFileParser.h"

#include <QString>

#include <string>
#include <string_view>

namespace orv::regfile {

// Parses a key given on a command line: a predefined root name or one of
// HKLM, HKCU, HKCR, HKU, HKCC, then optionally a backslash and a subkey path.
bool parseKeyArgument(const QString& text, HKEY& root, std::string& subKey, QString* error);

// Exports the key and its whole subtree into the bytes of a registry file.
// A key that does not exist gives false and a message in *error.
bool exportKey(HKEY root, const std::string& subKey, std::string& fileBytes, QString* error);

// Exports a key (given as for parseKeyArgument) into a file. A regular file
// is replaced whole, through a temporary file in its folder, only once the
// export is complete; any failure (a missing key, a read-only file, a full
// disk) leaves it as it was. A link is followed; the file keeps its
// permissions.
bool exportKeyToFile(const QString& key, const QString& fileName, QString* error);

// Applies parsed changes as one transaction: all of them or, on failure,
// none. Messages name fileName and the line that failed.
bool applyRegFile(const ParsedRegFile& file, const QString& fileName, QString* error);

// Parses the bytes of a file and applies them (nothing when they do not parse).
bool importRegBytes(std::string_view bytes, const QString& fileName, QString* error);

// Reads, parses and applies a registry file. A missing, unreadable or empty
// file, or a directory, gives false and a message naming the file.
bool importRegFile(const QString& fileName, QString* error);

// A registry status code in words ("access denied (5)").
QString statusText(LONG status);

}  // namespace orv::regfile
