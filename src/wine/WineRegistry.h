#pragma once
// The registry of a Wine prefix behind the RegistryBackend seam.
//
// Roots: HKEY_LOCAL_MACHINE is system.reg, HKEY_CURRENT_USER user.reg,
// HKEY_USERS holds ".Default" (userdef.reg) and the user's SID (user.reg),
// HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\Software\Classes and
// HKEY_CURRENT_CONFIG the current hardware profile; symbolic link keys
// ("#link") are followed as Wine follows them.
//
// The uninstall key (SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall
// of HKEY_LOCAL_MACHINE) is the programs of the prefix as Wine's own
// uninstaller lists them: the subkeys of that key, of its 32-bit view
// (SOFTWARE\Wow6432Node\...\Uninstall) and of HKEY_CURRENT_USER's
// uninstall key, merged into one key. ARCHITECTURE.md describes the view.
//
// Reads come from the files, read again whenever they change on disk.
// Each change (or each transaction) is written when no Wine server runs
// for the prefix: the file is replaced atomically, unchanged keys keep
// their text, and no server can start meanwhile. While a server runs, it
// owns the registry: the change goes through Wine's own "reg import"
// instead, or, when Wine cannot apply it, is refused with a message that
// says how to stop the server.

#include "platform/RegistryBackend.h"

#include <QString>

#include <functional>
#include <memory>

namespace orv::wine {

inline constexpr const char* kWineMachineFile = "system.reg";
inline constexpr const char* kWineUserFile = "user.reg";
inline constexpr const char* kWineDefaultUserFile = "userdef.reg";

// Opens the registry of the prefix in folder (which holds system.reg and
// user.reg). Returns null and sets *error when a file cannot be read or is
// not a Wine registry file.
std::shared_ptr<platform::RegistryBackend> openWineRegistry(const QString& prefix, QString* error);

// The prefix folder of a backend made by openWineRegistry; empty for any
// other backend.
QString winePrefixOf(const platform::RegistryBackend* backend);

// Runs after a new registry file is complete and before it replaces the
// old one (the prefix's server is kept from starting from then on). Null
// removes it. For tests that make something happen at that moment.
void setWineReplaceHook(std::function<void(const QString& file)> hook);
// Runs when a new registry file is about to be written (nothing keeps the
// prefix's server from starting yet). Null removes it. For tests.
void setWineWriteHook(std::function<void(const QString& file)> hook);

}  // namespace orv::wine
