// The registry backend over a Wine prefix's registry files.

#include "WineRegistry.h"

#include "MessageBox.h"
#include "RegistryNames.h"
#include "WineHive.h"
#include "WineServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace orv::platform {
namespace {

constexpr int kMachine = 0;
constexpr int kUser = 1;
constexpr int kDefaultUser = 2;
// kVirtual marks keys made up here rather than read from a file; kHiveCount stops before it, so
// every array sized by kHiveCount covers only the three files.
constexpr int kVirtual = 3;
constexpr int kHiveCount = 3;

// Keys that stand for no single key of a file.
constexpr std::int64_t kUsersKey = 1;      // HKEY_USERS: ".Default" and the user's SID
constexpr std::int64_t kUninstallKey = 2;  // the merged uninstall key
constexpr std::int64_t kEmptyRoot = 3;     // a root that Wine keeps no file for

// followLink gives up with ERROR_FILE_NOT_FOUND once links nest this deep, so a chain of links
// that leads back to itself still ends.
constexpr int kLinkDepth = 16;

// The path of the uninstall key, upper-cased.
const char* const kUninstallLevels[] = {"SOFTWARE", "MICROSOFT", "WINDOWS", "CURRENTVERSION", "UNINSTALL"};

// The 64-bit and 32-bit uninstall paths, looked up below the machine root and, for the first, also
// below the user's root.
constexpr const char* kUninstallPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const char* kUninstall32Path = "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The files are looked at again at most this often while reads go on; a
// change by this process is seen at once.
constexpr auto kRecheck = std::chrono::milliseconds(2);

// Counts the changes written by any registry of this process.
std::atomic<std::uint64_t> writesInProcess{0};

// A function-local static, so the hook exists on first use; finishWrite calls it with a file's
// path just before saving that file.
std::function<void(const QString&)>& replaceHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// Compares a stored name with an already upper-cased fold without building a folded copy: ASCII
// bytes are upper-cased one by one, and the first byte of 0x80 or above hands the whole comparison
// to foldName. "Path" against "PATH" matches; "Pat" against "PATH" fails on length.
bool sameFoldedName(const std::string& name, const std::string& fold)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80)
            return foldName(name) == fold;
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
        if (i >= fold.size() || upper != fold[i])
            return false;
    }
    return name.size() == fold.size();
}

// A new value goes where Wine keeps it: before the first name that sorts
// after it, so that a file in Wine's order stays in it.
void insertInWineOrder(std::vector<WineHive::Value>& values, const WineHive::Value& value)
{
    // If the stored keys sort as A, C and the new one as B, it lands between them; a key equal to
    // an existing one lands after it, since only a strictly greater key stops the search.
    const std::string key = winereg::orderKey(value.name);
    const auto at = std::find_if(values.begin(), values.end(),
                                 [&](const WineHive::Value& v) { return winereg::orderKey(v.name) > key; });
    values.insert(at, value);
}

std::string apiData(const WineHive::Value& value)
{
    // Text types are kept in the file as raw UTF-16 and handed to callers as UTF-8; every other
    // type passes through byte for byte, so the sizes in info() are measured after this
    // conversion.
    return winereg::isTextType(value.type) ? winereg::rawUtf16ToUtf8(value.raw) : value.raw;
}

// A registry editor file (version 5, UTF-16LE with a byte-order mark, CR LF)
// that makes the logged changes.
class RegScript {
public:
    void key(const std::string& path, bool remove = false)
    {
        text_ += remove ? "[-" : "[";
        text_ += path;
        text_ += "]\r\n";
    }
    void value(const WineHive::Value& value)
    {
        name(value.name);
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "=hex(%x):", unsigned(value.type));
        text_ += buffer;
        for (std::size_t i = 0; i < value.raw.size(); ++i) {
            std::snprintf(buffer, sizeof buffer, "%02x", unsigned(static_cast<unsigned char>(value.raw[i])));
            text_ += buffer;
            if (i + 1 < value.raw.size())
                text_ += (i % 24 == 23) ? ",\\\r\n  " : ",";
        }
        text_ += "\r\n";
    }
    void removeValue(const std::string& valueName)
    {
        name(valueName);
        text_ += "=-\r\n";
    }
    void end() { text_ += "\r\n"; }

    QByteArray bytes() const
    {
        const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n") + QString::fromUtf8(text_);
        // The text goes out as its UTF-16 code units, two bytes each, after the FF FE byte-order
        // mark.
        QByteArray out("\xFF\xFE", 2);
        out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return out;
    }

private:
    void name(const std::string& valueName)
    {
        if (valueName.empty()) {
            text_ += '@';
            return;
        }
        text_ += '"';
        for (char c : valueName) {
            if (c == '\\' || c == '"')
                text_ += '\\';
            text_ += c;
        }
        text_ += '"';
    }
    std::string text_;
};

class WineRegistry;
WineRegistry* asWine(const RegistryBackend* backend);

class WineRegistry final : public RegistryBackend {
public:
    // server_ is built from prefix_, which works only because prefix_ is declared first among the
    // members and so is initialized first.
    explicit WineRegistry(QString prefix) : prefix_(std::move(prefix)), server_(prefix_) {}
    ~WineRegistry() override
    {
        // Closing the folder descriptor also drops any flock still held on it.
        if (folderLock_ >= 0)
            ::close(folderLock_);
    }

    const QString& prefix() const { return prefix_; }

    bool open(QString* error)
    {
        const QDir dir(prefix_);
        const char* files[kHiveCount] = {kWineMachineFile, kWineUserFile, kWineDefaultUserFile};
        for (int hive = 0; hive < kHiveCount; ++hive) {
            const QString path = dir.filePath(QString::fromLatin1(files[hive]));
            if (hive == kDefaultUser && !QFileInfo::exists(path))
                continue;  // an older prefix without the default user's file
            // The machine or user file failing to load makes open fail with the error from
            // WineHive::load; only the default user's file may be absent.
            hives_[hive] = WineHive::load(path, error);
            if (!hives_[hive])
                return false;
        }
        const std::string& user = hives_[kUser]->relativeTo();
        // The user's SID is the last backslash-separated part of the user file's relativeTo text,
        // or all of it when there is no backslash; HKEY_USERS lists it beside .Default.
        userSid_ = user.substr(user.rfind('\\') == std::string::npos ? 0 : user.rfind('\\') + 1);
        if (userSid_.empty())
            userSid_ = "S-1-5-21-0-0-0-1000";
        return true;
    }

    // ---- RegistryBackend

