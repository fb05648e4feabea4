// The registry backend over two SQLite files: the machine file holds every
// predefined root but HKEY_CURRENT_USER, which lives in the user file.

#include "platform/RegistryNames.h"
#include "store/SqliteHive.h"
#include "store/SqliteRegistry.h"

#include <QDir>
#include <QStandardPaths>

#include <array>
#include <mutex>

namespace orv::store {
namespace {

// One predefined root: its handle, the name of its root key inside its file, and which file
// (kMachine or kUser) holds it.
struct RootSpec {
    HKEY handle;
    const char* name;
    int hive;
};

// These are the indexes into hives_ and the values stored in KeyRef::hive. hiveOf rejects any
// other value.
constexpr int kMachine = 0;
constexpr int kUser = 1;

// open gives each file the names of the roots whose hive matches, so six go to the machine file
// and one to the user file. root finds an entry by a linear scan over this table.
constexpr std::array<RootSpec, 7> kRoots{{
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", kMachine},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", kUser},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", kMachine},
    {HKEY_USERS, "HKEY_USERS", kMachine},
    {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA", kMachine},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG", kMachine},
    {HKEY_DYN_DATA, "HKEY_DYN_DATA", kMachine},
}};

// Every call runs under one lock. levels_ is scratch space that all path calls share, so paths are
// split inside withHive, after the lock is taken.
class SqliteRegistry final : public platform::RegistryBackend {
public:
    // Opens the machine file and then the user file. If either fails, it returns false with *error
    // as set by SqliteHive::open, and any file already opened stays in hives_ until the registry
    // is destroyed.
    bool open(const QString& folder, QString* error, bool building = false)
    {
        const QString files[2] = {QDir(folder).filePath(QString::fromLatin1(kMachineStoreFile)),
                                  QDir(folder).filePath(QString::fromLatin1(kUserStoreFile))};
        for (int hive = 0; hive < 2; ++hive) {
            std::vector<std::string> roots;
            for (const RootSpec& root : kRoots) {
                if (root.hive == hive)
                    roots.emplace_back(root.name);
            }
            // Both files get the same building flag.
            hives_[hive] = SqliteHive::open(files[hive], roots, error, building);
            if (!hives_[hive])
                return false;
        }
        return true;
    }

    // The KeyRef pairs the file index with the id of the root's key in that file. A handle not in
    // kRoots gives ERROR_INVALID_HANDLE.
    LONG root(HKEY predefined, platform::KeyRef& out) override
    {
        for (const RootSpec& root : kRoots) {
            if (root.handle == predefined) {
                out = platform::KeyRef{root.hive, hives_[root.hive]->rootId(root.name)};
                return ERROR_SUCCESS;
            }
        }
        return ERROR_INVALID_HANDLE;
    }

    // A path with an empty level names no key: opening or deleting it finds
    // nothing, creating it is refused.
    LONG openPath(platform::KeyRef base, std::string_view path, platform::KeyRef& out) override
    {
        return withHive(base, [&](SqliteHive& hive) {
            out.hive = base.hive;
            // splitKeyPath fills the shared levels_. out.hive is set before the lookup, whatever
            // the lookup's result.
            return platform::splitKeyPath(path, levels_) ? hive.openPath(base.id, levels_, out.id) : ERROR_FILE_NOT_FOUND;
        });
    }

    LONG createPath(platform::KeyRef base, std::string_view path, platform::KeyRef& out, bool& created) override
    {
        return withHive(base, [&](SqliteHive& hive) {
            out.hive = base.hive;
            // A path that splitKeyPath rejects is refused here with ERROR_INVALID_PARAMETER,
            // whereas openPath and deletePath report such a path as not found.
            return platform::splitKeyPath(path, levels_) ? hive.createPath(base.id, levels_, out.id, created)
                                               : ERROR_INVALID_PARAMETER;
        });
    }

    LONG deletePath(platform::KeyRef base, std::string_view path, bool wholeTree) override
    {
        return withHive(base, [&](SqliteHive& hive) {
            return platform::splitKeyPath(path, levels_) ? hive.deletePath(base.id, levels_, wholeTree) : ERROR_FILE_NOT_FOUND;
        });
    }

    LONG subKeyAt(platform::KeyRef key, DWORD index, std::string& name) override
    {
        return withHive(key, [&](SqliteHive& hive) { return hive.subKeyAt(key.id, index, name); });
    }

    LONG info(platform::KeyRef key, platform::KeyInfo& result) override
    {
        return withHive(key, [&](SqliteHive& hive) { return hive.info(key.id, result); });
    }

    LONG getValue(platform::KeyRef key, std::string_view name, DWORD& type, std::string& data) override
    {
        return withHive(key, [&](SqliteHive& hive) { return hive.getValue(key.id, name, type, data); });
    }

