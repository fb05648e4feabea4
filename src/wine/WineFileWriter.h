#pragma once
// Writing a logged change of a Wine prefix's registry to its files: under
// an flock on the prefix folder that other processes of this program
// respect, each changed file is written anew beside the old one; only then
// is a server kept from starting (one that starts waits for its lock, and
// gives up after a few seconds) while the new files are renamed over the
// old. A file Wine saved meanwhile is read again and the change made again
// on it; while a server runs, the change is handed to it instead.

#include "platform/RegistryTypes.h"

#include <QString>

#include <functional>

namespace orv::wine {

class WineChangeLog;
class WinePrefixFiles;
class WineServer;
class WineServerHandOff;

class WineFileWriter {
public:
    WineFileWriter(WinePrefixFiles& files, WineChangeLog& log, const WineServer& server,
                   const WineServerHandOff& handOff)
        : files_(files), log_(log), server_(server), handOff_(handOff)
    {
    }
    ~WineFileWriter();
    WineFileWriter(const WineFileWriter&) = delete;
    WineFileWriter& operator=(const WineFileWriter&) = delete;

    // Whether a change is being made (between start() and its end).
    bool writing() const { return writing_; }
    // Takes the prefix for this process's change, reads what changed on
    // disk and starts the log.
    LONG start();
    // Writes the change logged since start(), or hands it to the running
    // server; on failure says why and drops it.
    LONG finish();
    // Drops the change.
    void abandon();

    // Runs after a new file is complete and before it replaces the old one.
    static void setReplaceHook(std::function<void(const QString& file)> hook);
    // Runs before a new file is written.
    static void setWriteHook(std::function<void(const QString& file)> hook);

private:
    void end();
    LONG handOver(long pid);
    LONG failed(const QString& reason);

    WinePrefixFiles& files_;
    WineChangeLog& log_;
    const WineServer& server_;
    const WineServerHandOff& handOff_;
    int folderLock_ = -1;
    bool writing_ = false;
};

}  // namespace orv::wine
