#pragma once
// The embedded SQLite store as a registry: a machine file (every root but
// HKEY_CURRENT_USER) and a user file (HKEY_CURRENT_USER) in one folder.

#include "platform/RegistryBackend.h"

#include <QString>

#include <memory>

namespace orv::store {

// Opens the store in folder, creating its files on first use. Returns null
// and sets *error (naming the file and the problem) when a file cannot be
// opened or is not a store of this program.
std::shared_ptr<platform::RegistryBackend> openSqliteRegistry(const QString& folder, QString* error);

// Opens a new store being built in folder, a folder of its own (NewStore
// builds it; the connection holds the files exclusively and writes each page
// once, without a write-ahead log).
std::shared_ptr<platform::RegistryBackend> openNewSqliteRegistry(const QString& folder, QString* error);

inline constexpr const char* kMachineStoreFile = "machine.db";
inline constexpr const char* kUserStoreFile = "user.db";

// $ORVINTALE_REGISTRY, else $XDG_DATA_HOME/orvintale-uninstaller/registry.
QString defaultRegistryFolder();

}  // namespace orv::store
