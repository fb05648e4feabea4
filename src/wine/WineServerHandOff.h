#pragma once
// Handing a logged change to the Wine server that runs for the prefix: the
// server keeps the registry in memory and would write its own copy over the
// files, so the change goes through Wine's own "reg import" instead (see
// WineImportScript.h for what that import cannot make exactly).

#include "wine/WineChangeLog.h"

#include <vector>

namespace orv::wine {

class WineServer;

class WineServerHandOff {
public:
    explicit WineServerHandOff(const WineServer& server) : server_(server) {}

    // Gives the changes to the server running as pid. When Wine cannot make
    // them exactly, or fails, says so (naming the server and how to stop it)
    // and returns false: nothing was changed.
    bool handOver(const std::vector<WineChange>& changes, long pid) const;
    // The changes were written to the files while a server (pid) started,
    // which may have read the old files and would write them back: it is
    // given the changes as well. Says so when it cannot be.
    void alsoGive(const std::vector<WineChange>& changes, long pid) const;

private:
    const WineServer& server_;
};

}  // namespace orv::wine
