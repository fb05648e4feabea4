// The registry backend over two SQLite files: the machine file holds every
// predefined root but HKEY_CURRENT_USER, which lives in the user file.

#include "RegistryNames.h"
#include "RegistryStore.h"
#include "SqliteHive.h"

#include <QDir>

#include <array>
#include <mutex>

namespace orv::platform {
namespace {

// One predefined root: its handle, the root name its file knows it by, and which of the two files
// holds it, as an index into hives_.
struct RootSpec {
    HKEY handle;
    const char* name;
    int hive;
};

// These two indices are the only values hiveOf accepts in KeyRef::hive; any other value is
// rejected as an invalid handle.
constexpr int kMachine = 0;
constexpr int kUser = 1;

// Six of the seven roots live in the machine file. open hands each file only its own root names,
// and root finds a handle here by a linear search.
constexpr std::array<RootSpec, 7> kRoots{{
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", kMachine},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", kUser},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", kMachine},
    {HKEY_USERS, "HKEY_USERS", kMachine},
    {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA", kMachine},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG", kMachine},
    {HKEY_DYN_DATA, "HKEY_DYN_DATA", kMachine},
}};

class SqliteRegistry final : public RegistryBackend {
public:
    // Opens the machine file first, then the user file; for example, the user file is given just
    // {"HKEY_CURRENT_USER"}. On the first failure it returns false with *error filled in by
    // SqliteHive::open, and any hive already opened stays in hives_.
    bool open(const QString& folder, QString* error)
    {
        const QString files[2] = {QDir(folder).filePath(QString::fromLatin1(kMachineStoreFile)),
                                  QDir(folder).filePath(QString::fromLatin1(kUserStoreFile))};
        for (int hive = 0; hive < 2; ++hive) {
            std::vector<std::string> roots;
            for (const RootSpec& root : kRoots) {
                if (root.hive == hive)
                    roots.emplace_back(root.name);
            }
            // error is never null here, because openSqliteRegistry substitutes a local string when
            // the caller passes none.
            hives_[hive] = SqliteHive::open(files[hive], roots, error);
            if (!hives_[hive])
                return false;
        }
        return true;
    }

    // Unlike every other call, this one takes no lock; it reads only the constant table and the
    // const rootId.
    LONG root(HKEY predefined, KeyRef& out) override
    {
        for (const RootSpec& root : kRoots) {
            if (root.handle == predefined) {
                out = KeyRef{root.hive, hives_[root.hive]->rootId(root.name)};
                return ERROR_SUCCESS;
            }
        }
        return ERROR_INVALID_HANDLE;
    }

    LONG openPath(KeyRef base, std::string_view path, KeyRef& out) override
    {
        std::lock_guard lock(mutex_);
        SqliteHive* hive = hiveOf(base);
        if (!hive)
            return ERROR_INVALID_HANDLE;
        // levels_ is one member reused by every path call, so it is filled and read only while
        // mutex_ is held. Its views point into path, which lives until the hive call returns. A
        // path splitKeyPath rejects counts as not found here, while createPath reports it as an
        // invalid parameter.
        if (!splitKeyPath(path, levels_))
            return ERROR_FILE_NOT_FOUND;
        // A key never changes files: the result stays in the base's hive. out.hive is written even
        // when the lookup then fails.
        out.hive = base.hive;
        return hive->openPath(base.id, levels_, out.id);
    }

    LONG createPath(KeyRef base, std::string_view path, KeyRef& out, bool& created) override
    {
        std::lock_guard lock(mutex_);
        SqliteHive* hive = hiveOf(base);
        if (!hive)
            return ERROR_INVALID_HANDLE;
        if (!splitKeyPath(path, levels_))
            return ERROR_INVALID_PARAMETER;
        out.hive = base.hive;
        return hive->createPath(base.id, levels_, out.id, created);
    }

