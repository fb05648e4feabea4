// How the Wine prefix backend finds keys: the files read again when they
// change on disk, handles checked against them, the roots that stand for a
// key of a file, paths walked through links and the virtual keys.

#include "platform/RegistryNames.h"
#include "wine/WineNames.h"
#include "wine/WineRegistryBackend.h"

#include <algorithm>

namespace orv::wine {

using namespace winekeys;

namespace {

// The files are looked at again at most this often while reads go on; a
// change by this process is seen at once.
constexpr auto kRecheck = std::chrono::milliseconds(2);

}  // namespace

std::atomic<std::uint64_t> WineRegistry::writesInProcess_{0};

// Reads again every file that changed on disk. Not inside a change: a
// change works on what it read at its start.
void WineRegistry::refresh(bool always)
{
    if (writing_)
        return;
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t writes = writesInProcess_.load();
    if (!always && writes == lastWrites_ && now - lastCheck_ < kRecheck)
        return;
    lastCheck_ = now;
    lastWrites_ = writes;
    for (int index = 0; index < kHiveCount; ++index) {
        WineHive* h = hives_[index].get();
        if (!h || !h->changedOnDisk())
            continue;
        QString problem;
        if (h->reload(&problem)) {
            forgetServed(index);
            ++generation_;
        }
    }
}

LONG WineRegistry::checkAlive(platform::KeyRef key)
{
    if (key.hive == kVirtual)
        return key.id >= kUsersKey && key.id <= kEmptyRoot ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    WineHive* h = hiveOrNull(key.hive);
    if (!h)
        return ERROR_INVALID_HANDLE;
    return h->alive(key.id) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

bool WineRegistry::isRoot(platform::KeyRef key) const
{
    if (key.hive == kVirtual)
        return key.id != kUninstallKey;
    return key.id == WineHive::kRoot || std::find(mappedRoots_.begin(), mappedRoots_.end(), key) != mappedRoots_.end();
}

platform::KeyRef WineRegistry::mappedRoot(platform::KeyRef key)
{
    if (key.hive != kVirtual && std::find(mappedRoots_.begin(), mappedRoots_.end(), key) == mappedRoots_.end())
        mappedRoots_.push_back(key);
    return key;
}

// A key of a file found by a fixed path (following links), or the empty
// root when the file lacks it.
platform::KeyRef WineRegistry::fixedKey(int index, std::string_view path)
{
    std::vector<std::string_view> levels;
    platform::splitKeyPath(path, levels);
    platform::KeyRef out;
    if (walk({index, WineHive::kRoot}, levels, out, true) != ERROR_SUCCESS || out.hive == kVirtual)
        return {kVirtual, kEmptyRoot};
    return out;
}

// The id of a key of a file by path, without links and without the
// uninstall view; 0 when missing.
WineHive::Id WineRegistry::plainKey(int index, std::string_view path)
{
    const WineHive* h = hiveOrNull(index);
    return h ? h->findPath(path) : 0;
}

std::vector<std::string> WineRegistry::virtualChildren(platform::KeyRef key) const
{
    if (key.id != kUsersKey)
        return {};
    std::vector<std::string> names;
    if (hives_[kDefaultUser])
        names.emplace_back(".Default");
    names.push_back(userSid_);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return winenames::fold(a) < winenames::fold(b);
    });
    return names;
}

// The real key that holds the values of key (the 64-bit uninstall key
// for the merged view; created when create is set).
std::optional<platform::KeyRef> WineRegistry::valueHolder(platform::KeyRef key, bool create)
{
    if (key.hive != kVirtual)
        return key;
    if (key.id != kUninstallKey)
        return std::nullopt;
    if (const WineHive::Id id = plainKey(kMachine, kUninstallPath))
        return platform::KeyRef{kMachine, id};
    if (!create)
        return std::nullopt;
    return platform::KeyRef{kMachine, ensurePlain(kMachine, kUninstallPath)};
}

// The value of key named fold (folded), into *out when given.
bool WineRegistry::findValue(platform::KeyRef key, const std::string& fold, WineHive::Value* out)
{
    WineHive::Value ignored;
    return hive(key).findValue(key.id, fold, out ? *out : ignored);
}

