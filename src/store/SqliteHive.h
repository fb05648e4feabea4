#pragma once
// One registry file: a tree of keys with their values in an SQLite database
// (HiveFile), read through caches that stay valid until this or another
// process changes it (HiveCache), changed in transactions (HiveTransactions),
// with its SQL in HiveStatements. The keys are in SqliteHive.cpp, the values
// in SqliteHiveValues.cpp; a whole subtree is read by HiveTreeWalk.

#include "platform/RegistryBackend.h"
#include "platform/RegistryTypes.h"
#include "store/HiveCache.h"
#include "store/HiveFile.h"
#include "store/HiveStatements.h"
#include "store/HiveTransactions.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv::store {

class SqliteHive {
public:
    using Levels = std::vector<std::string_view>;

    // Opens (creating when missing) the file at path with the given root
    // keys. Returns null with *error naming the file and the problem.
    // building: a new store being built (HiveFile::open).
    static std::unique_ptr<SqliteHive> open(const QString& path, const std::vector<std::string>& rootNames,
                                            QString* error, bool building = false);

    SqliteHive(const SqliteHive&) = delete;
    SqliteHive& operator=(const SqliteHive&) = delete;

    bool writable() const { return transactions_.writable(); }
    std::int64_t rootId(std::string_view rootName) const;

    LONG openPath(std::int64_t base, const Levels& levels, std::int64_t& out);
    LONG createPath(std::int64_t base, const Levels& levels, std::int64_t& out, bool& created);
    LONG deletePath(std::int64_t base, const Levels& levels, bool wholeTree);
    LONG checkAlive(std::int64_t key);

    LONG subKeyAt(std::int64_t key, DWORD index, std::string& name);
    LONG info(std::int64_t key, platform::KeyInfo& info);

    LONG getValue(std::int64_t key, std::string_view name, DWORD& type, std::string& data);
    LONG valueAt(std::int64_t key, DWORD index, std::string& name, DWORD& type, std::string& data);
    LONG setValue(std::int64_t key, std::string_view name, DWORD type, std::string_view data);
    LONG setValues(std::int64_t key, std::span<const platform::ValueWrite> values, std::size_t& failed);
    LONG deleteValue(std::int64_t key, std::string_view name);
    LONG subKeysWithValues(std::int64_t key, std::span<const std::string_view> valueNames,
                           const platform::SubKeyValuesVisitor& visit);
    // The subtree read in one consistent view (HiveTreeWalk).
    LONG walkTree(std::int64_t key, const platform::TreeVisitor& visit, std::string* failedPath);

    LONG begin() { return transactions_.begin(); }
    LONG commit() { return transactions_.commit(); }
    void rollback() { transactions_.rollback(); }

private:
    using Child = HiveCache::Child;
    using Value = HiveCache::Value;

    SqliteHive() = default;

    LONG findChild(std::int64_t parent, const std::string& fold, std::int64_t& out);
    // The key at levels below base. A missing level gives ERROR_FILE_NOT_FOUND
    // and, with found, how many levels exist, out then being the deepest.
    LONG lookup(std::int64_t base, const Levels& levels, std::int64_t& out, std::string& cacheKey,
                std::size_t* found = nullptr);
    const std::vector<Child>* children(std::int64_t key, LONG& status);
    std::vector<std::int64_t> blockFrom(std::int64_t key) const;
    LONG loadValues(std::int64_t key);
    LONG loadValueOfBlock(std::int64_t key, const std::string& fold);
    const std::vector<Value>* values(std::int64_t key, LONG& status);
    const std::vector<Value>* valuesOfLiveKey(std::int64_t key, LONG& status);
    LONG hasChildren(std::int64_t key, bool& result);
    LONG nextSeq(std::int64_t key, std::int64_t& seq);
    LONG upsertValues(std::int64_t key, std::span<const platform::ValueWrite> values, std::int64_t& seq, std::size_t& written);
    template <typename Change>
    LONG changeValues(std::int64_t key, Change&& change);
    bool isRoot(std::int64_t key) const;

    // Declared in this order so that the statements are finalised before
    // the connection closes.
    HiveFile file_;
    HiveStatements sql_;
    HiveCache cache_;
    HiveTransactions transactions_{sql_, cache_};
};

}  // namespace orv::store
