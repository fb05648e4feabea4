/*
 * Presents the uninstall keys of a prefix's machine and user hives as one list, filtered as Wine's
 * uninstaller filters entries. sources gives the existing keys in order of precedence. entries and
 * entry read through them, and listed decides which subkeys show. depth places a machine key along
 * the path to the 64-bit uninstall key. Both entries and depth keep their results until a
 * different generation is passed.
 */
#include "wine/WineUninstallView.h"

#include <algorithm>

namespace orv::wine {

using namespace winekeys;

int WineUninstallView::depth(platform::KeyRef key, std::uint64_t generation)
{
    if (key.hive != kMachine)
        return -1;
    if (key.id == WineHive::kRoot)
        return 0;
    // The four ids along the path are looked up again only when the generation changes. Once one
    // level is missing, id stays 0, so every deeper level is 0 as well.
    if (parentsGeneration_ != generation) {
        parentsGeneration_ = generation;
        WineHive::Id id = WineHive::kRoot;
        for (std::size_t depth = 0; depth < 4; ++depth) {
            id = id ? hives_[kMachine]->findChild(id, kUninstallLevels[depth]) : 0;
            parents_[depth] = id;
        }
    }
    for (std::size_t depth = 0; depth < 4; ++depth) {
        // The nonzero test keeps the 0 stored for a missing level from matching. The id found
        // after d+1 levels gives depth d+1.
        if (parents_[depth] && parents_[depth] == key.id)
            return int(depth) + 1;
    }
    return -1;
}

std::vector<platform::KeyRef> WineUninstallView::sources() const
{
    std::vector<platform::KeyRef> sources;
    // Only keys that exist are returned, in the order 64-bit, 32-bit, user. That order decides
    // which copy of a name wins.
    if (const WineHive::Id id = hives_[kMachine]->findPath(kUninstallPath))
        sources.push_back({kMachine, id});
    if (const WineHive::Id id = hives_[kMachine]->findPath(kUninstall32Path))
        sources.push_back({kMachine, id});
    if (const WineHive::Id id = hives_[kUser]->findPath(kUninstallPath))
        sources.push_back({kUser, id});
    return sources;
}

std::optional<platform::KeyRef> WineUninstallView::entry(const std::string& fold) const
{
    for (platform::KeyRef source : sources()) {
        // The first source with a subkey of that name answers, even when the subkey would not be
        // listed.
        if (const WineHive::Id id = hive(source).findChild(source.id, fold))
            return platform::KeyRef{source.hive, id};
    }
    return std::nullopt;
}

bool WineUninstallView::dwordIsOne(platform::KeyRef key, const char* name) const
{
    WineHive::Value value;
    // Only a REG_DWORD of exactly four bytes holding 1 (little-endian) counts. A value of 2, or
    // eight bytes, does not.
    return hive(key).hasValue(key.id, name) && hive(key).findValue(key.id, name, value) &&
           value.type == REG_DWORD && value.raw == std::string("\x01\0\0\0", 4);
}

// Whether Wine's uninstaller lists the entry: it has a display name, is
// not a system component, and has an uninstall command (or is a
// Windows Installer product, which is removed by its product code).
bool WineUninstallView::listed(platform::KeyRef key) const
{
    WineHive& h = hive(key);
    // A missing display name, or a system component flag of 1, hides the entry even when it has an
    // uninstall command.
    if (!h.hasValue(key.id, "displayname") || dwordIsOne(key, "systemcomponent"))
        return false;
    return h.hasValue(key.id, "uninstallstring") || dwordIsOne(key, "windowsinstaller");
}

const std::vector<WineUninstallView::Entry>& WineUninstallView::entries(std::uint64_t generation)
{
    // The cached list is returned while the generation is unchanged. It is rebuilt from the hives
    // when the generation differs.
    if (entriesGeneration_ == generation)
        return entries_;
    entries_.clear();
    for (platform::KeyRef source : sources()) {
        WineHive& h = hive(source);
        for (WineHive::Id child : h.children(source.id)) {
            const platform::KeyRef ref{source.hive, child};
            if (listed(ref))
                entries_.push_back(Entry{h.name(child), h.fold(child), ref});
        }
    }
    // By name, the earlier source first; a name's later copies go.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.fold < b.fold; });
    // stable_sort keeps the source order among equal names, and unique keeps the first of each
    // run. An "App" in both the 64-bit key and the user's key therefore keeps the 64-bit one.
    entries_.erase(std::unique(entries_.begin(), entries_.end(),
                               [](const Entry& a, const Entry& b) { return a.fold == b.fold; }),
                   entries_.end());
    entriesGeneration_ = generation;
    return entries_;
}

}  // namespace orv::wine