// Follows a link key to its target; the key itself when it is none.
LONG WineRegistry::followLink(platform::KeyRef key, platform::KeyRef& out, int depth)
{
    out = key;
    if (key.hive == kVirtual || !hive(key).isLink(key.id))
        return ERROR_SUCCESS;
    if (depth >= kLinkDepth)
        return ERROR_FILE_NOT_FOUND;
    WineHive::Value target;
    if (!findValue(key, "symboliclinkvalue", &target) || target.type != REG_LINK)
        return ERROR_FILE_NOT_FOUND;
    std::string path = winenames::fold(winereg::rawUtf16ToUtf8(target.raw));
    while (!path.empty() && path.back() == '\0')
        path.pop_back();
    // "\REGISTRY\MACHINE\..." into the file whose keys are relative to
    // the longest matching start.
    int best = -1;
    std::size_t bestLength = 0;
    for (int index = 0; index < kHiveCount; ++index) {
        if (!hives_[index])
            continue;
        const std::string start = "\\" + winenames::fold(hives_[index]->relativeTo());
        if (path.size() >= start.size() && path.compare(0, start.size(), start) == 0 &&
            (path.size() == start.size() || path[start.size()] == '\\') && start.size() > bestLength) {
            best = index;
            bestLength = start.size();
        }
    }
    if (best < 0)
        return ERROR_FILE_NOT_FOUND;
    const std::string rest = path.size() > bestLength ? path.substr(bestLength + 1) : std::string();
    std::vector<std::string_view> levels;
    if (!platform::splitKeyPath(rest, levels))
        return ERROR_FILE_NOT_FOUND;
    platform::KeyRef current{best, WineHive::kRoot};
    for (std::string_view level : levels) {
        const WineHive::Id child = hive(current).findChild(current.id, level);  // already folded
        if (!child)
            return ERROR_FILE_NOT_FOUND;
        if (const LONG status = followLink({current.hive, child}, current, depth + 1); status != ERROR_SUCCESS)
            return status;
    }
    out = current;
    return ERROR_SUCCESS;
}

// One level down from key; ERROR_FILE_NOT_FOUND when there is none.
LONG WineRegistry::step(platform::KeyRef key, const std::string& fold, platform::KeyRef& out, bool follow)
{
    if (key.hive == kVirtual) {
        if (key.id == kUninstallKey) {
            const std::optional<platform::KeyRef> entry = view_.entry(fold);
            if (!entry)
                return ERROR_FILE_NOT_FOUND;
            out = *entry;
            return ERROR_SUCCESS;
        }
        if (key.id == kUsersKey) {
            if (fold == ".default" && hives_[kDefaultUser]) {
                out = {kDefaultUser, WineHive::kRoot};
                return ERROR_SUCCESS;
            }
            if (fold == winenames::fold(userSid_)) {
                out = {kUser, WineHive::kRoot};
                return ERROR_SUCCESS;
            }
        }
        return ERROR_FILE_NOT_FOUND;
    }
    if (fold == kUninstallLevels[4] && view_.depth(key, generation_) == 4) {
        out = {kVirtual, kUninstallKey};
        return ERROR_SUCCESS;
    }
    const WineHive::Id child = hive(key).findChild(key.id, fold);
    if (!child)
        return ERROR_FILE_NOT_FOUND;
    if (!follow) {
        out = {key.hive, child};
        return ERROR_SUCCESS;
    }
    return followLink({key.hive, child}, out);
}

LONG WineRegistry::walk(platform::KeyRef base, const std::vector<std::string_view>& levels, platform::KeyRef& out, bool followLast)
{
    platform::KeyRef current = base;
    std::vector<std::string> folds;
    folds.reserve(levels.size());
    for (std::string_view level : levels)
        folds.push_back(winenames::fold(level));
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // The path of the uninstall key leads to its merged view, even
        // where the 64-bit keys on the way are missing.
        if (const int depth = view_.depth(current, generation_);
            depth >= 0 && levels.size() - i >= std::size_t(5 - depth)) {
            bool along = true;
            for (int k = 0; along && k < 5 - depth; ++k)
                along = folds[i + std::size_t(k)] == kUninstallLevels[depth + k];
            if (along) {
                current = {kVirtual, kUninstallKey};
                i += std::size_t(4 - depth);
                continue;
            }
        }
        const bool last = i + 1 == levels.size();
        if (const LONG status = step(current, folds[i], current, !last || followLast); status != ERROR_SUCCESS)
            return status;
    }
    out = current;
    return ERROR_SUCCESS;
}

}  // namespace orv::wine
