/*
 * Turns predefined handles and key paths of a Wine prefix into KeyRefs that point at keys of the
 * prefix's files or at virtual keys. open looks the path up in a cache keyed by base and folded
 * text, and on a miss calls walk. walk folds each level, jumps straight to the merged uninstall
 * key when the remaining levels spell its path, and otherwise calls step once per level. step
 * hands link keys to followLink, which resolves the target and recurses until depth reaches
 * kLinkDepth. root adds the keys behind HKEY_CLASSES_ROOT and HKEY_CURRENT_CONFIG to mappedRoots_,
 * and isRoot reads that list.
 */
#include "wine/WineKeyResolver.h"

#include "platform/RegistryNames.h"
#include "platform/TextCodec.h"
#include "wine/WineNames.h"
#include "wine/WinePrefixFiles.h"
#include "wine/WineRegFile.h"

#include <algorithm>

namespace orv::wine {

using namespace winekeys;
using platform::KeyRef;

std::string apiData(const WineHive::Value& value)
{
    // Text types are stored as UTF-16LE and come back as UTF-8; every other type returns its raw
    // bytes unchanged.
    return winereg::isTextType(value.type) ? platform::utf16LeToUtf8(value.raw) : value.raw;
}

// files_ is held by reference, so the WinePrefixFiles must outlive the resolver.
WineKeyResolver::WineKeyResolver(WinePrefixFiles& files) : files_(files), view_(files.hives()) {}

LONG WineKeyResolver::root(HKEY predefined, KeyRef& out)
{
    switch (predefined) {
    case HKEY_LOCAL_MACHINE: out = {kMachine, WineHive::kRoot}; return ERROR_SUCCESS;
    case HKEY_CURRENT_USER: out = {kUser, WineHive::kRoot}; return ERROR_SUCCESS;
    case HKEY_USERS: out = {kVirtual, kUsersKey}; return ERROR_SUCCESS;
    // When the machine file lacks the path, fixedKey yields the empty root; mappedRoot records
    // only non-virtual results, so isRoot reports the found key as a root.
    case HKEY_CLASSES_ROOT: out = mappedRoot(fixedKey(kMachine, "Software\\Classes")); return ERROR_SUCCESS;
    case HKEY_CURRENT_CONFIG:
        out = mappedRoot(fixedKey(kMachine, "System\\CurrentControlSet\\Hardware Profiles\\Current"));
        return ERROR_SUCCESS;
    case HKEY_PERFORMANCE_DATA:
    // Both map to kEmptyRoot, which checkAlive accepts as a live virtual key.
    case HKEY_DYN_DATA: out = {kVirtual, kEmptyRoot}; return ERROR_SUCCESS;
    default: return ERROR_INVALID_HANDLE;
    }
}

LONG WineKeyResolver::open(KeyRef base, std::string_view path, KeyRef& out)
{
    // The base is checked before the cache, so a deleted handle yields ERROR_KEY_DELETED rather
    // than a cached hit.
    if (const LONG status = checkAlive(base); status != ERROR_SUCCESS)
        return status;
    // Any generation change means the files were reloaded, and the cached KeyRefs belong to their
    // previous contents, so the whole cache is dropped.
    if (pathsGeneration_ != files_.generation()) {
        paths_.clear();
        pathsGeneration_ = files_.generation();
    }
    // Cache key: one byte of hive, the raw bytes of the id, then the folded path, so spellings
    // that differ only by case share one entry.
    pathKey_.assign(1, static_cast<char>(base.hive));
    pathKey_.append(reinterpret_cast<const char*>(&base.id), sizeof base.id);
    winenames::appendFold(pathKey_, path);
    if (const auto it = paths_.find(pathKey_); it != paths_.end()) {
        out = it->second;
        return ERROR_SUCCESS;
    }
    // levels_ is a reused buffer whose views point into path, so it is valid only during this
    // call.
    if (!platform::splitKeyPath(path, levels_))
        return ERROR_FILE_NOT_FOUND;
    const LONG status = walk(base, levels_, out, true);
    // Only successes are cached, and only below 100000 entries; past that, lookups still work but
    // are not stored.
    if (status == ERROR_SUCCESS && paths_.size() < 100000)
        paths_.emplace(pathKey_, out);
    return status;
}

const std::vector<WineUninstallView::Entry>& WineKeyResolver::uninstallEntries()
{
    return view_.entries(files_.generation());
}

LONG WineKeyResolver::checkAlive(KeyRef key) const
{
    // Virtual ids are valid from kUsersKey through kEmptyRoot (1 to 3); any other id is an invalid
    // handle.
    if (key.hive == kVirtual)
        return key.id >= kUsersKey && key.id <= kEmptyRoot ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    const WineHive* h = files_.hiveOrNull(key.hive);
    if (!h)
        return ERROR_INVALID_HANDLE;
    return h->alive(key.id) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

bool WineKeyResolver::isRoot(KeyRef key) const
{
    // Of the virtual keys, only the merged uninstall key is not a root.
    if (key.hive == kVirtual)
        return key.id != kUninstallKey;
    return key.id == WineHive::kRoot || std::find(mappedRoots_.begin(), mappedRoots_.end(), key) != mappedRoots_.end();
}

KeyRef WineKeyResolver::mappedRoot(KeyRef key)
{
    // The find keeps each mapped key listed once, however often root is called.
    if (key.hive != kVirtual && std::find(mappedRoots_.begin(), mappedRoots_.end(), key) == mappedRoots_.end())
        mappedRoots_.push_back(key);
    return key;
}

// A key of a file found by a fixed path (following links), or the empty
// root when the file lacks it.
KeyRef WineKeyResolver::fixedKey(int index, std::string_view path)
{
    std::vector<std::string_view> levels;
    // The result of splitKeyPath is ignored here. A walk that ends on a virtual key, such as the
    // uninstall view, is rejected like a missing one.
    platform::splitKeyPath(path, levels);
    KeyRef out;
    if (walk({index, WineHive::kRoot}, levels, out, true) != ERROR_SUCCESS || out.hive == kVirtual)
        return {kVirtual, kEmptyRoot};
    return out;
}

WineHive::Id WineKeyResolver::plainKey(int index, std::string_view path) const
{
    const WineHive* h = files_.hiveOrNull(index);
    // A missing file gives 0, the same as a missing key.
    return h ? h->findPath(path) : 0;
}

std::vector<std::string> WineKeyResolver::virtualChildren(KeyRef key) const
{
    if (key.id != kUsersKey)
        return {};
    std::vector<std::string> names;
    // ".Default" is listed only when the userdef file is loaded; the user's SID is always listed.
    // Sorting by folded form matches Wine's order.
    if (files_.hives()[kDefaultUser])
        names.emplace_back(".Default");
    names.push_back(files_.userSid());
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return winenames::fold(a) < winenames::fold(b);
    });
    return names;
}