    LONG deletePath(KeyRef base, std::string_view path, bool wholeTree) override
    {
        std::lock_guard lock(mutex_);
        SqliteHive* hive = hiveOf(base);
        if (!hive)
            return ERROR_INVALID_HANDLE;
        if (!splitKeyPath(path, levels_))
            return ERROR_FILE_NOT_FOUND;
        // The split path and wholeTree go to the hive unchanged; whether a key with subkeys may be
        // removed is decided there.
        return hive->deletePath(base.id, levels_, wholeTree);
    }

    LONG checkAlive(KeyRef key) override
    {
        std::lock_guard lock(mutex_);
        SqliteHive* hive = hiveOf(key);
        return hive ? hive->checkAlive(key.id) : ERROR_INVALID_HANDLE;
    }

    LONG subKeyAt(KeyRef key, DWORD index, std::string& name) override
    {
        std::lock_guard lock(mutex_);
        SqliteHive* hive = hiveOf(key);
        return hive ? hive->subKeyAt(key.id, index, name) : ERROR_INVALID_HANDLE;
    }

    LONG info(KeyRef key, KeyInfo& result) override
    {
        std::lock_guard lock(mutex_);
        SqliteHive* hive = hiveOf(key);
        return hive ? hive->info(key.id, result) : ERROR_INVALID_HANDLE;
    }

    LONG getValue(KeyRef key, std::string_view name, DWORD& type, std::string& data) override
    {
        std::lock_guard lock(mutex_);
        SqliteHive* hive = hiveOf(key);
        return hive ? hive->getValue(key.id, name, type, data) : ERROR_INVALID_HANDLE;
    }

    LONG valueAt(KeyRef key, DWORD index, std::string& name, DWORD& type, std::string& data) override
    {
        std::lock_guard lock(mutex_);
        SqliteHive* hive = hiveOf(key);
        return hive ? hive->valueAt(key.id, index, name, type, data) : ERROR_INVALID_HANDLE;
    }

    LONG setValue(KeyRef key, std::string_view name, DWORD type, std::string_view data) override
    {
        std::lock_guard lock(mutex_);
        SqliteHive* hive = hiveOf(key);
        return hive ? hive->setValue(key.id, name, type, data) : ERROR_INVALID_HANDLE;
    }

    LONG deleteValue(KeyRef key, std::string_view name) override
    {
        std::lock_guard lock(mutex_);
        SqliteHive* hive = hiveOf(key);
        return hive ? hive->deleteValue(key.id, name) : ERROR_INVALID_HANDLE;
    }

    LONG beginTransaction() override
    {
        std::lock_guard lock(mutex_);
        // The files always begin in the same order, machine then user. If the user file fails to
        // begin, the machine file's open transaction is rolled back, so neither is left open.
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
        // When this commit fails, the machine file's changes have already been committed.
        return hives_[kUser]->commit();
    }

    // Both files are rolled back every time, whatever state each one is in.
    void rollbackTransaction() override
    {
        std::lock_guard lock(mutex_);
        hives_[kMachine]->rollback();
        hives_[kUser]->rollback();
    }

private:
    // A null result becomes ERROR_INVALID_HANDLE in every caller.
    SqliteHive* hiveOf(KeyRef key) const
    {
        return key.hive == kMachine || key.hive == kUser ? hives_[key.hive].get() : nullptr;
    }

    std::unique_ptr<SqliteHive> hives_[2];
    std::vector<std::string_view> levels_;
    // This mutex serialises every call that touches hives_ or levels_. Because it is recursive, a
    // thread that already holds it can lock it again.
    std::recursive_mutex mutex_;
};

}  // namespace

// Returns null when either file fails to open. With a null error, the message goes to a local
// string and is dropped.
std::shared_ptr<RegistryBackend> openSqliteRegistry(const QString& folder, QString* error)
{
    QString ignored;
    auto registry = std::make_shared<SqliteRegistry>();
    if (!registry->open(folder, error ? error : &ignored))
        return nullptr;
    return registry;
}

}  // namespace orv::platform
