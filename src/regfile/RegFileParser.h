#pragma once
// Parsing a registry file ("Windows Registry Editor Version 5.00" in UTF-16LE
// or UTF-8, or "REGEDIT4") into the changes it asks for. Pure text work: the
// result is applied to the registry by RegFileStore.h.

#include "regapi/RegistryApi.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv::regfile {

// One value line: set a value, or delete it ("name"=-).
struct ValueChange {
    int line = 0;
    bool remove = false;
    std::string name;  // UTF-8; empty for the default value (@)
    DWORD type = REG_NONE;
    std::string data;  // the bytes as the store keeps them (text types in UTF-8)
    bool operator==(const ValueChange&) const = default;
};

// One key line with the value lines under it: [key] creates the key with its
// parents, [-key] deletes it with its whole subtree (and has no values).
struct KeyChange {
    int line = 0;
    bool remove = false;
    HKEY root = 0;
    std::string subKey;  // UTF-8, levels joined by backslashes; empty for the root
    std::vector<ValueChange> values;
    bool operator==(const KeyChange&) const = default;
};

enum class RegFileFormat { Version5, Regedit4 };

struct ParsedRegFile {
    RegFileFormat format = RegFileFormat::Version5;
    std::vector<KeyChange> keys;
};

struct ParseError {
    int line = 0;         // 1-based line of the file
    std::string message;  // UTF-8: what was wrong and what was expected
};

// Parses the bytes of a whole file. Returns false with *error on the first
// malformed line; nothing of a file that does not parse is to be applied.
bool parseRegFile(std::string_view bytes, ParsedRegFile& out, ParseError& error);

}  // namespace orv::regfile