std::optional<KeyRef> WineKeyResolver::valueHolder(KeyRef key) const
{
    if (key.hive != kVirtual)
        return key;
    if (key.id != kUninstallKey)
        return std::nullopt;
    // The merged view takes its values from the 64-bit uninstall key; when that key is missing
    // there is no holder.
    if (const WineHive::Id id = plainKey(kMachine, kUninstallPath))
        return KeyRef{kMachine, id};
    return std::nullopt;
}

bool WineKeyResolver::findValue(KeyRef key, const std::string& fold, WineHive::Value* out)
{
    WineHive::Value ignored;
    // ignored lets callers test whether the value exists without supplying a Value.
    return files_.hive(key.hive).findValue(key.id, fold, out ? *out : ignored);
}

LONG WineKeyResolver::followLink(KeyRef key, KeyRef& out, int depth)
{
    out = key;
    // For a non-link or virtual key, out already equals key, so success returns it unchanged.
    if (key.hive == kVirtual || !files_.hive(key.hive).isLink(key.id))
        return ERROR_SUCCESS;
    // depth counts the links already passed, so a cycle of links ends as not found at 16.
    if (depth >= kLinkDepth)
        return ERROR_FILE_NOT_FOUND;
    WineHive::Value target;
    if (!findValue(key, "symboliclinkvalue", &target) || target.type != REG_LINK)
        return ERROR_FILE_NOT_FOUND;
    // The UTF-16LE target is decoded and folded, and trailing NUL units are stripped so they do
    // not end up in the last level.
    std::string path = winenames::fold(platform::utf16LeToUtf8(target.raw));
    while (!path.empty() && path.back() == '\0')
        path.pop_back();
    // "\REGISTRY\MACHINE\..." into the file whose keys are relative to
    // the longest matching start.
    int best = -1;
    std::size_t bestLength = 0;
    for (int index = 0; index < kHiveCount; ++index) {
        if (!files_.hives()[std::size_t(index)])
            continue;
        const std::string start = "\\" + winenames::fold(files_.hives()[std::size_t(index)]->relativeTo());
        // The start must be followed by a separator or the end of the path, so "\a\b" does not
        // match "\a\bc"; among the matches the longest start wins.
        if (path.size() >= start.size() && path.compare(0, start.size(), start) == 0 &&
            (path.size() == start.size() || path[start.size()] == '\\') && start.size() > bestLength) {
            best = index;
            bestLength = start.size();
        }
    }
    if (best < 0)
        return ERROR_FILE_NOT_FOUND;
    // rest drops the separator after the start and is empty when the path equals the start
    // exactly.
    const std::string rest = path.size() > bestLength ? path.substr(bestLength + 1) : std::string();
    std::vector<std::string_view> levels;
    if (!platform::splitKeyPath(rest, levels))
        return ERROR_FILE_NOT_FOUND;
    KeyRef current{best, WineHive::kRoot};
    for (std::string_view level : levels) {
        // Each level passed is itself followed through links with depth + 1, so kLinkDepth bounds
        // the whole chain, not just one hop.
        const WineHive::Id child = files_.hive(current.hive).findChild(current.id, level);  // already folded
        if (!child)
            return ERROR_FILE_NOT_FOUND;
        if (const LONG status = followLink({current.hive, child}, current, depth + 1); status != ERROR_SUCCESS)
            return status;
    }
    out = current;
    return ERROR_SUCCESS;
}

