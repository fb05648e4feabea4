// The values of a hive's keys: reads through the caches, reads of many keys
// at once (a list, a whole subtree), and writes.

#include "store/SqliteHive.h"

#include "platform/RegistryNames.h"
#include "store/HiveTreeWalk.h"

#include <algorithm>

namespace orv::store {

// key and the keys that follow it in its parent's enumeration whose values
// are not cached yet, up to a block; key alone when no enumeration is cached.
std::vector<std::int64_t> SqliteHive::blockFrom(std::int64_t key) const
{
    std::vector<std::int64_t> keys{key};
    if (const auto sibling = cache_.siblings.find(key); sibling != cache_.siblings.end()) {
        const auto parent = cache_.children.find(sibling->second.parent);
        if (parent != cache_.children.end()) {
            const std::vector<Child>& list = parent->second;
            for (std::size_t i = sibling->second.index + 1; i < list.size() && keys.size() < kValuesBlock; ++i) {
                if (!cache_.values.count(list[i].id))
                    keys.push_back(list[i].id);
            }
        }
    }
    return keys;
}

// Reads one value (by folded name) of key and of the block that follows it.
LONG SqliteHive::loadValueOfBlock(std::int64_t key, const std::string& fold)
{
    const std::vector<std::int64_t> keys = blockFrom(key);
    sqlite::ResetOnExit resetter(sql_.oneValueBlock);
    for (int i = 0; i < kValuesBlock; ++i)
        sql_.oneValueBlock.bind(i + 1, i < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(i)] : -1);
    sql_.oneValueBlock.bindText(kValuesBlock + 1, fold);
    for (std::int64_t id : keys)
        cache_.oneValue[id] = HiveCache::OneValue{fold, false, 0, {}};
    int rc;
    while ((rc = sql_.oneValueBlock.step()) == SQLITE_ROW) {
        HiveCache::OneValue& value = cache_.oneValue[sql_.oneValueBlock.columnInt(0)];
        value.found = true;
        value.type = static_cast<DWORD>(sql_.oneValueBlock.columnInt(1));
        value.data = sql_.oneValueBlock.columnBlob(2);
    }
    if (rc != SQLITE_DONE) {
        for (std::int64_t id : keys)
            cache_.oneValue.erase(id);
        return registryStatus(rc);
    }
    return ERROR_SUCCESS;
}

LONG SqliteHive::loadValues(std::int64_t key)
{
    const std::vector<std::int64_t> keys = blockFrom(key);
    sqlite::ResetOnExit resetter(sql_.valuesBlock);
    for (int i = 0; i < kValuesBlock; ++i)
        sql_.valuesBlock.bind(i + 1, i < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(i)] : -1);
    std::vector<std::vector<Value>*> lists;
    lists.reserve(keys.size());
    for (std::int64_t id : keys) {
        auto& list = cache_.values[id];
        list.clear();
        lists.push_back(&list);
        cache_.oneValue.erase(id);
    }
    // Rows arrive grouped by key, in primary-key order.
    std::int64_t current = -1;
    std::vector<Value>* list = nullptr;
    int rc;
    while ((rc = sql_.valuesBlock.step()) == SQLITE_ROW) {
        const std::int64_t owner = sql_.valuesBlock.columnInt(0);
        if (owner != current) {
            current = owner;
            list = &cache_.values[owner];
        }
        list->push_back(Value{sql_.valuesBlock.columnText(1), static_cast<DWORD>(sql_.valuesBlock.columnInt(2)),
                              sql_.valuesBlock.columnBlob(3), sql_.valuesBlock.columnInt(4)});
    }
    if (rc != SQLITE_DONE) {
        for (std::int64_t id : keys)
            cache_.values.erase(id);
        return registryStatus(rc);
    }
    for (std::vector<Value>* loaded : lists)
        std::sort(loaded->begin(), loaded->end(), [](const Value& a, const Value& b) { return a.seq < b.seq; });
    return ERROR_SUCCESS;
}

const std::vector<SqliteHive::Value>* SqliteHive::values(std::int64_t key, LONG& status)
{
    status = checkAlive(key);
    return status == ERROR_SUCCESS ? valuesOfLiveKey(key, status) : nullptr;
}

const std::vector<SqliteHive::Value>* SqliteHive::valuesOfLiveKey(std::int64_t key, LONG& status)
{
    auto it = cache_.values.find(key);
    if (it == cache_.values.end()) {
        status = loadValues(key);
        if (status != ERROR_SUCCESS)
            return nullptr;
        it = cache_.values.find(key);
    }
    return &it->second;
}

