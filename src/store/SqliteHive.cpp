// A hive's keys: opening the file, looking keys up, creating, deleting and
// enumerating them. Their values are in SqliteHiveValues.cpp.

#include "store/SqliteHive.h"

#include "platform/RegistryNames.h"

#include <algorithm>

namespace orv::store {

std::unique_ptr<SqliteHive> SqliteHive::open(const QString& path, const std::vector<std::string>& rootNames,
                                             QString* error, bool building)
{
    std::unique_ptr<SqliteHive> hive(new SqliteHive);
    if (!hive->file_.open(path, rootNames, error, building))
        return nullptr;
    // The statements need the open connection, so they are prepared only after file_ has opened
    // it.
    if (!hive->sql_.prepare(hive->file_.db)) {
        *error = describeStoreProblem(path, QStringLiteral("has an unexpected layout: %1")
                                                .arg(QString::fromStdString(hive->file_.db.lastError())));
        return nullptr;
    }
    // A read-only file leaves the transactions unwritable, so every change scope on it reports
    // ERROR_ACCESS_DENIED.
    hive->transactions_.setWritable(hive->file_.writable);
    // A store being built has no write-ahead log to watch (and is its
    // connection's alone).
    if (hive->file_.writable && !building)
        hive->cache_.watch(hive->file_.db);
    return hive;
}

std::int64_t SqliteHive::rootId(std::string_view rootName) const
{
    // The name is folded with foldName and then compared as it stands with each root's name. A
    // result of 0 means no root matched.
    const std::string fold = platform::foldName(rootName);
    for (const auto& [name, id] : file_.roots) {
        if (name == fold)
            return id;
    }
    return 0;
}

bool SqliteHive::isRoot(std::int64_t key) const
{
    return std::any_of(file_.roots.begin(), file_.roots.end(), [key](const auto& root) { return root.second == key; });
}

LONG SqliteHive::findChild(std::int64_t parent, const std::string& fold, std::int64_t& out)
{
    // The resetter releases the statement on every return, including after a row was found.
    sqlite::ResetOnExit resetter(sql_.findChild);
    sql_.findChild.bind(1, parent);
    sql_.findChild.bindText(2, fold);
    const int rc = sql_.findChild.step();
    if (rc == SQLITE_ROW) {
        out = sql_.findChild.columnInt(0);
        return ERROR_SUCCESS;
    }
    // No row means the parent has no child by that name. ERROR_FILE_NOT_FOUND is the status
    // createPath takes as the point to start creating.
    return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : registryStatus(rc);
}

LONG SqliteHive::checkAlive(std::int64_t key)
{
    // Refreshing first drops the caches when another connection has committed, so a key deleted
    // there is not found through a stale alive entry.
    transactions_.refreshCache();
    if (cache_.alive.count(key))
        return ERROR_SUCCESS;
    sqlite::ResetOnExit resetter(sql_.alive);
    sql_.alive.bind(1, key);
    const int rc = sql_.alive.step();
    if (rc == SQLITE_ROW) {
        cache_.alive.insert(key);
        return ERROR_SUCCESS;
    }
    return rc == SQLITE_DONE ? ERROR_KEY_DELETED : registryStatus(rc);
}

LONG SqliteHive::lookup(std::int64_t base, const Levels& levels, std::int64_t& out, std::string& cacheKey,
                        std::size_t* found)
{
    // Folding keeps backslashes, so the whole path is folded in one go.
    cacheKey = std::to_string(base);
    // The span from the first level's start to the last level's end is taken as the whole path,
    // names and separators together, so the levels must be views into one buffer, in order.
    if (!levels.empty()) {
        const char* begin = levels.front().data();
        const char* end = levels.back().data() + levels.back().size();
        cacheKey += '\\';
        platform::appendFolded(cacheKey, std::string_view(begin, static_cast<std::size_t>(end - begin)));
    }
    if (const auto it = cache_.paths.find(cacheKey); it != cache_.paths.end()) {
        out = it->second;
        return ERROR_SUCCESS;
    }
    // The cached path missed, so the folded names are taken from cacheKey one at a time. Each is
    // looked up first in childIds under "parent\name", then in the file.
    std::int64_t current = base;
    std::size_t pos = cacheKey.find('\\');
    for (std::size_t level = 0; pos != std::string::npos; ++level) {
        const std::size_t next = cacheKey.find('\\', pos + 1);
        // For "7\a\b", pos 1 gives fold "a" and next 3; pos 3 then gives "b" with next npos, which
        // ends the loop.
        const std::string fold = cacheKey.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
        std::string childKey = std::to_string(current) + '\\' + fold;
        if (const auto it = cache_.childIds.find(childKey); it != cache_.childIds.end()) {
            current = it->second;
        } else {
            std::int64_t child = 0;
            if (const LONG status = findChild(current, fold, child); status != ERROR_SUCCESS) {
                // On a miss, found tells how many levels exist and out holds the deepest existing
                // key: with a present and b missing, found is 1 and out is a's id.
                if (found) {
                    *found = level;
                    out = current;
                }
                return status;
            }
            current = child;
            cache_.childIds.emplace(std::move(childKey), current);
        }
        pos = next;
    }
    // Only a complete path is cached, so a path that failed is looked up afresh each time.
    cache_.paths.emplace(cacheKey, current);
    out = current;
    return ERROR_SUCCESS;
}

LONG SqliteHive::openPath(std::int64_t base, const Levels& levels, std::int64_t& out)
{
    if (const LONG status = checkAlive(base); status != ERROR_SUCCESS)
        return status;
    std::string cacheKey;
    return lookup(base, levels, out, cacheKey);
}

LONG SqliteHive::createPath(std::int64_t base, const Levels& levels, std::int64_t& out, bool& created)
{
    created = false;
    for (std::string_view level : levels) {
        // Every name's length is checked before any key is made, so one overlong level leaves the
        // whole path uncreated.
        if (platform::registryNameLength(level) > REG_MAX_KEY_NAME)
            return ERROR_INVALID_PARAMETER;
    }
    if (const LONG status = checkAlive(base); status != ERROR_SUCCESS)
        return status;
    // The levels before `found` exist; `current` is the deepest of them.
    std::string cacheKey;
    std::size_t found = 0;
    std::int64_t current = base;
    LONG status = lookup(base, levels, current, cacheKey, &found);
    if (status == ERROR_SUCCESS) {
        out = current;
        return ERROR_SUCCESS;
    }
    if (status != ERROR_FILE_NOT_FOUND)
        return status;

    // Beginning the scope refreshes the caches. A different generation afterwards means another
    // connection committed after the lookup above, so its result is redone inside the transaction.
    const std::uint64_t generation = cache_.generation();
    HiveTransactions::Scope scope(transactions_);
    if (scope.status() != ERROR_SUCCESS)
        return scope.status();
    if (cache_.generation() != generation) {
        // Another connection changed the store before this one could write:
        // what the lookup found may be out of date.
        if (status = checkAlive(base); status != ERROR_SUCCESS)
            return status;
        current = base;
        status = lookup(base, levels, current, cacheKey, &found);
        if (status == ERROR_SUCCESS) {
            out = current;
            return ERROR_SUCCESS;
        }
        if (status != ERROR_FILE_NOT_FOUND)
            return status;
    }
    // Every level from `found` on is missing: each is created under the one
    // before, and a key just created has no subkeys to look for.
    const std::int64_t firstParent = current;
    std::vector<std::pair<std::string, std::int64_t>> createdKeys;
    for (std::size_t level = found; level < levels.size(); ++level) {
        const std::string fold = platform::foldName(levels[level]);
        sqlite::ResetOnExit resetter(sql_.insertKey);
        sql_.insertKey.bind(1, current);
        sql_.insertKey.bindText(2, levels[level]);
        sql_.insertKey.bindText(3, fold);
        // A failed insert returns through the scope, whose destructor rolls back the keys inserted
        // at earlier levels.
        if (const int rc = sql_.insertKey.step(); rc != SQLITE_DONE)
            return registryStatus(rc);
        // The new row's id becomes the parent for the next level.
        const std::int64_t child = sqlite3_last_insert_rowid(file_.db.handle());
        createdKeys.emplace_back(std::to_string(current) + '\\' + fold, child);
        current = child;
    }
    // The caches change only after a successful commit, so a rolled-back create leaves no cache
    // entry for keys that do not exist.
    if (status = scope.commit(); status != ERROR_SUCCESS)
        return status;
    created = true;
    // firstParent's cached subkey list lacks the new child, so it is dropped and read again at the
    // next enumeration. The keys created below it are new and had no list cached.
    cache_.children.erase(firstParent);
    for (auto& [childKey, id] : createdKeys) {
        cache_.childIds[std::move(childKey)] = id;
        cache_.alive.insert(id);
        cache_.nextSeq[id] = 1;
    }
    // cacheKey still holds the whole folded path built by lookup, which now leads to the deepest
    // created key.
    cache_.paths[cacheKey] = current;
    out = current;
    return ERROR_SUCCESS;
}

LONG SqliteHive::hasChildren(std::int64_t key, bool& result)
{
    sqlite::ResetOnExit resetter(sql_.anyChild);
    sql_.anyChild.bind(1, key);
    const int rc = sql_.anyChild.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return registryStatus(rc);
    result = rc == SQLITE_ROW;
    return ERROR_SUCCESS;
}

LONG SqliteHive::deletePath(std::int64_t base, const Levels& levels, bool wholeTree)
{
    if (const LONG status = checkAlive(base); status != ERROR_SUCCESS)
        return status;
    std::int64_t target = 0;
    std::string cacheKey;
    if (const LONG status = lookup(base, levels, target, cacheKey); status != ERROR_SUCCESS)
        return status;
    const bool clearOnly = wholeTree && levels.empty();  // empty the key, keep it
    // A root can be emptied but is never deleted itself.
    if (!clearOnly && isRoot(target))
        return ERROR_ACCESS_DENIED;

    HiveTransactions::Scope scope(transactions_);
    if (scope.status() != ERROR_SUCCESS)
        return scope.status();
    // Checked again inside the transaction, because another connection may have deleted the key
    // after the lookup. A vanished target is reported as not found.
    if (const LONG status = checkAlive(target); status != ERROR_SUCCESS)
        return status == ERROR_KEY_DELETED ? ERROR_FILE_NOT_FOUND : status;
    int rc = SQLITE_DONE;
    if (wholeTree) {
        {
            // Values are deleted before keys, in the same transaction, so a failure between the
            // two rolls back to the full tree.
            sqlite::ResetOnExit resetter(sql_.deleteTreeValues);
            sql_.deleteTreeValues.bind(1, target);
            rc = sql_.deleteTreeValues.step();
        }
        if (rc == SQLITE_DONE) {
            sqlite::ResetOnExit resetter(sql_.deleteTreeKeys);
            sql_.deleteTreeKeys.bind(1, target);
            sql_.deleteTreeKeys.bind(2, clearOnly ? target : 0);
            rc = sql_.deleteTreeKeys.step();
        }
    } else {
        bool children = false;
        if (const LONG status = hasChildren(target, children); status != ERROR_SUCCESS)
            return status;
        // A key that still has subkeys is refused unless the whole tree is being deleted.
        if (children)
            return ERROR_ACCESS_DENIED;
        {
            sqlite::ResetOnExit resetter(sql_.deleteKeyValues);
            sql_.deleteKeyValues.bind(1, target);
            rc = sql_.deleteKeyValues.step();
        }
        if (rc == SQLITE_DONE) {
            sqlite::ResetOnExit resetter(sql_.deleteKey);
            sql_.deleteKey.bind(1, target);
            rc = sql_.deleteKey.step();
        }
    }
    if (rc != SQLITE_DONE)
        return registryStatus(rc);
    if (const LONG status = scope.commit(); status != ERROR_SUCCESS)
        return status;
    // Any cached path, subkey list or alive entry could name a deleted key, so every cache starts
    // afresh.
    cache_.clear();
    return ERROR_SUCCESS;
}

const std::vector<SqliteHive::Child>* SqliteHive::children(std::int64_t key, LONG& status)
{
    status = checkAlive(key);
    if (status != ERROR_SUCCESS)
        return nullptr;
    // A cached list lasts until its entry is erased or the caches are cleared, so enumerating by
    // index reads the file only once.
    if (const auto it = cache_.children.find(key); it != cache_.children.end())
        return &it->second;
    std::vector<Child> list;
    sqlite::ResetOnExit resetter(sql_.children);
    sql_.children.bind(1, key);
    int rc;
    const std::string prefix = std::to_string(key) + '\\';
    while ((rc = sql_.children.step()) == SQLITE_ROW) {
        const std::int64_t id = sql_.children.columnInt(0);
        // Each child's parent and place in the list are recorded, and its folded name, column 2,
        // is indexed in childIds for later lookups.
        cache_.siblings[id] = HiveCache::Sibling{key, list.size()};
        cache_.childIds[prefix + sql_.children.columnText(2)] = id;
        cache_.alive.insert(id);
        list.push_back(Child{sql_.children.columnText(1), id});
    }
    if (rc != SQLITE_DONE) {
        status = registryStatus(rc);
        return nullptr;
    }
    // The pointer refers into cache_.children and is valid only until that entry is erased or the
    // caches are cleared.
    return &cache_.children.emplace(key, std::move(list)).first->second;
}

LONG SqliteHive::subKeyAt(std::int64_t key, DWORD index, std::string& name)
{
    LONG status = ERROR_SUCCESS;
    const auto* names = children(key, status);
    if (!names)
        return status;
    // An index past the end gives ERROR_NO_MORE_ITEMS, which ends an enumeration.
    if (index >= names->size())
        return ERROR_NO_MORE_ITEMS;
    name = (*names)[index].name;
    return ERROR_SUCCESS;
}

LONG SqliteHive::info(std::int64_t key, platform::KeyInfo& result)
{
    // Both lists from one view of the file. The subkeys are counted before
    // the values are asked for: asking may start the caches afresh, and the
    // cached subkey list with them.
    HiveTransactions::ReadScope view(transactions_);
    if (view.status() != ERROR_SUCCESS)
        return view.status();
    LONG status = ERROR_SUCCESS;
    const auto* names = children(key, status);
    if (!names)
        return status;
    platform::KeyInfo counted;
    counted.subKeys = static_cast<DWORD>(names->size());
    for (const Child& child : *names)
        counted.maxSubKeyLen = std::max<DWORD>(counted.maxSubKeyLen, static_cast<DWORD>(child.name.size()));
    const auto* list = values(key, status);
    if (!list)
        return status;
    // result is written only after both lists were read, so a failure leaves the caller's KeyInfo
    // untouched.
    result = counted;
    result.values = static_cast<DWORD>(list->size());
    for (const Value& value : *list) {
        result.maxValueNameLen = std::max<DWORD>(result.maxValueNameLen, static_cast<DWORD>(value.name.size()));
        result.maxValueLen = std::max<DWORD>(result.maxValueLen, static_cast<DWORD>(value.data.size()));
    }
    return ERROR_SUCCESS;
}

}  // namespace orv::store
