#pragma once
// The change of a Wine prefix's registry in progress: what was changed in
// memory, in order (to be written to the files, handed to the prefix's
// server, or made again on a file read anew), and which files may be
// replaced at all.

#include "platform/RegistryTypes.h"
#include "wine/WineHive.h"
#include "wine/WineKeys.h"

#include <QString>

#include <string>
#include <vector>

namespace orv::wine {

struct WineChange {
    enum Kind { CreateKey, DeleteTree, ClearKey, SetValue, DeleteValue } kind;
    int hive;          // a file index of winekeys
    std::string path;  // the key's path below the file's root
    WineHive::Value value;  // the value set, or the name of the one deleted
};

// Makes a logged change again on a file read anew (its keys found by path).
void replayChange(WineHive& hive, const WineChange& change);

// Says in a message that the registry of the prefix was not changed, and why.
void sayNotChanged(const QString& prefix, const QString& reason);

class WineChangeLog {
public:
    explicit WineChangeLog(QString prefix) : prefix_(std::move(prefix)) {}

    // Starts a change: empty, and the files as they are now tell which of
    // them may be replaced.
    void begin(const WineHives& hives);
    void log(WineChange change) { changes_.push_back(std::move(change)); }
    const std::vector<WineChange>& changes() const { return changes_; }
    bool empty() const { return changes_.empty(); }
    void clear() { changes_.clear(); }

    // Whether the file may be replaced, as found when the change began.
    bool writable(int index) const { return index >= 0 && index < winekeys::kHiveCount && writable_[index]; }
    // Refuses a change of a file that cannot be replaced, saying why (once
    // per change); returns ERROR_ACCESS_DENIED.
    LONG refuse(int index);

private:
    QString prefix_;
    std::vector<WineChange> changes_;
    bool writable_[winekeys::kHiveCount] = {};
    QString unwritable_[winekeys::kHiveCount];  // why, for each file that is not
    bool refusalShown_ = false;
};

}  // namespace orv::wine
