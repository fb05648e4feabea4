#pragma once
// What a hive remembers of its file between calls, and when it forgets it:
// everything is dropped as soon as any connection (of this or another
// process) has committed a change since the last look.

#include "platform/RegistryTypes.h"
#include "store/Sqlite.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orv::store {

class HiveCache {
public:
    struct Child {
        std::string name;
        std::int64_t id = 0;
    };
    // Where a key stands in its parent's cached subkey list.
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
    // One value of a key, read with the same value of its siblings while the
    // caller asks for one name only; found is false when the key lacks it.
    struct OneValue {
        std::string fold;
        bool found = false;
        DWORD type = 0;
        std::string data;
    };

    HiveCache() = default;
    HiveCache(const HiveCache&) = delete;
    HiveCache& operator=(const HiveCache&) = delete;

    // Watches the header of the WAL index of db's file (a database in WAL
    // mode), which every commit of any connection changes, in SQLite's own
    // shared memory; without it every refresh asks the file.
    void watch(const sqlite::Database& db);

    // Drops everything when the store changed since the last refresh: the
    // file is asked (PRAGMA data_version) only when the WAL index header
    // moved. Also starts afresh when the caches have grown too large.
    void refresh(sqlite::Statement& dataVersion);
    void clear();
    // Changes at every clear(): what was learnt before may be out of date.
    std::uint64_t generation() const { return generation_; }

    std::unordered_map<std::string, std::int64_t> paths;     // "base\\FOLDED\\PATH" -> id
    std::unordered_map<std::string, std::int64_t> childIds;  // "parent\\FOLD" -> id
    std::unordered_map<std::int64_t, std::vector<Child>> children;
    std::unordered_map<std::int64_t, Sibling> siblings;
    std::unordered_map<std::int64_t, std::vector<Value>> values;  // every value of a key
    std::unordered_map<std::int64_t, OneValue> oneValue;
    std::unordered_set<std::int64_t> alive;
    std::unordered_map<std::int64_t, std::int64_t> nextSeq;  // the seq a key's next new value gets

private:
    // The first copy of the WAL index header, and the size of the index's
    // pieces as SQLite maps them (both fixed by SQLite's file format).
    static constexpr std::size_t kWalIndexHeaderSize = 48;
    static constexpr int kWalIndexPieceSize = 32768;

    // SQLite's mapping of the header, or null when there is none yet.
    const unsigned char* walIndexHeader();

    std::uint64_t generation_ = 0;
    std::int64_t dataVersion_ = -1;
    sqlite3_file* file_ = nullptr;  // SQLite's handle of the store file
    const unsigned char* walIndex_ = nullptr;  // SQLite's mapping of the WAL index
    unsigned char lastHeader_[kWalIndexHeaderSize] = {};
};

}  // namespace orv::store
