#pragma once
// How the Wine prefix backend finds keys: the roots that stand for a key of
// a file, paths walked through link keys and into the virtual keys
// (HKEY_USERS and the merged uninstall key), handles checked against the
// files, and the key that holds a virtual key's values.

#include "platform/RegistryBackend.h"
#include "wine/WineHive.h"
#include "wine/WineKeys.h"
#include "wine/WineUninstallView.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv::wine {

class WinePrefixFiles;

// A value's data as the registry calls give it: text values in UTF-8.
std::string apiData(const WineHive::Value& value);

class WineKeyResolver {
public:
    explicit WineKeyResolver(WinePrefixFiles& files);

    LONG root(HKEY predefined, platform::KeyRef& out);
    // The key at path below base (links followed, the uninstall key's path
    // leading to its merged view). Paths opened again (a list reads each
    // entry's values one by one) are found by their folded text until
    // anything changes.
    LONG open(platform::KeyRef base, std::string_view path, platform::KeyRef& out);
    // The key at the (unfolded) levels below base; the last level's link is
    // followed only when followLast is set.
    LONG walk(platform::KeyRef base, const std::vector<std::string_view>& levels, platform::KeyRef& out,
              bool followLast);
    // One level down from key, by its folded name; ERROR_FILE_NOT_FOUND when
    // there is none.
    LONG step(platform::KeyRef key, const std::string& fold, platform::KeyRef& out, bool follow);
    // Follows a link key to its target; the key itself when it is none.
    LONG followLink(platform::KeyRef key, platform::KeyRef& out, int depth = 0);

    // ERROR_SUCCESS for a live key, ERROR_KEY_DELETED for one deleted since,
    // ERROR_INVALID_HANDLE for anything else.
    LONG checkAlive(platform::KeyRef key) const;
    // The roots and the keys that stand for one (which are never deleted).
    bool isRoot(platform::KeyRef key) const;
    // The id of a key of a file by path, without links and without the
    // uninstall view; 0 when missing.
    WineHive::Id plainKey(int index, std::string_view path) const;

    // The subkey names of a virtual key other than the uninstall key.
    std::vector<std::string> virtualChildren(platform::KeyRef key) const;
    // The merged uninstall key's entries and the keys merged into it.
    const std::vector<WineUninstallView::Entry>& uninstallEntries();
    std::vector<platform::KeyRef> uninstallSources() const { return view_.sources(); }

    // The real key that holds the values of key (the 64-bit uninstall key
    // for the merged view); none when it has no values.
    std::optional<platform::KeyRef> valueHolder(platform::KeyRef key) const;
    // The value of key named fold (folded), into *out when given.
    bool findValue(platform::KeyRef key, const std::string& fold, WineHive::Value* out = nullptr);

private:
    platform::KeyRef mappedRoot(platform::KeyRef key);
    platform::KeyRef fixedKey(int index, std::string_view path);

    WinePrefixFiles& files_;
    WineUninstallView view_;
    std::vector<platform::KeyRef> mappedRoots_;  // the keys HKEY_CLASSES_ROOT and HKEY_CURRENT_CONFIG stand for
    std::unordered_map<std::string, platform::KeyRef> paths_;
    std::uint64_t pathsGeneration_ = 0;
    std::string pathKey_;
    std::vector<std::string_view> levels_;
};

}  // namespace orv::wine