    LONG root(HKEY predefined, KeyRef& out) override
    {
        std::lock_guard lock(mutex_);
        // Of all reads, only root looks for files changed on disk; the other calls work on what
        // was read at the last root call or change.
        refresh();
        switch (predefined) {
        case HKEY_LOCAL_MACHINE: out = {kMachine, WineHive::kRoot}; return ERROR_SUCCESS;
        case HKEY_CURRENT_USER: out = {kUser, WineHive::kRoot}; return ERROR_SUCCESS;
        case HKEY_USERS: out = {kVirtual, kUsersKey}; return ERROR_SUCCESS;
        // The key found is recorded as a mapped root, so deletePath refuses to delete it; a
        // missing path gives the empty root.
        case HKEY_CLASSES_ROOT: out = mappedRoot(fixedKey(kMachine, "Software\\Classes")); return ERROR_SUCCESS;
        case HKEY_CURRENT_CONFIG:
            out = mappedRoot(fixedKey(kMachine, "System\\CurrentControlSet\\Hardware Profiles\\Current"));
            return ERROR_SUCCESS;
        case HKEY_PERFORMANCE_DATA:
        // These roots hold nothing: checkAlive accepts the id, and they have no children and no
        // values.
        case HKEY_DYN_DATA: out = {kVirtual, kEmptyRoot}; return ERROR_SUCCESS;
        default: return ERROR_INVALID_HANDLE;
        }
    }

    LONG openPath(KeyRef base, std::string_view path, KeyRef& out) override
    {
        std::lock_guard lock(mutex_);
        if (const LONG status = checkAlive(base); status != ERROR_SUCCESS)
            return status;
        // Paths opened again (a list reads each entry's values one by one)
        // are found by their upper-cased text until anything changes.
        if (pathsGeneration_ != generation_) {
            // Any logged change or reload bumps generation_, and the first lookup after that
            // empties the cache, so no outdated KeyRef is returned.
            paths_.clear();
            pathsGeneration_ = generation_;
        }
        // The cache key is one byte of hive index, the raw bytes of the base id and the
        // upper-cased path, so the same text under different bases never shares an entry while
        // case differences do.
        pathKey_.assign(1, static_cast<char>(base.hive));
        pathKey_.append(reinterpret_cast<const char*>(&base.id), sizeof base.id);
        appendFolded(pathKey_, path);
        if (const auto it = paths_.find(pathKey_); it != paths_.end()) {
            out = it->second;
            return ERROR_SUCCESS;
        }
        if (!splitKeyPath(path, levels_))
            return ERROR_FILE_NOT_FOUND;
        const LONG status = walk(base, levels_, out, true);
        // Only found keys are cached, and the map stops growing at 100000 entries until the next
        // generation clears it.
        if (status == ERROR_SUCCESS && paths_.size() < 100000)
            paths_.emplace(pathKey_, out);
        return status;
    }

    LONG createPath(KeyRef base, std::string_view path, KeyRef& out, bool& created) override
    {
        std::lock_guard lock(mutex_);
        created = false;
        if (!splitKeyPath(path, levels_))
            return ERROR_INVALID_PARAMETER;
        for (std::string_view level : levels_) {
            // Every level's length is checked before anything is looked up, so an overlong name
            // fails with ERROR_INVALID_PARAMETER even where the key exists.
            if (registryNameLength(level) > REG_MAX_KEY_NAME)
                return ERROR_INVALID_PARAMETER;
        }
        if (const LONG status = checkAlive(base); status != ERROR_SUCCESS)
            return status;
        // A key that already exists is opened without starting a change, so created stays false
        // and no file is locked or rewritten.
        if (walk(base, levels_, out, true) == ERROR_SUCCESS)
            return ERROR_SUCCESS;
        // The levels are copied into owned strings because levels_ is a shared member buffer that
        // any nested path call refills.
        const std::vector<std::string> levels(levels_.begin(), levels_.end());
        return write([&] {
            // Checked again because startWrite reads changed files anew, which may have removed
            // base since the first check.
            if (const LONG status = checkAlive(base); status != ERROR_SUCCESS)
                return status;
            return create(base, levels, out, created);
        });
    }

    LONG deletePath(KeyRef base, std::string_view path, bool wholeTree) override
    {
        std::lock_guard lock(mutex_);
        if (!splitKeyPath(path, levels_))
            return ERROR_FILE_NOT_FOUND;
        if (const LONG status = checkAlive(base); status != ERROR_SUCCESS)
            return status;
        KeyRef target;
        // The last level is not followed, so deleting a link key deletes the link itself and not
        // its target.
        if (const LONG status = walk(base, levels_, target, false); status != ERROR_SUCCESS)
            return status;
        // Deleting the whole tree of the key itself (an empty path) clears it instead of removing
        // it, which is the one deletion a root allows.
        const bool clearOnly = wholeTree && levels_.empty();
        if (!clearOnly && isRoot(target))
            return ERROR_ACCESS_DENIED;
        return write([&] {
            if (const LONG status = checkAlive(target); status != ERROR_SUCCESS)
                return status == ERROR_KEY_DELETED ? ERROR_FILE_NOT_FOUND : status;
            return remove(target, wholeTree, clearOnly);
        });
    }

    LONG subKeyAt(KeyRef key, DWORD index, std::string& name) override
    {
        std::lock_guard lock(mutex_);
        if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
            return status;
        // Virtual keys enumerate made-up lists: the merged uninstall entries, or HKEY_USERS'
        // .Default and SID; the empty roots yield an empty list.
        if (key.hive == kVirtual) {
            if (key.id == kUninstallKey) {
                const std::vector<Entry>& entries = uninstallEntries();
                if (index >= entries.size())
                    return ERROR_NO_MORE_ITEMS;
                name = entries[index].name;
                return ERROR_SUCCESS;
            }
            const std::vector<std::string> names = virtualChildren(key);
            if (index >= names.size())
                return ERROR_NO_MORE_ITEMS;
            name = names[index];
            return ERROR_SUCCESS;
        }
        // Real keys list their children in the file's stored order; an index past the end gives
        // ERROR_NO_MORE_ITEMS.
        const std::vector<WineHive::Id>& children = hive(key).children(key.id);
        if (index >= children.size())
            return ERROR_NO_MORE_ITEMS;
        name = hive(key).name(children[index]);
        return ERROR_SUCCESS;
    }

    LONG info(KeyRef key, KeyInfo& result) override
    {
        std::lock_guard lock(mutex_);
        if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
            return status;
        // result starts zeroed, so a key without a value holder, such as HKEY_USERS, reports no
        // values.
        result = KeyInfo{};
        auto countName = [&](const std::string& name) {
            ++result.subKeys;
            // Lengths are byte counts of the stored UTF-8 names.
            result.maxSubKeyLen = std::max<DWORD>(result.maxSubKeyLen, DWORD(name.size()));
        };
        if (key.hive == kVirtual) {
            if (key.id == kUninstallKey) {
                for (const Entry& entry : uninstallEntries())
                    countName(entry.name);
            } else {
                for (const std::string& name : virtualChildren(key))
                    countName(name);
            }
        } else {
            for (WineHive::Id child : hive(key).children(key.id))
                countName(hive(key).name(child));
        }
        // For the merged uninstall view the values counted are those of the 64-bit uninstall key.
        const std::optional<KeyRef> holder = valueHolder(key);
        if (holder) {
            for (const WineHive::Value& value : hive(*holder).values(holder->id)) {
                ++result.values;
                result.maxValueNameLen = std::max<DWORD>(result.maxValueNameLen, DWORD(value.name.size()));
                result.maxValueLen = std::max<DWORD>(result.maxValueLen, DWORD(apiData(value).size()));
            }
        }
        return ERROR_SUCCESS;
    }

