#pragma once
// The registry backend over a Wine prefix's files (see WineRegistry.h for
// what it offers). Its work is kept in one file per job:
//  - WineRegistry.cpp: opening the prefix and the Reg* calls on one key;
//  - WineRegistryBulk.cpp: the calls that read or write many items at once;
//  - WineKeyLookup.cpp: the files read again when they change, and keys
//    found by path through roots, links and the virtual keys;
//  - WineUninstallView: the merged uninstall key (a class of its own);
//  - WineRegistryWrite.cpp: changes in memory, their log, and writing them
//    to the files or handing them to the prefix's server.

#include "platform/RegistryBackend.h"
#include "wine/WineHive.h"
#include "wine/WineImportScript.h"
#include "wine/WineKeys.h"
#include "wine/WineServer.h"
#include "wine/WineUninstallView.h"

#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv::wine {

class WineRegistry final : public platform::RegistryBackend {
public:
    explicit WineRegistry(QString prefix);
    ~WineRegistry() override;

    const QString& prefix() const { return prefix_; }
    // Reads the prefix's files; false with *error when one cannot be read.
    bool open(QString* error);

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
    LONG subKeysWithValue(platform::KeyRef key, std::string_view valueName, std::vector<platform::SubKeyValue>& out) override;
    LONG setValues(platform::KeyRef key, std::span<const platform::ValueWrite> values, std::size_t& failed) override;
    LONG beginTransaction() override;
    LONG commitTransaction() override;
    void rollbackTransaction() override;

    // Runs after a new file is complete and before it replaces the old one.
    static void setReplaceHook(std::function<void(const QString& file)> hook);
    // Runs before a new file is written.
    static void setWriteHook(std::function<void(const QString& file)> hook);

private:
    using Entry = WineUninstallView::Entry;
    using Change = WineChange;

    WineHive& hive(platform::KeyRef key) { return *hives_[key.hive]; }
    // Whether the file may be replaced, as found when the change began.
    bool writable(int index) const { return index >= 0 && index < winekeys::kHiveCount && writable_[index]; }
    WineHive* hiveOrNull(int index)
    {
        return index >= 0 && index < winekeys::kHiveCount ? hives_[index].get() : nullptr;
    }
    // A value's data as the calls give it: text values in UTF-8.
    static std::string apiData(const WineHive::Value& value);

    // ---- finding keys (WineKeyLookup.cpp)
    void refresh(bool always = false);
    LONG checkAlive(platform::KeyRef key);
    bool isRoot(platform::KeyRef key) const;
    platform::KeyRef mappedRoot(platform::KeyRef key);
    platform::KeyRef fixedKey(int index, std::string_view path);
    WineHive::Id plainKey(int index, std::string_view path);
    std::vector<std::string> virtualChildren(platform::KeyRef key) const;
    std::optional<platform::KeyRef> valueHolder(platform::KeyRef key, bool create = false);
    bool findValue(platform::KeyRef key, const std::string& fold, WineHive::Value* out = nullptr);
    LONG followLink(platform::KeyRef key, platform::KeyRef& out, int depth = 0);
    LONG step(platform::KeyRef key, const std::string& fold, platform::KeyRef& out, bool follow);
    LONG walk(platform::KeyRef base, const std::vector<std::string_view>& levels, platform::KeyRef& out, bool followLast);

    // ---- changing (WineRegistryWrite.cpp)
    void log(Change change);
    WineHive::Id ensurePlain(int index, std::string_view path);
    LONG create(platform::KeyRef base, const std::vector<std::string>& levels, platform::KeyRef& out, bool& created);
    LONG remove(platform::KeyRef target, bool wholeTree, bool clearOnly);
    void removeReal(platform::KeyRef key);
    void clearReal(platform::KeyRef key);
    // Runs change as one change of the files, or as part of the open
    // transaction.
    template <typename Fn>
    LONG write(Fn&& change)
    {
        if (transaction_)
            return change();
        if (const LONG status = startWrite(); status != ERROR_SUCCESS)
            return status;
        const LONG status = change();
        if (status != ERROR_SUCCESS) {
            abandonWrite();
            return status;
        }
        return finishWrite();
    }
    LONG startWrite();
    void endWrite();
    void abandonWrite();
    void replay(const Change& change);
    void forgetServed(int index);
    void refused(const QString& reason, long pid);
    void failedToWrite(const QString& reason);
    // Refuses a change of a file that cannot be replaced, saying why (once
    // per change).
    LONG refuseUnwritable(int index);
    // Hands the logged change to the running server through Wine's import.
    LONG handToServer(long pid);
    LONG finishWrite();

    // Counts the changes written by any registry of this process.
    static std::atomic<std::uint64_t> writesInProcess_;

    QString prefix_;
    WineServer server_;
    WineHives hives_;
    WineUninstallView view_{hives_};
    std::string userSid_;
    std::recursive_mutex mutex_;
    std::vector<std::string_view> levels_;

    std::uint64_t generation_ = 1;
    std::unordered_map<std::string, platform::KeyRef> paths_;
    std::uint64_t pathsGeneration_ = 0;
    std::string pathKey_;
    std::vector<platform::KeyRef> mappedRoots_;  // the keys HKEY_CLASSES_ROOT and HKEY_CURRENT_CONFIG stand for

    std::chrono::steady_clock::time_point lastCheck_{};
    std::uint64_t lastWrites_ = 0;
    bool writable_[winekeys::kHiveCount] = {};
    QString unwritable_[winekeys::kHiveCount];  // why, for each file that is not
    bool unwritableShown_ = false;
    int folderLock_ = -1;
    bool writing_ = false;
    bool transaction_ = false;
    std::vector<Change> changes_;
    // Changes a running server was given, which the files do not hold yet.
    std::vector<Change> served_;
    QString lastProblem_;
};

}  // namespace orv::wine
