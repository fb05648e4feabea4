#pragma once
// The merged uninstall key of a Wine prefix: the entries of the 64-bit key,
// the 32-bit key and the user's key, as Wine's own uninstaller lists them.
// What it reads is cached until the generation it is given changes.

#include "platform/RegistryBackend.h"
#include "wine/WineHive.h"
#include "wine/WineKeys.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::wine {

class WineUninstallView {
public:
    // A listed entry and the real key it stands for.
    struct Entry {
        std::string name;
        std::string fold;
        platform::KeyRef ref;
    };

    explicit WineUninstallView(const WineHives& hives) : hives_(hives) {}

    // How far key lies along the path of the 64-bit uninstall key: 0 for
    // the machine root, 4 for SOFTWARE\Microsoft\Windows\CurrentVersion;
    // -1 when it is not on that path.
    int depth(platform::KeyRef key, std::uint64_t generation);
    // The uninstall keys merged into the view, the first winning a name
    // that several hold: 64-bit, 32-bit, the user's.
    std::vector<platform::KeyRef> sources() const;
    // The subkey named fold (winenames::fold) of the first source that has it,
    // listed or not.
    std::optional<platform::KeyRef> entry(const std::string& fold) const;
    // The listed entries by name, each name once.
    const std::vector<Entry>& entries(std::uint64_t generation);

private:
    WineHive& hive(platform::KeyRef key) const { return *hives_[std::size_t(key.hive)]; }
    bool dwordIsOne(platform::KeyRef key, const char* name) const;
    bool listed(platform::KeyRef key) const;

    const WineHives& hives_;
    std::vector<Entry> entries_;
    std::uint64_t entriesGeneration_ = 0;
    std::array<WineHive::Id, 4> parents_{};
    std::uint64_t parentsGeneration_ = 0;
};

}  // namespace orv::wine