    LONG getValue(KeyRef key, std::string_view name, DWORD& type, std::string& data) override
    {
        std::lock_guard lock(mutex_);
        if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
            return status;
        const std::optional<KeyRef> holder = valueHolder(key);
        if (!holder)
            return ERROR_FILE_NOT_FOUND;
        WineHive::Value value;
        // Value names are matched upper-cased, so lookups ignore case.
        if (!findValue(*holder, foldName(name), &value))
            return ERROR_FILE_NOT_FOUND;
        type = value.type;
        data = apiData(value);
        return ERROR_SUCCESS;
    }

    LONG valueAt(KeyRef key, DWORD index, std::string& name, DWORD& type, std::string& data) override
    {
        std::lock_guard lock(mutex_);
        if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
            return status;
        const std::optional<KeyRef> holder = valueHolder(key);
        if (!holder)
            return ERROR_NO_MORE_ITEMS;
        // Values come by index in their stored order, which insertInWineOrder keeps in Wine's
        // order.
        const std::vector<WineHive::Value>& values = hive(*holder).values(holder->id);
        if (index >= values.size())
            return ERROR_NO_MORE_ITEMS;
        name = values[index].name;
        type = values[index].type;
        data = apiData(values[index]);
        return ERROR_SUCCESS;
    }

    LONG setValue(KeyRef key, std::string_view name, DWORD type, std::string_view data) override
    {
        std::lock_guard lock(mutex_);
        // The name's length is checked before the key, so an overlong name fails even on a deleted
        // key.
        if (registryNameLength(name) > REG_MAX_VALUE_NAME)
            return ERROR_INVALID_PARAMETER;
        if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
            return status;
        // Text data is turned into the raw UTF-16 form the file keeps before the change starts, so
        // the comparison below is made in that form.
        WineHive::Value value{std::string(name), type,
                              winereg::isTextType(type) ? winereg::utf8ToRawUtf16(data) : std::string(data)};
        return write([&] {
            if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
                return status;
            // For the merged uninstall view this creates the 64-bit uninstall key when it is
            // missing.
            std::optional<KeyRef> holder = valueHolder(key, true);
            if (!holder)
                return ERROR_ACCESS_DENIED;
            if (!writable(holder->hive))
                return ERROR_ACCESS_DENIED;
            const std::string fold = foldName(name);
            // Writing a value as it already is changes nothing, and
            // rewrites no file (Wine leaves such a key untouched too).
            WineHive::Value current;
            if (findValue(*holder, fold, &current) && current.type == value.type && current.raw == value.raw)
                return ERROR_SUCCESS;
            std::vector<WineHive::Value>& values = hive(*holder).editValues(holder->id);
            auto same = std::find_if(values.begin(), values.end(),
                                     [&](const WineHive::Value& v) { return sameFoldedName(v.name, fold); });
            if (same != values.end()) {
                value.name = same->name;  // a rewritten value keeps its name and place
                same->type = value.type;
                same->raw = value.raw;
            } else {
                // A new name is inserted in Wine's sort order rather than appended.
                insertInWineOrder(values, value);
            }
            // The log gets the value under its stored name, so the import script names it as the
            // file does.
            log(Change{Change::SetValue, holder->hive, hive(*holder).keyPath(holder->id), value});
            return ERROR_SUCCESS;
        });
    }

    LONG deleteValue(KeyRef key, std::string_view name) override
    {
        std::lock_guard lock(mutex_);
        if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
            return status;
        const std::string fold = foldName(name);
        return write([&] {
            if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
                return status;
            const std::optional<KeyRef> holder = valueHolder(key);
            // A missing name ends the change with ERROR_FILE_NOT_FOUND before anything is edited,
            // so nothing is written.
            if (!holder || !findValue(*holder, fold))
                return ERROR_FILE_NOT_FOUND;
            if (!writable(holder->hive))
                return ERROR_ACCESS_DENIED;
            std::vector<WineHive::Value>& values = hive(*holder).editValues(holder->id);
            const auto same = std::find_if(values.begin(), values.end(),
                                           [&](const WineHive::Value& v) { return sameFoldedName(v.name, fold); });
            // Only the stored name is logged; type REG_NONE and empty data carry nothing for a
            // deletion.
            WineHive::Value removed{same->name, REG_NONE, {}};
            values.erase(same);
            log(Change{Change::DeleteValue, holder->hive, hive(*holder).keyPath(holder->id), std::move(removed)});
            return ERROR_SUCCESS;
        });
    }

    // The subkeys with one value each, in one call: a list's names and
    // display names.
    LONG subKeysWithValue(KeyRef key, std::string_view valueName, std::vector<SubKeyValue>& out) override
    {
        std::lock_guard lock(mutex_);
        if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
            return status;
        const std::string fold = foldName(valueName);
        // Each subkey gives one item; its status, type and data are filled here only when the
        // subkey holds the value.
        auto add = [&](const std::string& name, KeyRef entry) {
            SubKeyValue item;
            item.name = name;
            WineHive::Value value;
            if (findValue(entry, fold, &value)) {
                item.status = ERROR_SUCCESS;
                item.type = value.type;
                item.data = apiData(value);
            }
            out.push_back(std::move(item));
        };
        if (key.hive == kVirtual) {
            if (key.id == kUninstallKey) {
                for (const Entry& entry : uninstallEntries())
                    add(entry.name, entry.ref);
            } else {
                for (const std::string& name : virtualChildren(key)) {
                    KeyRef entry;
                    // Children of HKEY_USERS are reached through step, which maps each name back
                    // to the default user's or the user's file root.
                    if (step(key, foldName(name), entry, true) == ERROR_SUCCESS)
                        add(name, entry);
                }
            }
            return ERROR_SUCCESS;
        }
        WineHive& h = hive(key);
        for (WineHive::Id child : h.children(key.id)) {
            KeyRef entry;
            // Each child is followed through links first; a link that cannot be resolved still
            // gives an item, with ERROR_FILE_NOT_FOUND.
            if (followLink({key.hive, child}, entry) == ERROR_SUCCESS)
                add(h.name(child), entry);
            else
                out.push_back(SubKeyValue{h.name(child), ERROR_FILE_NOT_FOUND, REG_NONE, {}});
        }
        return ERROR_SUCCESS;
    }