    LONG valueAt(platform::KeyRef key, DWORD index, std::string& name, DWORD& type, std::string& data) override
    {
        return withHive(key, [&](SqliteHive& hive) { return hive.valueAt(key.id, index, name, type, data); });
    }

    LONG setValue(platform::KeyRef key, std::string_view name, DWORD type, std::string_view data) override
    {
        return withHive(key, [&](SqliteHive& hive) { return hive.setValue(key.id, name, type, data); });
    }

    LONG deleteValue(platform::KeyRef key, std::string_view name) override
    {
        return withHive(key, [&](SqliteHive& hive) { return hive.deleteValue(key.id, name); });
    }

    LONG subKeysWithValues(platform::KeyRef key, std::span<const std::string_view> valueNames,
                           const platform::SubKeyValuesVisitor& visit) override
    {
        return withHive(key, [&](SqliteHive& hive) { return hive.subKeysWithValues(key.id, valueNames, visit); });
    }

    LONG setValues(platform::KeyRef key, std::span<const platform::ValueWrite> values, std::size_t& failed) override
    {
        return withHive(key, [&](SqliteHive& hive) { return hive.setValues(key.id, values, failed); });
    }

    LONG walkTree(platform::KeyRef key, const platform::TreeVisitor& visit, std::string* failedPath) override
    {
        return withHive(key, [&](SqliteHive& hive) { return hive.walkTree(key.id, visit, failedPath); });
    }

    // Begins on both files, machine first. If the user file cannot begin, the machine file is
    // rolled back, so neither is left inside a transaction.
    LONG beginTransaction() override
    {
        std::lock_guard lock(mutex_);
        if (const LONG status = hives_[kMachine]->begin(); status != ERROR_SUCCESS)
            return status;
        if (const LONG status = hives_[kUser]->begin(); status != ERROR_SUCCESS) {
            hives_[kMachine]->rollback();
            return status;
        }
        return ERROR_SUCCESS;
    }

    LONG commitTransaction() override
    {
        std::lock_guard lock(mutex_);
        // The machine file commits first; a failure there undoes both.
        if (const LONG status = hives_[kMachine]->commit(); status != ERROR_SUCCESS) {
            hives_[kUser]->rollback();
            return status;
        }
        // This runs only after the machine commit has succeeded. A failure here is returned while
        // the machine file's changes stay committed.
        return hives_[kUser]->commit();
    }

    // Both files are rolled back unconditionally, whatever state each is in.
    void rollbackTransaction() override
    {
        std::lock_guard lock(mutex_);
        hives_[kMachine]->rollback();
        hives_[kUser]->rollback();
    }

private:
    // Runs call on the file that holds key, under the registry's lock.
    template <typename Call>
    LONG withHive(platform::KeyRef key, Call&& call)
    {
        // The lock is recursive, so a visitor called from inside walkTree or subKeysWithValues can
        // call back into the registry on the same thread without deadlocking.
        std::lock_guard lock(mutex_);
        SqliteHive* hive = hiveOf(key);
        return hive ? call(*hive) : ERROR_INVALID_HANDLE;
    }

    SqliteHive* hiveOf(platform::KeyRef key) const
    {
        // Any hive index other than 0 or 1 gives null, which withHive turns into
        // ERROR_INVALID_HANDLE.
        return key.hive == kMachine || key.hive == kUser ? hives_[key.hive].get() : nullptr;
    }

    // hives_ is indexed by kMachine and kUser. Both entries are set once open has succeeded.
    std::unique_ptr<SqliteHive> hives_[2];
    std::vector<std::string_view> levels_;
    std::recursive_mutex mutex_;
};

}  // namespace

std::shared_ptr<platform::RegistryBackend> openSqliteRegistry(const QString& folder, QString* error)
{
    // ignored lets a caller pass a null error while SqliteHive::open still has somewhere to write
    // its message.
    QString ignored;
    auto registry = std::make_shared<SqliteRegistry>();
    if (!registry->open(folder, error ? error : &ignored))
        return nullptr;
    return registry;
}

std::shared_ptr<platform::RegistryBackend> openNewSqliteRegistry(const QString& folder, QString* error)
{
    QString ignored;
    auto registry = std::make_shared<SqliteRegistry>();
    // Same as openSqliteRegistry, but both files are opened in building mode.
    if (!registry->open(folder, error ? error : &ignored, true))
        return nullptr;
    return registry;
}

// The environment variable wins when it is set and non-empty. Otherwise the folder sits under the
// user's writable generic data location.
QString defaultRegistryFolder()
{
    const QString configured = qEnvironmentVariable("ORVINTALE_REGISTRY");
    if (!configured.isEmpty())
        return configured;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("orvintale-uninstaller/registry"));
}

}  // namespace orv::store
