#pragma once
// What a KeyRef of the Wine prefix backend points at: KeyRef::hive is the
// index of one of the prefix's files, or kVirtual for the keys that stand
// for no single key of a file; KeyRef::id is a WineHive key id, or one of
// the virtual keys below.

#include <array>
#include <cstdint>
#include <memory>

namespace orv::wine {

class WineHive;

namespace winekeys {

inline constexpr int kMachine = 0;      // system.reg
inline constexpr int kUser = 1;         // user.reg
inline constexpr int kDefaultUser = 2;  // userdef.reg
inline constexpr int kVirtual = 3;
inline constexpr int kHiveCount = 3;

inline constexpr std::int64_t kUsersKey = 1;      // HKEY_USERS: ".Default" and the user's SID
inline constexpr std::int64_t kUninstallKey = 2;  // the merged uninstall key
inline constexpr std::int64_t kEmptyRoot = 3;     // a root that Wine keeps no file for

// How many link keys a path may pass through.
inline constexpr int kLinkDepth = 16;

// The path of the uninstall key, folded (winenames::fold).
inline constexpr const char* kUninstallLevels[] = {"software", "microsoft", "windows", "currentversion", "uninstall"};

inline constexpr const char* kUninstallPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr const char* kUninstall32Path = "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

}  // namespace winekeys

// The prefix's files by their index; a missing file is null.
using WineHives = std::array<std::unique_ptr<WineHive>, winekeys::kHiveCount>;

}  // namespace orv::wine
