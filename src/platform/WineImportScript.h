#pragma once
// A change of a Wine prefix's registry as the backend logs it, and the
// registry editor file that makes logged changes through Wine's own
// "reg import" while the prefix's server holds the registry.

#include "WineHive.h"

#include <QByteArray>

#include <string>
#include <vector>

namespace orv::platform {

struct WineChange {
    enum Kind { CreateKey, DeleteTree, ClearKey, SetValue, DeleteValue } kind;
    int hive;          // a file index of winekeys
    std::string path;  // the key's path below the file's root
    WineHive::Value value;  // the value set, or the name of the one deleted
};

// A registry editor file (version 5, UTF-16LE with a byte-order mark, CR LF)
// that makes changes in their order; values are written as hex(N) so that
// every type and byte travels exactly.
QByteArray wineImportScript(const std::vector<WineChange>& changes);

}  // namespace orv::platform