LONG SqliteHive::getValue(std::int64_t key, std::string_view name, DWORD& type, std::string& data)
{
    LONG status = checkAlive(key);
    if (status != ERROR_SUCCESS)
        return status;
    const std::string fold = platform::foldName(name);
    // While the keys of an enumeration are asked for one and the same value,
    // only that value is read; a second name for a key reads all its values.
    if (!cache_.values.count(key)) {
        auto one = cache_.oneValue.find(key);
        if (one == cache_.oneValue.end() && cache_.siblings.count(key)) {
            if (const LONG loaded = loadValueOfBlock(key, fold); loaded != ERROR_SUCCESS)
                return loaded;
            one = cache_.oneValue.find(key);
        }
        if (one != cache_.oneValue.end() && one->second.fold == fold) {
            if (!one->second.found)
                return ERROR_FILE_NOT_FOUND;
            type = one->second.type;
            data = one->second.data;
            return ERROR_SUCCESS;
        }
    }
    const auto* list = valuesOfLiveKey(key, status);
    if (!list)
        return status;
    for (const Value& value : *list) {
        if (platform::isFoldedName(value.name, fold)) {
            type = value.type;
            data = value.data;
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

// One query for the whole list, each subkey's values read by the primary
// key's range and only those asked for kept; the caches are neither used nor
// filled, as the rows are read once.
LONG SqliteHive::subKeysWithValues(std::int64_t key, std::span<const std::string_view> valueNames,
                                   const platform::SubKeyValuesVisitor& visit)
{
    if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
        return status;
    std::vector<std::string> folds;
    folds.reserve(valueNames.size());
    std::string sql = "SELECT k.id, k.name, v.fold, v.type, v.data FROM keys k LEFT JOIN vals v ON v.key = k.id";
    for (std::size_t i = 0; i < valueNames.size(); ++i) {
        folds.push_back(platform::foldName(valueNames[i]));
        sql += (i ? ", ?" : " AND +v.fold IN (?") + std::to_string(i + 2);
    }
    if (valueNames.size() == 1)  // one value: found through the index of (key, fold)
        sql = sql.substr(0, sql.find(" AND +v.fold")) + " AND v.fold = ?2";
    else
        sql += valueNames.empty() ? " AND 0" : ")";
    sql += " WHERE k.parent = ?1 ORDER BY k.fold";
    sqlite::Statement query;
    if (const int rc = query.prepare(file_.db, sql.c_str()); rc != SQLITE_OK)
        return registryStatus(rc);
    query.bind(1, key);
    for (std::size_t i = 0; i < folds.size(); ++i)
        query.bindText(int(i + 2), folds[i]);

    // A subkey's rows come one after another; it is handed over after its last.
    std::vector<platform::ValueRead> values(valueNames.size());
    std::vector<std::string> data(valueNames.size());
    std::string name;
    std::int64_t current = 0;
    bool pending = false;
    int rc;
    while ((rc = query.step()) == SQLITE_ROW) {
        const std::int64_t id = query.columnInt(0);
        if (!pending || id != current) {
            if (pending && !visit(name, values))
                return ERROR_SUCCESS;
            current = id;
            pending = true;
            name = query.columnTextView(1);
            std::fill(values.begin(), values.end(), platform::ValueRead{});
        }
        if (query.columnIsNull(2))
            continue;
        const std::string_view fold = query.columnTextView(2);
        for (std::size_t i = 0; i < folds.size(); ++i) {
            if (folds[i] == fold) {
                data[i] = query.columnBlobView(4);
                values[i] = platform::ValueRead{ERROR_SUCCESS, static_cast<DWORD>(query.columnInt(3)), data[i]};
            }
        }
    }
    if (rc != SQLITE_DONE)
        return registryStatus(rc);
    if (pending)
        visit(name, values);
    return ERROR_SUCCESS;
}

LONG SqliteHive::walkTree(std::int64_t key, const platform::TreeVisitor& visit, std::string* failedPath)
{
    HiveTransactions::ReadScope view(transactions_);
    if (view.status() != ERROR_SUCCESS)
        return view.status();
    if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
        return status;
    return HiveTreeWalk(sql_).run(key, visit, failedPath);
}

LONG SqliteHive::valueAt(std::int64_t key, DWORD index, std::string& name, DWORD& type, std::string& data)
{
    LONG status = ERROR_SUCCESS;
    const auto* list = values(key, status);
    if (!list)
        return status;
    if (index >= list->size())
        return ERROR_NO_MORE_ITEMS;
    const Value& value = (*list)[index];
    name = value.name;
    type = value.type;
    data = value.data;
    return ERROR_SUCCESS;
}

// Runs change, which returns a status, as one transaction on the values of
// a live key; the key's cached values are dropped once it has committed.
template <typename Change>
LONG SqliteHive::changeValues(std::int64_t key, Change&& change)
{
    if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
        return status;
    HiveTransactions::Scope scope(transactions_);
    if (scope.status() != ERROR_SUCCESS)
        return scope.status();
    if (const LONG status = checkAlive(key); status != ERROR_SUCCESS)
        return status;
    if (const LONG status = change(); status != ERROR_SUCCESS)
        return status;
    if (const LONG status = scope.commit(); status != ERROR_SUCCESS)
        return status;
    cache_.values.erase(key);
    cache_.oneValue.erase(key);
    return ERROR_SUCCESS;
}

// The seq that the key's next new value gets: one more than any it has.
LONG SqliteHive::nextSeq(std::int64_t key, std::int64_t& seq)
{
    if (const auto it = cache_.nextSeq.find(key); it != cache_.nextSeq.end()) {
        seq = it->second;
        return ERROR_SUCCESS;
    }
    sqlite::ResetOnExit resetter(sql_.nextSeq);
    sql_.nextSeq.bind(1, key);
    const int rc = sql_.nextSeq.step();
    if (rc != SQLITE_ROW)
        return registryStatus(rc);
    seq = sql_.nextSeq.columnInt(0);
    return ERROR_SUCCESS;
}

// Writes values with the seqs seq, seq + 1, ... (a name the key has keeps
// its own), up to kValuesPerInsert rows per statement. seq ends one past the
// last seq used; written counts the values written.
LONG SqliteHive::upsertValues(std::int64_t key, std::span<const platform::ValueWrite> values, std::int64_t& seq,
                              std::size_t& written)
{
    std::string folds[kValuesPerInsert];
    written = 0;
    while (written < values.size()) {
        const std::size_t rows = std::min<std::size_t>(values.size() - written, kValuesPerInsert);
        sqlite::Statement* statement = nullptr;
        if (const int rc = sql_.upsertValues(static_cast<int>(rows), statement); rc != SQLITE_OK)
            return registryStatus(rc);
        sqlite::Statement& insert = *statement;
        sqlite::ResetOnExit resetter(insert);
        for (std::size_t row = 0; row < rows; ++row) {
            const platform::ValueWrite& value = values[written + row];
            folds[row] = platform::foldName(value.name);
            const int first = static_cast<int>(row) * 6;
            insert.bind(first + 1, key);
            insert.bindText(first + 2, folds[row]);
            insert.bindText(first + 3, value.name);
            insert.bind(first + 4, static_cast<std::int64_t>(value.type));
            insert.bindBlob(first + 5, value.data);
            insert.bind(first + 6, seq + static_cast<std::int64_t>(row));
        }
        if (const int rc = insert.step(); rc != SQLITE_DONE)
            return registryStatus(rc);
        written += rows;
        seq += static_cast<std::int64_t>(rows);
    }
    return ERROR_SUCCESS;
}

LONG SqliteHive::setValues(std::int64_t key, std::span<const platform::ValueWrite> values, std::size_t& failed)
{
    // A name too long for the registry ends the values written.
    std::size_t valid = 0;
    while (valid < values.size() && platform::registryNameLength(values[valid].name) <= REG_MAX_VALUE_NAME)
        ++valid;
    failed = 0;
    if (valid > 0) {
        bool changed = false;
        const LONG status = changeValues(key, [&] {
            std::int64_t seq = 0;
            if (const LONG found = nextSeq(key, seq); found != ERROR_SUCCESS)
                return found;
            std::size_t count = 0;
            const LONG upserted = upsertValues(key, values.first(valid), seq, count);
            cache_.nextSeq[key] = seq;
            if (upserted != ERROR_SUCCESS)
                failed = count;
            changed = upserted == ERROR_SUCCESS;
            return upserted;
        });
        if (status != ERROR_SUCCESS) {
            if (changed)
                failed = 0;  // the change as a whole could not be saved
            return status;
        }
    }
    if (valid < values.size()) {
        failed = valid;
        return ERROR_INVALID_PARAMETER;
    }
    return ERROR_SUCCESS;
}

LONG SqliteHive::setValue(std::int64_t key, std::string_view name, DWORD type, std::string_view data)
{
    const platform::ValueWrite value{name, type, data};
    std::size_t failed = 0;
    return setValues(key, std::span(&value, 1), failed);
}

LONG SqliteHive::deleteValue(std::int64_t key, std::string_view name)
{
    const std::string fold = platform::foldName(name);
    return changeValues(key, [&] {
        sqlite::ResetOnExit resetter(sql_.deleteValue);
        sql_.deleteValue.bind(1, key);
        sql_.deleteValue.bindText(2, fold);
        const int rc = sql_.deleteValue.step();
        if (rc != SQLITE_DONE)
            return registryStatus(rc);
        return sqlite3_changes(file_.db.handle()) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
    });
}

}  // namespace orv::store
