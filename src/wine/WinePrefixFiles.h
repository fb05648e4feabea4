#pragma once
// The registry files of a Wine prefix (system.reg, user.reg and, where the
// prefix has one, userdef.reg) as this process sees them: read once, read
// again when another process (Wine, or this program elsewhere) replaced
// them, with the changes a running server was given that they do not hold
// yet, and a generation that counts every change of the keys in memory.

#include "wine/WineChangeLog.h"
#include "wine/WineHive.h"
#include "wine/WineKeys.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::wine {

class WinePrefixFiles {
public:
    explicit WinePrefixFiles(QString prefix) : prefix_(std::move(prefix)) {}

    const QString& prefix() const { return prefix_; }
    // Reads the files; false with *error when one cannot be read.
    bool open(QString* error);

    WineHives& hives() { return hives_; }
    const WineHives& hives() const { return hives_; }
    // The file of a key ref of a file (not kVirtual), which exists.
    WineHive& hive(int index) { return *hives_[std::size_t(index)]; }
    // The file at index; null when there is none.
    WineHive* hiveOrNull(int index)
    {
        return index >= 0 && index < winekeys::kHiveCount ? hives_[std::size_t(index)].get() : nullptr;
    }
    // The user's security id, from user.reg's ";; All keys relative to" line.
    const std::string& userSid() const { return userSid_; }

    // Counts the changes of the keys in memory (a change made, a file read
    // again): what was looked up stays valid while it stays.
    std::uint64_t generation() const { return generation_; }
    void changed() { ++generation_; }

    // Reads again every file that changed on disk: at most every 2 ms unless
    // always, and at once after a change written by any registry of this
    // process. Not while a change is made: it works on what it read first.
    void refresh(bool always = false);
    // Reads the file at index again after Wine saved it; false with
    // *problem when it cannot be read.
    bool readAgain(int index, QString* problem);
    // Drops the unsaved changes: every changed file as it is on disk, with
    // what a running server was given since (and has not saved yet).
    void dropUnsaved();

    // The changes a running server was given: they stay in this view (made
    // again on a file read anew) until Wine saves that file.
    void noteServed(const std::vector<WineChange>& changes);

    // Notes that a registry of this process finished a change.
    static void noteWritten() { ++writesInProcess_; }

private:
    void forgetServed(int index);

    // Counts the changes finished by any registry of this process.
    static std::atomic<std::uint64_t> writesInProcess_;

    QString prefix_;
    WineHives hives_;
    std::string userSid_;
    std::uint64_t generation_ = 1;
    std::chrono::steady_clock::time_point lastCheck_{};
    std::uint64_t lastWrites_ = 0;
    std::vector<WineChange> served_;
};

}  // namespace orv::wine
