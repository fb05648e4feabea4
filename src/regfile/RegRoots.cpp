/*
 * Maps the predefined root keys between their names and handles, and checks and splits key paths
 * given as text. parseKeyPath resolves the root through findRoot, then checks each
 * backslash-separated level for emptiness, length and NUL before keeping the rest unchanged as the
 * subkey. fullKeyName goes the other way, from a handle and a subkey to the full name.
 */
#include "regfile/RegRoots.h"

#include "platform/RegistryNames.h"
#include "regfile/RegText.h"

namespace orv::regfile {
namespace {

// Only ASCII letters are folded, so "hklm" equals "HKLM" while bytes outside a to z must match
// exactly.
bool equalsAsciiNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace

const RootName* findRoot(std::string_view name)
{
    for (const RootName& r : kRoots) {
        // A root without a short form is matched by its full name alone.
        if (equalsAsciiNoCase(name, r.name) || (r.shortName && equalsAsciiNoCase(name, r.shortName)))
            return &r;
    }
    return nullptr;
}

const RootName* findRoot(HKEY key)
{
    for (const RootName& r : kRoots) {
        if (r.key == key)
            return &r;
    }
    return nullptr;
}

bool parseKeyPath(std::string_view text, KeyPath& out, std::string* error)
{
    const std::size_t slash = text.find('\\');
    // With no backslash the whole text is the root name; an empty text matches no root and gives
    // the error.
    const std::string_view rootName = text.substr(0, slash);
    const RootName* root = findRoot(rootName);
    if (!root) {
        if (error) {
            *error = "unknown root key \"" + printable(rootName) +
                     "\"; expected HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, "
                     "HKEY_PERFORMANCE_DATA, HKEY_CURRENT_CONFIG, HKEY_DYN_DATA or HKCR, HKCU, HKLM, HKU, HKCC";
        }
        return false;
    }
    out.root = root->key;
    out.subKey.clear();
    if (slash == std::string_view::npos)
        return true;
    std::string_view rest = text.substr(slash + 1);
    // Only one trailing backslash is dropped, so "HKLM\Software\" gives "Software", while
    // "HKLM\Software\\" reaches the empty-level error.
    if (!rest.empty() && rest.back() == '\\')
        rest.remove_suffix(1);
    if (rest.empty())
        return true;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = rest.find('\\', start);
        const std::string_view level = rest.substr(start, end == std::string_view::npos ? rest.npos : end - start);
        if (level.empty()) {
            if (error)
                *error = "empty key name (two backslashes in a row) in the key path; expected a name between backslashes";
            return false;
        }
        // Length is measured by registryNameLength rather than in UTF-8 bytes.
        const std::size_t len = platform::registryNameLength(level);
        if (len > REG_MAX_KEY_NAME) {
            if (error) {
                *error = "key name \"" + printable(level) + "\" is " + std::to_string(len) +
                         " characters long; expected at most 255";
            }
            return false;
        }
        if (level.find('\0') != std::string_view::npos) {
            if (error)
                *error = "key name \"" + printable(level.substr(0, level.find('\0'))) + "\" holds a NUL character";
            return false;
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // The subkey is stored only after every level has passed, keeping the original spelling and
    // separators; on any failure out.subKey stays empty.
    out.subKey.assign(rest);
    return true;
}

std::string fullKeyName(HKEY root, std::string_view subKey)
{
    const RootName* r = findRoot(root);
    // A handle that is not one of the predefined roots is shown as HKEY_UNKNOWN instead of
    // failing.
    std::string name = r ? r->name : "HKEY_UNKNOWN";
    if (!subKey.empty()) {
        name.push_back('\\');
        name.append(subKey);
    }
    return name;
}

}  // namespace orv::regfile