LONG WineKeyResolver::step(KeyRef key, const std::string& fold, KeyRef& out, bool follow)
{
    if (key.hive == kVirtual) {
        if (key.id == kUninstallKey) {
            // Below the merged key, the children are the view's entries, looked up by folded name.
            const std::optional<KeyRef> entry = view_.entry(fold);
            if (!entry)
                return ERROR_FILE_NOT_FOUND;
            out = *entry;
            return ERROR_SUCCESS;
        }
        if (key.id == kUsersKey) {
            if (fold == ".default" && files_.hives()[kDefaultUser]) {
                out = {kDefaultUser, WineHive::kRoot};
                return ERROR_SUCCESS;
            }
            // The SID is folded before comparing, since fold is already folded.
            if (fold == winenames::fold(files_.userSid())) {
                out = {kUser, WineHive::kRoot};
                return ERROR_SUCCESS;
            }
        }
        return ERROR_FILE_NOT_FOUND;
    }
    // Stepping "uninstall" from the key the view places at depth 4 enters the merged key, not the
    // 64-bit one.
    if (fold == kUninstallLevels[4] && view_.depth(key, files_.generation()) == 4) {
        out = {kVirtual, kUninstallKey};
        return ERROR_SUCCESS;
    }
    const WineHive::Id child = files_.hive(key.hive).findChild(key.id, fold);
    if (!child)
        return ERROR_FILE_NOT_FOUND;
    // Without follow, a link key is returned as itself.
    if (!follow) {
        out = {key.hive, child};
        return ERROR_SUCCESS;
    }
    return followLink({key.hive, child}, out);
}

LONG WineKeyResolver::walk(KeyRef base, const std::vector<std::string_view>& levels, KeyRef& out, bool followLast)
{
    KeyRef current = base;
    std::vector<std::string> folds;
    folds.reserve(levels.size());
    for (std::string_view level : levels)
        folds.push_back(winenames::fold(level));
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // The path of the uninstall key leads to its merged view, even
        // where the 64-bit keys on the way are missing.
        if (const int depth = view_.depth(current, files_.generation());
            depth >= 0 && levels.size() - i >= std::size_t(5 - depth)) {
            // depth d means current lies d levels along kUninstallLevels; the next 5 - d levels
            // must match kUninstallLevels[d] onward. For example, at depth 2 the levels "windows",
            // "currentversion" and "uninstall" must follow.
            bool along = true;
            for (int k = 0; along && k < 5 - depth; ++k)
                along = folds[i + std::size_t(k)] == kUninstallLevels[depth + k];
            if (along) {
                current = {kVirtual, kUninstallKey};
                // Adding 4 - depth plus the loop's ++i consumes exactly 5 - depth levels (3 at
                // depth 2).
                i += std::size_t(4 - depth);
                continue;
            }
        }
        // Links on intermediate levels are always followed; only the last level obeys followLast.
        const bool last = i + 1 == levels.size();
        if (const LONG status = step(current, folds[i], current, !last || followLast); status != ERROR_SUCCESS)
            return status;
    }
    out = current;
    return ERROR_SUCCESS;
}

}  // namespace orv::wine
