#pragma once
// The predefined root keys as a registry file names them.

#include "regapi/RegistryApi.h"

#include <string>
#include <string_view>

namespace orv::regfile {

struct RootName {
    HKEY key;
    const char* name;       // HKEY_LOCAL_MACHINE
    const char* shortName;  // HKLM, or null where there is none
};

// The seven predefined roots, in handle order.
inline constexpr RootName kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM"},
    {HKEY_USERS, "HKEY_USERS", "HKU"},
    {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA", nullptr},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG", "HKCC"},
    {HKEY_DYN_DATA, "HKEY_DYN_DATA", nullptr},
};

// The root with that name or short form (ASCII case-insensitive), or null.
const RootName* findRoot(std::string_view name);
// The root of a handle, or null.
const RootName* findRoot(HKEY key);

// A key path split into its root and the subkey path below it.
struct KeyPath {
    HKEY root = 0;
    std::string subKey;  // levels joined by backslashes; empty for the root itself
};

// Parses "ROOT" or "ROOT\sub\key" (one trailing backslash is allowed).
// On failure returns false with *error saying what was wrong and expected.
// Every level must be 1 to 255 characters long and hold no NUL.
bool parseKeyPath(std::string_view text, KeyPath& out, std::string* error);

// The full name "HKEY_LOCAL_MACHINE\sub\key" of a key path.
std::string fullKeyName(HKEY root, std::string_view subKey);

}  // namespace orv::regfile