    // Several values of a key as one change of the file.
    LONG setValues(KeyRef key, std::span<const ValueWrite> values, std::size_t& failed) override
    {
        std::lock_guard lock(mutex_);
        // When a transaction is already open the values join it, and a failure leaves the earlier
        // values there for its owner to commit or roll back.
        const bool own = !transaction_;
        if (own) {
            if (const LONG status = beginTransaction(); status != ERROR_SUCCESS) {
                failed = 0;
                return status;
            }
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (const LONG status = setValue(key, values[i].name, values[i].type, values[i].data);
                status != ERROR_SUCCESS) {
                // failed is the index of the value that failed; with this call's own transaction
                // rolled back, none of the values stays.
                failed = i;
                if (own)
                    rollbackTransaction();
                return status;
            }
        }
        if (own) {
            if (const LONG status = commitTransaction(); status != ERROR_SUCCESS) {
                // A failed commit has already dropped the changes, since every failure path of
                // finishWrite abandons them, so failed reports 0.
                failed = 0;
                return status;
            }
        }
        return ERROR_SUCCESS;
    }

    LONG beginTransaction() override
    {
        std::lock_guard lock(mutex_);
        // Transactions do not nest: a second begin is a no-op, and the first commit or rollback
        // ends it.
        if (transaction_)
            return ERROR_SUCCESS;
        // startWrite takes the prefix folder's lock, which stays held until commit or rollback.
        if (const LONG status = startWrite(); status != ERROR_SUCCESS)
            return status;
        transaction_ = true;
        return ERROR_SUCCESS;
    }

    LONG commitTransaction() override
    {
        std::lock_guard lock(mutex_);
        if (!transaction_)
            return ERROR_SUCCESS;
        transaction_ = false;
        // All changes logged since begin are written at once.
        return finishWrite();
    }

    void rollbackTransaction() override
    {
        std::lock_guard lock(mutex_);
        if (!transaction_)
            return;
        transaction_ = false;
        // Files with unsaved changes are read again from disk.
        abandonWrite();
    }

private:
    // An uninstall view entry: fold is the upper-cased name used to sort and merge, ref the real
    // key it stands for.
    struct Entry {
        std::string name;
        std::string fold;
        KeyRef ref;
    };
    // One logged change: hive is a file index and path the key's path below that file's root, as
    // script() and replay() read them.
    struct Change {
        enum Kind { CreateKey, DeleteTree, ClearKey, SetValue, DeleteValue } kind;
        int hive;
        std::string path;
        WineHive::Value value;  // the value set, or the name of the one deleted
    };

    // No check: key.hive must be the index of a loaded file, never kVirtual.
    WineHive& hive(KeyRef key) { return *hives_[key.hive]; }
    // Whether the file may be replaced, as found when the change began.
    bool writable(int index) const { return index >= 0 && index < kHiveCount && writable_[index]; }
    // Null for kVirtual, an out-of-range index or an absent default user file.
    WineHive* hiveOrNull(int index) { return index >= 0 && index < kHiveCount ? hives_[index].get() : nullptr; }

    // ---- reading

    // Reads again every file that changed on disk. Not inside a change: a
    // change works on what it read at its start.
    void refresh(bool always = false)
    {
        // During a change the files stay as read at its start; finishWrite itself looks for files
        // saved meanwhile.
        if (writing_)
            return;
        const auto now = std::chrono::steady_clock::now();
        const std::uint64_t writes = writesInProcess.load();
        // Without always, the disk is looked at only when any registry of this process has written
        // since the last look or 2 ms have passed, so a burst of reads within 2 ms costs one
        // check.
        if (!always && writes == lastWrites_ && now - lastCheck_ < kRecheck)
            return;
        lastCheck_ = now;
        lastWrites_ = writes;
        for (int index = 0; index < kHiveCount; ++index) {
            WineHive* h = hives_[index].get();
            if (!h || !h->changedOnDisk())
                continue;
            QString problem;
            // A successful reload bumps generation_, emptying every cache; a failed one keeps the
            // old contents and drops the problem text.
            if (h->reload(&problem))
                ++generation_;
        }
    }

    LONG checkAlive(KeyRef key)
    {
        if (key.hive == kVirtual)
            return key.id >= kUsersKey && key.id <= kEmptyRoot ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
        WineHive* h = hiveOrNull(key.hive);
        if (!h)
            return ERROR_INVALID_HANDLE;
        // A key removed from its file reports ERROR_KEY_DELETED rather than a bad handle.
        return h->alive(key.id) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
    }

    bool isRoot(KeyRef key) const
    {
        // Every virtual key but the uninstall view counts as a root and cannot be deleted.
        if (key.hive == kVirtual)
            return key.id != kUninstallKey;
        return key.id == WineHive::kRoot || std::find(mappedRoots_.begin(), mappedRoots_.end(), key) != mappedRoots_.end();
    }

    KeyRef mappedRoot(KeyRef key)
    {
        // Virtual keys are not recorded, since isRoot already treats them as roots; a key is
        // recorded once however often root() maps it.
        if (key.hive != kVirtual && std::find(mappedRoots_.begin(), mappedRoots_.end(), key) == mappedRoots_.end())
            mappedRoots_.push_back(key);
        return key;
    }

    // A key of a file found by a fixed path (following links), or the empty
    // root when the file lacks it.
    KeyRef fixedKey(int index, std::string_view path)
    {
        std::vector<std::string_view> levels;
        splitKeyPath(path, levels);
        KeyRef out;
        // A path that ends on a virtual key, such as the uninstall view, gives the empty root too,
        // so only real keys get recorded as mapped.
        if (walk({index, WineHive::kRoot}, levels, out, true) != ERROR_SUCCESS || out.hive == kVirtual)
            return {kVirtual, kEmptyRoot};
        return out;
    }

    // The id of a key of a file by path, without links and without the
    // uninstall view; 0 when missing.
    WineHive::Id plainKey(int index, std::string_view path)
    {
        WineHive* h = hiveOrNull(index);
        if (!h)
            return 0;
        std::vector<std::string_view> levels;
        splitKeyPath(path, levels);
        WineHive::Id id = WineHive::kRoot;
        for (std::string_view level : levels) {
            // Levels are looked up by upper-cased name, with no link following and no entering of
            // the uninstall view.
            id = h->findChild(id, foldName(level));
            if (!id)
                return 0;
        }
        return id;
    }

