#pragma once
// One registry file: a tree of keys with their values in an SQLite database,
// with read caches that stay valid until this or another process changes it.

#include "RegistryApi.h"
#include "RegistryStore.h"
#include "Sqlite.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orv::platform {

class SqliteHive {
public:
    using Levels = std::vector<std::string_view>;

    // Opens (creating when missing) the file at path with the given root
    // keys. Returns null with *error naming the file and the problem.
    static std::unique_ptr<SqliteHive> open(const QString& path, const std::vector<std::string>& rootNames,
                                            QString* error);

    bool writable() const { return writable_; }
    std::int64_t rootId(std::string_view rootName) const;

    LONG openPath(std::int64_t base, const Levels& levels, std::int64_t& out);
    LONG createPath(std::int64_t base, const Levels& levels, std::int64_t& out, bool& created);
    LONG deletePath(std::int64_t base, const Levels& levels, bool wholeTree);
    LONG checkAlive(std::int64_t key);

    LONG subKeyAt(std::int64_t key, DWORD index, std::string& name);
    LONG info(std::int64_t key, KeyInfo& info);

    LONG getValue(std::int64_t key, std::string_view name, DWORD& type, std::string& data);
    LONG valueAt(std::int64_t key, DWORD index, std::string& name, DWORD& type, std::string& data);
    LONG setValue(std::int64_t key, std::string_view name, DWORD type, std::string_view data);
    LONG deleteValue(std::int64_t key, std::string_view name);

    LONG begin();
    LONG commit();
    void rollback();

private:
    struct Child {
        std::string name;
        std::int64_t id = 0;
    };
    struct Sibling {
        std::int64_t parent = 0;
        std::size_t index = 0;
    };
    struct Value {
        std::string name;
        DWORD type = 0;
        std::string data;
        std::int64_t seq = 0;
    };
    class WriteScope;

    SqliteHive() = default;
public:
    ~SqliteHive();
    SqliteHive(const SqliteHive&) = delete;
    SqliteHive& operator=(const SqliteHive&) = delete;
private:
    bool prepareStatements();
    void refresh();
    void clearCaches();
    LONG findChild(std::int64_t parent, const std::string& fold, std::int64_t& out);
    LONG lookup(std::int64_t base, const Levels& levels, std::int64_t& out, std::string& cacheKey);
    const std::vector<Child>* children(std::int64_t key, LONG& status);
    std::vector<std::int64_t> blockFrom(std::int64_t key) const;
    LONG loadValues(std::int64_t key);
    LONG loadValueOfBlock(std::int64_t key, const std::string& fold);
    void watchSharedMemory();
    const std::vector<Value>* values(std::int64_t key, LONG& status);
    const std::vector<Value>* valuesOfLiveKey(std::int64_t key, LONG& status);
    LONG hasChildren(std::int64_t key, bool& result);
    template <typename Change>
    LONG changeValues(std::int64_t key, Change&& change);
    bool isRoot(std::int64_t key) const;
    LONG fail(int sqliteCode);

    sqlite::Database db_;
    QString path_;
    bool writable_ = false;
    bool inTransaction_ = false;
    std::int64_t dataVersion_ = -1;
    std::vector<std::pair<std::string, std::int64_t>> roots_;  // folded name, id

    sqlite::Statement dataVersionStmt_, findChildStmt_, insertKeyStmt_, aliveStmt_, childrenStmt_,
        anyChildStmt_, upsertValueStmt_, oneValueBlockStmt_, deleteValueStmt_, deleteKeyValuesStmt_, deleteKeyStmt_,
        deleteTreeValuesStmt_, deleteTreeKeysStmt_, beginStmt_, commitStmt_, rollbackStmt_, valuesBlockStmt_;

    // The WAL index header, which every commit of any process changes; while
    // it stays the same the caches need no check against the file.
    int shmFd_ = -1;
    const unsigned char* shmHeader_ = nullptr;
    unsigned char lastHeader_[48] = {};

    std::unordered_map<std::string, std::int64_t> pathCache_;
    std::unordered_map<std::string, std::int64_t> childIdCache_;  // "parent\\FOLD" -> id
    std::unordered_map<std::int64_t, std::vector<Child>> childrenCache_;
    std::unordered_map<std::int64_t, Sibling> siblings_;
    std::unordered_map<std::int64_t, std::vector<Value>> valuesCache_;  // every value of a key
    // One value of a key, read with the same value of its siblings while the
    // caller asks for one name only; found is false when the key lacks it.
    struct OneValue {
        std::string fold;
        bool found = false;
        DWORD type = 0;
        std::string data;
    };
    std::unordered_map<std::int64_t, OneValue> oneValueCache_;
    std::unordered_set<std::int64_t> aliveCache_;
};

}  // namespace orv::platform
