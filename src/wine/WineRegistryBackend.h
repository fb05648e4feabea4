#pragma once
// The registry backend over a Wine prefix's files (see WineRegistry.h for
// what it offers): the calls of the backend interface, each composed of the
// small parts that do the work, one job each:
//  - WinePrefixFiles: the files, read again when they change on disk;
//  - WineKeyResolver: keys found by path through roots, links and the
//    virtual keys (WineUninstallView: the merged uninstall key);
//  - WineKeyEditor and WineChangeLog: changes made in memory and logged;
//  - WineFileWriter: the logged change written to the files, or handed to
//    the prefix's running server (WineServerHandOff).
// WineRegistry.cpp has the calls on one key, WineRegistryBulk.cpp those on
// many items.

#include "platform/RegistryBackend.h"
#include "wine/WineChangeLog.h"
#include "wine/WineFileWriter.h"
#include "wine/WineKeyEditor.h"
#include "wine/WineKeyResolver.h"
#include "wine/WinePrefixFiles.h"
#include "wine/WineServer.h"
#include "wine/WineServerHandOff.h"

#include <QString>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orv::wine {

class WineRegistry final : public platform::RegistryBackend {
public:
    explicit WineRegistry(QString prefix);

    const QString& prefix() const { return files_.prefix(); }
    // Reads the prefix's files; false with *error when one cannot be read.
    bool open(QString* error) { return files_.open(error); }

    // ---- RegistryBackend
    LONG root(HKEY predefined, platform::KeyRef& out) override;
    LONG openPath(platform::KeyRef base, std::string_view path, platform::KeyRef& out) override;
    LONG createPath(platform::KeyRef base, std::string_view path, platform::KeyRef& out, bool& created) override;
    LONG deletePath(platform::KeyRef base, std::string_view path, bool wholeTree) override;
    LONG subKeyAt(platform::KeyRef key, DWORD index, std::string& name) override;
    LONG info(platform::KeyRef key, platform::KeyInfo& result) override;
    LONG getValue(platform::KeyRef key, std::string_view name, DWORD& type, std::string& data) override;
    LONG valueAt(platform::KeyRef key, DWORD index, std::string& name, DWORD& type, std::string& data) override;
    LONG setValue(platform::KeyRef key, std::string_view name, DWORD type, std::string_view data) override;
    LONG deleteValue(platform::KeyRef key, std::string_view name) override;
    LONG subKeysWithValues(platform::KeyRef key, std::span<const std::string_view> valueNames,
                           const platform::SubKeyValuesVisitor& visit) override;
    LONG setValues(platform::KeyRef key, std::span<const platform::ValueWrite> values, std::size_t& failed) override;
    LONG beginTransaction() override;
    LONG commitTransaction() override;
    void rollbackTransaction() override;

private:
    // Runs change as one change of the files, or as part of the open
    // transaction.
    template <typename Fn>
    LONG write(Fn&& change)
    {
        if (transaction_)
            return change();
        if (const LONG status = writer_.start(); status != ERROR_SUCCESS)
            return status;
        const LONG status = change();
        if (status != ERROR_SUCCESS) {
            writer_.abandon();
            return status;
        }
        return writer_.finish();
    }

    WineServer server_;
    WinePrefixFiles files_;
    WineKeyResolver keys_{files_};
    WineChangeLog log_;
    WineKeyEditor editor_{files_, keys_, log_};
    WineServerHandOff handOff_{server_};
    WineFileWriter writer_{files_, log_, server_, handOff_};
    std::recursive_mutex mutex_;
    std::vector<std::string_view> levels_;
    bool transaction_ = false;
};

}  // namespace orv::wine