    std::vector<std::string> virtualChildren(KeyRef key) const
    {
        if (key.id != kUsersKey)
            return {};
        std::vector<std::string> names;
        if (hives_[kDefaultUser])
            names.emplace_back(".Default");
        names.push_back(userSid_);
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return foldName(a) < foldName(b);
        });
        return names;
    }

    // The real key that holds the values of key (the 64-bit uninstall key
    // for the merged view; created when create is set).
    std::optional<KeyRef> valueHolder(KeyRef key, bool create = false)
    {
        // A real key holds its own values; HKEY_USERS and the empty roots hold none.
        if (key.hive != kVirtual)
            return key;
        if (key.id != kUninstallKey)
            return std::nullopt;
        if (const WineHive::Id id = plainKey(kMachine, kUninstallPath))
            return KeyRef{kMachine, id};
        if (!create)
            return std::nullopt;
        return KeyRef{kMachine, ensurePlain(kMachine, kUninstallPath)};
    }

    // The value of key named fold (upper-cased), into *out when given.
    bool findValue(KeyRef key, const std::string& fold, WineHive::Value* out = nullptr)
    {
        WineHive::Value ignored;
        return hive(key).findValue(key.id, fold, out ? *out : ignored);
    }

    // How far key lies along the path of the 64-bit uninstall key: 0 for
    // the machine root, 4 for SOFTWARE\Microsoft\Windows\CurrentVersion;
    // -1 when it is not on that path.
    int uninstallDepth(KeyRef key)
    {
        if (key.hive != kMachine)
            return -1;
        if (key.id == WineHive::kRoot)
            return 0;
        // The ids of SOFTWARE, MICROSOFT, WINDOWS and CURRENTVERSION below the machine root are
        // looked up once per generation; once a level is missing, it and every deeper entry stay
        // 0.
        if (uninstallParentGeneration_ != generation_) {
            uninstallParentGeneration_ = generation_;
            WineHive::Id id = WineHive::kRoot;
            for (std::size_t depth = 0; depth < 4; ++depth) {
                id = id ? hives_[kMachine]->findChild(id, kUninstallLevels[depth]) : 0;
                uninstallParents_[depth] = id;
            }
        }
        for (std::size_t depth = 0; depth < 4; ++depth) {
            // A zero entry never matches, so only existing keys count: the SOFTWARE\MICROSOFT key
            // gives 2 and CURRENTVERSION gives 4.
            if (uninstallParents_[depth] && uninstallParents_[depth] == key.id)
                return int(depth) + 1;
        }
        return -1;
    }

    // Follows a link key to its target; the key itself when it is none.
    LONG followLink(KeyRef key, KeyRef& out, int depth = 0)
    {
        out = key;
        // Virtual keys and keys not marked as links are returned as they are.
        if (key.hive == kVirtual || !hive(key).isLink(key.id))
            return ERROR_SUCCESS;
        if (depth >= kLinkDepth)
            return ERROR_FILE_NOT_FOUND;
        WineHive::Value target;
        // The target is read from the SymbolicLinkValue value, which must have type REG_LINK.
        if (!findValue(key, "SYMBOLICLINKVALUE", &target) || target.type != REG_LINK)
            return ERROR_FILE_NOT_FOUND;
        std::string path = foldName(winereg::rawUtf16ToUtf8(target.raw));
        while (!path.empty() && path.back() == '\0')
            path.pop_back();
        // "\REGISTRY\MACHINE\..." into the file whose keys are relative to
        // the longest matching start.
        int best = -1;
        std::size_t bestLength = 0;
        for (int index = 0; index < kHiveCount; ++index) {
            if (!hives_[index])
                continue;
            const std::string start = "\\" + foldName(hives_[index]->relativeTo());
            // A start matches only up to a backslash or the end: with starts "\A" and "\A\B", the
            // target "\A\B\C" picks "\A\B" with rest "C", while "\A\BC" picks "\A" with rest "BC".
            if (path.size() >= start.size() && path.compare(0, start.size(), start) == 0 &&
                (path.size() == start.size() || path[start.size()] == '\\') && start.size() > bestLength) {
                best = index;
                bestLength = start.size();
            }
        }
        if (best < 0)
            return ERROR_FILE_NOT_FOUND;
        const std::string rest = path.size() > bestLength ? path.substr(bestLength + 1) : std::string();
        std::vector<std::string_view> levels;
        if (!splitKeyPath(rest, levels))
            return ERROR_FILE_NOT_FOUND;
        KeyRef current{best, WineHive::kRoot};
        for (std::string_view level : levels) {
            // Each level is looked up directly and the key found is followed in turn, one depth
            // deeper; the uninstall view is never entered along a link.
            const WineHive::Id child = hive(current).findChild(current.id, level);  // already upper-cased
            if (!child)
                return ERROR_FILE_NOT_FOUND;
            if (const LONG status = followLink({current.hive, child}, current, depth + 1); status != ERROR_SUCCESS)
                return status;
        }
        out = current;
        return ERROR_SUCCESS;
    }

    // One level down from key; ERROR_FILE_NOT_FOUND when there is none.
    LONG step(KeyRef key, const std::string& fold, KeyRef& out, bool follow)
    {
        if (key.hive == kVirtual) {
            if (key.id == kUninstallKey) {
                const std::optional<KeyRef> entry = uninstallEntry(fold);
                if (!entry)
                    return ERROR_FILE_NOT_FOUND;
                out = *entry;
                return ERROR_SUCCESS;
            }
            if (key.id == kUsersKey) {
                // Below HKEY_USERS only .DEFAULT (when the default user's file was loaded) and the
                // user's SID exist, matched upper-cased.
                if (fold == ".DEFAULT" && hives_[kDefaultUser]) {
                    out = {kDefaultUser, WineHive::kRoot};
                    return ERROR_SUCCESS;
                }
                if (fold == foldName(userSid_)) {
                    out = {kUser, WineHive::kRoot};
                    return ERROR_SUCCESS;
                }
            }
            return ERROR_FILE_NOT_FOUND;
        }
        // UNINSTALL below the real CurrentVersion key leads into the merged view, not to the real
        // key.
        if (fold == kUninstallLevels[4] && uninstallDepth(key) == 4) {
            out = {kVirtual, kUninstallKey};
            return ERROR_SUCCESS;
        }
        const WineHive::Id child = hive(key).findChild(key.id, fold);
        if (!child)
            return ERROR_FILE_NOT_FOUND;
        // Without follow, a link key is returned as itself.
        if (!follow) {
            out = {key.hive, child};
            return ERROR_SUCCESS;
        }
        return followLink({key.hive, child}, out);
    }

    LONG walk(KeyRef base, const std::vector<std::string_view>& levels, KeyRef& out, bool followLast)
    {
        KeyRef current = base;
        std::vector<std::string> folds;
        folds.reserve(levels.size());
        // All levels are upper-cased once, up front, for the uninstall match and for step.
        for (std::string_view level : levels)
            folds.push_back(foldName(level));
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // The path of the uninstall key leads to its merged view, even
            // where the 64-bit keys on the way are missing.
            if (const int depth = uninstallDepth(current); depth >= 0 && levels.size() - i >= std::size_t(5 - depth)) {
                bool along = true;
                for (int k = 0; along && k < 5 - depth; ++k)
                    along = folds[i + std::size_t(k)] == kUninstallLevels[depth + k];
                if (along) {
                    current = {kVirtual, kUninstallKey};
                    // The loop adds one more, so from the machine root (depth 0) with
                    // Software\Microsoft\Windows\CurrentVersion\Uninstall\App the five levels are
                    // taken at once, i goes from 0 to 5, and APP is then found in the view.
                    i += std::size_t(4 - depth);
                    continue;
                }
            }
            const bool last = i + 1 == levels.size();
            // Only the final level may skip link following; every level before it is followed so
            // the walk can go on inside the target.
            if (const LONG status = step(current, folds[i], current, !last || followLast); status != ERROR_SUCCESS)
                return status;
        }
        out = current;
        return ERROR_SUCCESS;
    }

    // ---- the uninstall view

    // The uninstall keys merged into the view, the first winning a name
    // that several hold: 64-bit, 32-bit, the user's.
    std::vector<KeyRef> uninstallSources()
    {
        std::vector<KeyRef> sources;
        if (const WineHive::Id id = plainKey(kMachine, kUninstallPath))
            sources.push_back({kMachine, id});
        if (const WineHive::Id id = plainKey(kMachine, kUninstall32Path))
            sources.push_back({kMachine, id});
        if (const WineHive::Id id = plainKey(kUser, kUninstallPath))
            sources.push_back({kUser, id});
        return sources;
    }

    std::optional<KeyRef> uninstallEntry(const std::string& fold)
    {
        for (KeyRef source : uninstallSources()) {
            // Unlike the listing, this applies no listed() test, so an entry hidden from
            // enumeration still opens by name.
            if (const WineHive::Id id = hive(source).findChild(source.id, fold))
                return KeyRef{source.hive, id};
        }
        return std::nullopt;
    }

    bool dwordIsOne(KeyRef key, const char* name)
    {
        WineHive::Value value;
        // Only a REG_DWORD whose four bytes are 01 00 00 00 counts; a missing value or any other
        // type or data gives false.
        return hive(key).hasValue(key.id, name) && findValue(key, name, &value) && value.type == REG_DWORD &&
               value.raw == std::string("\x01\0\0\0", 4);
    }

    // Whether Wine's uninstaller lists the entry: it has a display name, is
    // not a system component, and has an uninstall command (or is a
    // Windows Installer product, which is removed by its product code).
    bool listed(KeyRef key)
    {
        WineHive& h = hive(key);
        if (!h.hasValue(key.id, "DISPLAYNAME") || dwordIsOne(key, "SYSTEMCOMPONENT"))
            return false;
        return h.hasValue(key.id, "UNINSTALLSTRING") || dwordIsOne(key, "WINDOWSINSTALLER");
    }

    const std::vector<Entry>& uninstallEntries()
    {
        // Rebuilt only after generation_ changes; callers get a reference to the cached list.
        if (entriesGeneration_ == generation_)
            return entries_;
        entries_.clear();
        for (KeyRef source : uninstallSources()) {
            WineHive& h = hive(source);
            for (WineHive::Id child : h.children(source.id)) {
                const KeyRef ref{source.hive, child};
                if (listed(ref))
                    entries_.push_back(Entry{h.name(child), h.fold(child), ref});
            }
        }
        // By name, the earlier source first; a name's later copies go.
        std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.fold < b.fold; });
        // stable_sort keeps sources in order among equal names, so unique keeps the first: an APP
        // under both the 32-bit and the user's key is taken from the 32-bit one.
        entries_.erase(std::unique(entries_.begin(), entries_.end(),
                                   [](const Entry& a, const Entry& b) { return a.fold == b.fold; }),
                       entries_.end());
        entriesGeneration_ = generation_;
        return entries_;
    }

    // ---- changing

    void log(Change change)
    {
        // Every change in memory bumps generation_, so openPath's cache, the uninstall entries and
        // the uninstall path ids are rebuilt on next use.
        ++generation_;
        changes_.push_back(std::move(change));
    }

    // Creates the missing keys of a file's fixed path; returns its id.
    WineHive::Id ensurePlain(int index, std::string_view path)
    {
        WineHive& h = *hives_[index];
        std::vector<std::string_view> levels;
        splitKeyPath(path, levels);
        WineHive::Id id = WineHive::kRoot;
        for (std::string_view level : levels) {
            const WineHive::Id child = h.findChild(id, foldName(level));
            id = child ? child : h.addChild(id, level);
        }
        // One CreateKey for the whole path is logged even when every level already existed; its
        // header line in the script names the full path.
        log(Change{Change::CreateKey, index, std::string(path), {}});
        return id;
    }

    LONG create(KeyRef base, const std::vector<std::string>& levels, KeyRef& out, bool& created)
    {
        KeyRef current = base;
        for (const std::string& level : levels) {
            const std::string fold = foldName(level);
            KeyRef next;
            // Levels that exist are entered with links followed, so a new key can be created
            // inside a link's target.
            if (step(current, fold, next, true) == ERROR_SUCCESS) {
                current = next;
                continue;
            }
            if (current.hive == kVirtual) {
                if (current.id != kUninstallKey)
                    return ERROR_ACCESS_DENIED;  // no new hives below HKEY_USERS
                if (!writable(kMachine))
                    return ERROR_ACCESS_DENIED;
                // A new entry goes to the prefix's own (64-bit) view.
                current = {kMachine, plainKey(kMachine, kUninstallPath) ? plainKey(kMachine, kUninstallPath)
                                                                        : ensurePlain(kMachine, kUninstallPath)};
            }
            WineHive& h = hive(current);
            if (!writable(current.hive))
                return ERROR_ACCESS_DENIED;
            // Each new level is logged with its full path in the file, so the script creates keys
            // one level at a time in order.
            current = {current.hive, h.addChild(current.id, level)};
            // created becomes true at the first new level and stays so.
            created = true;
            log(Change{Change::CreateKey, current.hive, h.keyPath(current.id), {}});
        }
        out = current;
        return ERROR_SUCCESS;
    }

    LONG remove(KeyRef target, bool wholeTree, bool clearOnly)
    {
        if (target.hive == kVirtual) {
            if (target.id != kUninstallKey)
                return ERROR_ACCESS_DENIED;
            const std::vector<KeyRef> sources = uninstallSources();
            bool anyChild = false;
            for (KeyRef source : sources)
                anyChild = anyChild || !hive(source).children(source.id).empty();
            // Without wholeTree the view can be deleted only when no source has subkeys.
            if (!wholeTree && anyChild)
                return ERROR_ACCESS_DENIED;
            for (KeyRef source : sources) {
                // Every source must be writable before any is touched, so a refusal changes
                // nothing.
                if (!writable(source.hive))
                    return ERROR_ACCESS_DENIED;
            }
            for (KeyRef source : sources) {
                // Clearing keeps the 64-bit uninstall key itself and clears it; of the other
                // sources only the children go, so their keys remain.
                if (clearOnly && source.hive == kMachine && source.id == plainKey(kMachine, kUninstallPath)) {
                    clearReal(source);
                } else if (clearOnly) {
                    // children is copied because removing a child changes the list being walked.
                    const std::vector<WineHive::Id> children = hive(source).children(source.id);
                    for (WineHive::Id child : children)
                        removeReal({source.hive, child});
                } else {
                    removeReal(source);
                }
            }
            return ERROR_SUCCESS;
        }
        WineHive& h = hive(target);
        // Without wholeTree, only a key without subkeys can be deleted.
        if (!wholeTree && !h.children(target.id).empty())
            return ERROR_ACCESS_DENIED;
        if (!writable(target.hive))
            return ERROR_ACCESS_DENIED;
        if (clearOnly)
            clearReal(target);
        else
            removeReal(target);
        return ERROR_SUCCESS;
    }

    void removeReal(KeyRef key)
    {
        // The path is logged before the removal, while keyPath can still find the key.
        log(Change{Change::DeleteTree, key.hive, hive(key).keyPath(key.id), {}});
        hive(key).removeTree(key.id);
    }

    void clearReal(KeyRef key)
    {
        log(Change{Change::ClearKey, key.hive, hive(key).keyPath(key.id), {}});
        hive(key).clearKey(key.id);
    }

    // Runs change as one change of the files, or as part of the open
    // transaction.
    template <typename Fn>
    LONG write(Fn&& change)
    {
        // Inside a transaction the change runs at once and a failure is left to the transaction's
        // owner to roll back; the files are written on commit.
        if (transaction_)
            return change();
        if (const LONG status = startWrite(); status != ERROR_SUCCESS)
            return status;
        const LONG status = change();
        if (status != ERROR_SUCCESS) {
            // A failed change undoes whatever it did in memory by reading the changed files again.
            abandonWrite();
            return status;
        }
        return finishWrite();
    }

    // Takes the prefix for this process's change and reads what changed.
    LONG startWrite()
    {
        // The prefix folder is opened once and kept; if it cannot be opened, changes go on without
        // the lock.
        if (folderLock_ < 0)
            folderLock_ = ::open(QFile::encodeName(prefix_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Other processes of this program write one at a time.
        while (folderLock_ >= 0 && ::flock(folderLock_, LOCK_EX) != 0 && errno == EINTR) {
        }
        // The read is forced before writing_ is set, since refresh does nothing while a change is
        // open.
        refresh(true);
        for (int index = 0; index < kHiveCount; ++index)
            writable_[index] = hives_[index] && hives_[index]->writable();
        writing_ = true;
        changes_.clear();
        return ERROR_SUCCESS;
    }

    void endWrite()
    {
        // Bumping the process-wide count makes every registry of this process, this one included,
        // look for changed files on its next root call.
        ++writesInProcess;
        writing_ = false;
        changes_.clear();
        if (folderLock_ >= 0)
            ::flock(folderLock_, LOCK_UN);
    }

    // Drops the unsaved changes: every file as it is on disk.
    void abandonWrite()
    {
        for (auto& h : hives_) {
            QString problem;
            // Only files with unsaved changes are read again; generation_ is bumped anyway so
            // every cache is rebuilt.
            if (h && h->hasChanges())
                h->reload(&problem);
        }
        ++generation_;
        endWrite();
    }

    QByteArray script(const std::vector<Change>& changes) const
    {
        RegScript out;
        for (const Change& change : changes) {
            // File index 0 and 1 name HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER; any other index,
            // the default user's file, is written under HKEY_USERS\.Default.
            std::string path = change.hive == kMachine ? "HKEY_LOCAL_MACHINE"
                               : change.hive == kUser  ? "HKEY_CURRENT_USER"
                                                       : "HKEY_USERS\\.Default";
            if (!change.path.empty())
                path += "\\" + change.path;
            switch (change.kind) {
            case Change::CreateKey: out.key(path); break;
            case Change::DeleteTree: out.key(path, true); break;
            case Change::ClearKey:
                // A cleared key is deleted and written again empty, a blank line apart.
                out.key(path, true);
                out.end();
                out.key(path);
                break;
            case Change::SetValue:
                out.key(path);
                out.value(change.value);
                break;
            case Change::DeleteValue:
                out.key(path);
                out.removeValue(change.value.name);
                break;
            }
            out.end();
        }
        return out.bytes();
    }

    // Makes a logged change again on a file read anew.
    void replay(const Change& change)
    {
        WineHive& h = *hives_[change.hive];
        // replay goes by plain paths, without links or the uninstall view, since logged paths are
        // real paths within one file.
        const WineHive::Id existing = plainKey(change.hive, change.path);
        switch (change.kind) {
        // ensurePlainQuiet is used because replay runs while finishWrite walks changes_, and log()
        // would append to it.
        case Change::CreateKey: ensurePlainQuiet(change.hive, change.path); break;
        case Change::DeleteTree:
            // The file's root is never removed by replay.
            if (existing && existing != WineHive::kRoot)
                h.removeTree(existing);
            break;
        case Change::ClearKey:
            if (existing)
                h.clearKey(existing);
            break;
        case Change::SetValue: {
            const WineHive::Id id = ensurePlainQuiet(change.hive, change.path);
            std::vector<WineHive::Value>& values = h.editValues(id);
            const std::string fold = foldName(change.value.name);
            auto same = std::find_if(values.begin(), values.end(),
                                     [&](const WineHive::Value& v) { return sameFoldedName(v.name, fold); });
            // An existing value keeps its stored name; otherwise the value is inserted in Wine's
            // order.
            if (same != values.end()) {
                same->type = change.value.type;
                same->raw = change.value.raw;
            } else {
                insertInWineOrder(values, change.value);
            }
            break;
        }
        case Change::DeleteValue:
            if (existing) {
                std::vector<WineHive::Value>& values = h.editValues(existing);
                const std::string fold = foldName(change.value.name);
                // Every value matching the name is removed; a key that no longer exists is
                // skipped.
                values.erase(std::remove_if(values.begin(), values.end(),
                                            [&](const WineHive::Value& v) { return sameFoldedName(v.name, fold); }),
                             values.end());
            }
            break;
        }
    }

    // Same walk as ensurePlain, but it logs nothing and leaves generation_ as it is.
    WineHive::Id ensurePlainQuiet(int index, std::string_view path)
    {
        WineHive& h = *hives_[index];
        std::vector<std::string_view> levels;
        splitKeyPath(path, levels);
        WineHive::Id id = WineHive::kRoot;
        for (std::string_view level : levels) {
            const WineHive::Id child = h.findChild(id, foldName(level));
            id = child ? child : h.addChild(id, level);
        }
        return id;
    }

    void refused(const QString& reason, long pid)
    {
        const QString folder = QDir::toNativeSeparators(prefix_);
        // %2 is filled only when a pid is known, as " (process N)".
        lastProblem_ = QStringLiteral(
                           "The registry of the Wine prefix \"%1\" was not changed.\n\n"
                           "A Wine server%2 is running for this prefix and keeps its registry in memory, so a "
                           "change written to its files now would be overwritten; and Wine could not make the "
                           "change itself: %3.\n\n"
                           "Close the Windows programs of this prefix, or stop its server with\n"
                           "    WINEPREFIX=\"%1\" wineserver -k\n"
                           "and try again.")
                           .arg(folder, pid > 0 ? QStringLiteral(" (process %1)").arg(pid) : QString(), reason);
        MsgBox(lastProblem_, MsgButtons::Ok, MsgIcon::Exclamation);
    }

    void failedToWrite(const QString& reason)
    {
        // The text is kept in lastProblem_ as well as shown.
        lastProblem_ = QStringLiteral("The registry of the Wine prefix \"%1\" was not changed: %2")
                           .arg(QDir::toNativeSeparators(prefix_), reason);
        MsgBox(lastProblem_, MsgButtons::Ok, MsgIcon::Exclamation);
    }

    // Writes the change made since startWrite().
    LONG finishWrite()
    {
        // A change that logged nothing, such as writing a value as it already was, just drops the
        // lock.
        if (changes_.empty()) {
            endWrite();
            return ERROR_SUCCESS;
        }
        // block holds off a server start while the files are replaced; its state decides between
        // writing through Wine and writing the files.
        WineServer::StartBlock block = server_.blockStart();
        if (block.serverRunning()) {
            // The server owns the registry now: Wine makes the change.
            QString reason;
            // On refusal every change in memory is dropped and the caller gets
            // ERROR_ACCESS_DENIED.
            if (!server_.importThroughWine(script(changes_), &reason)) {
                refused(reason, block.runningPid());
                abandonWrite();
                return ERROR_ACCESS_DENIED;
            }
            // Wine has made the change, so the files are not written here; a later refresh picks
            // up what Wine saves.
            endWrite();
            return ERROR_SUCCESS;
        }
        bool touched[kHiveCount] = {};
        // Only files that the log touched are checked and saved.
        for (const Change& change : changes_)
            touched[change.hive] = true;
        for (int index = 0; index < kHiveCount; ++index) {
            WineHive* h = hives_[index].get();
            if (!touched[index] || !h || !h->changedOnDisk())
                continue;
            // Wine saved the file since this change began: make the change
            // again on what it saved.
            QString problem;
            if (!h->reload(&problem)) {
                failedToWrite(problem);
                abandonWrite();
                return ERROR_ACCESS_DENIED;
            }
            // Only this file's changes are made again, in their logged order.
            for (const Change& change : changes_) {
                if (change.hive == index)
                    replay(change);
            }
            ++generation_;
        }
        for (int index = 0; index < kHiveCount; ++index) {
            WineHive* h = hives_[index].get();
            if (!touched[index] || !h || !h->hasChanges())
                continue;
            // The hook, when set, hears of each file just before it is replaced.
            if (const auto& hook = replaceHook())
                hook(h->path());
            QString problem;
            if (!h->save(&problem)) {
                failedToWrite(problem);
                abandonWrite();
                return ERROR_ACCESS_DENIED;
            }
        }
        // holdsLock is read before release.
        const bool blocked = block.holdsLock();
        block.release();
        if (!blocked) {
            // Nothing kept a server from starting meanwhile; one that did
            // may have read the files before they were replaced, and would
            // write its copy back: it is given the change as well.
            if (const long pid = server_.runningPid()) {
                QString reason;
                if (!server_.importThroughWine(script(changes_), &reason)) {
                    lastProblem_ = QStringLiteral("A Wine server (process %1) started for the prefix \"%2\" while "
                                                  "its registry was written and may undo the change: %3")
                                       .arg(pid)
                                       .arg(QDir::toNativeSeparators(prefix_), reason);
                    MsgBox(lastProblem_, MsgButtons::Ok, MsgIcon::Exclamation);
                }
            }
        }
        endWrite();
        return ERROR_SUCCESS;
    }

    QString prefix_;
    WineServer server_;
    std::unique_ptr<WineHive> hives_[kHiveCount];
    std::string userSid_;
    std::recursive_mutex mutex_;
    // Shared buffer for split levels; its views point into the caller's path and each path call
    // refills it.
    std::vector<std::string_view> levels_;

    // Starts at 1 while every cached generation starts at 0, so each cache is built on first use.
    std::uint64_t generation_ = 1;
    std::unordered_map<std::string, KeyRef> paths_;
    std::uint64_t pathsGeneration_ = 0;
    std::string pathKey_;
    std::vector<Entry> entries_;
    std::uint64_t entriesGeneration_ = 0;
    // Ids of the four keys above the uninstall key; 0 where missing.
    std::array<WineHive::Id, 4> uninstallParents_{};
    std::uint64_t uninstallParentGeneration_ = 0;
    std::vector<KeyRef> mappedRoots_;  // the keys HKEY_CLASSES_ROOT and HKEY_CURRENT_CONFIG stand for

    // Starts at the clock's epoch, so the first refresh looks at the disk.
    std::chrono::steady_clock::time_point lastCheck_{};
    std::uint64_t lastWrites_ = 0;
    bool writable_[kHiveCount] = {};
    // -1 until the first change opens the prefix folder.
    int folderLock_ = -1;
    // Set from startWrite to endWrite; refresh does nothing meanwhile.
    bool writing_ = false;
    bool transaction_ = false;
    // Changes logged since startWrite, in order; the script and the replays are built from them.
    std::vector<Change> changes_;
    QString lastProblem_;
};

WineRegistry* asWine(const RegistryBackend* backend)
{
    // dynamic_cast gives null for any other backend; the const is cast away for the non-const
    // return.
    return const_cast<WineRegistry*>(dynamic_cast<const WineRegistry*>(backend));
}

}  // namespace

std::shared_ptr<RegistryBackend> openWineRegistry(const QString& prefix, QString* error)
{
    QString ignored;
    // The prefix is made absolute once, so the files and the folder lock refer to the same folder
    // whatever the working directory later is.
    const QString folder = QFileInfo(prefix).absoluteFilePath();
    auto registry = std::make_shared<WineRegistry>(folder);
    // Without an error pointer the message goes to a local string and is dropped; a failed open
    // returns null.
    if (!registry->open(error ? error : &ignored))
        return nullptr;
    return registry;
}

QString winePrefixOf(const RegistryBackend* backend)
{
    const WineRegistry* wine = asWine(backend);
    // An empty string for a backend that is not a Wine registry.
    return wine ? wine->prefix() : QString();
}

// The hook is process-wide: it replaces any earlier one and applies to every Wine registry.
void setWineReplaceHook(std::function<void(const QString& file)> hook) { replaceHook() = std::move(hook); }

}  // namespace orv::platform
