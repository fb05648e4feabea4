/*
 * Prepares every SQL statement the hive uses against one database, and maps SQLite result codes to
 * registry error codes. Keys form a tree through keys.parent, and values belong to a key through
 * vals.key, each found by its fold column. deleteTreeKeys spares the key bound to ?2, so a caller
 * can empty a tree while keeping that one key.
 */
#include "HiveStatements.h"

#include <string>
#include <utility>

namespace orv::platform {

bool HiveStatements::prepare(const sqlite::Database& db)
{
    // Rows come in primary-key order (no second lookup through the seq
    // index); the hive puts each key's values in creation order.
    std::string keyList = "?1";
    // Builds the placeholders ?1 to ?N for N = kValuesBlock, so one query fetches the values of up
    // to N keys. With N = 3 the list is ?1, ?2, ?3, and oneValueBlock binds its fold at ?4.
    for (int i = 2; i <= kValuesBlock; ++i)
        keyList += ", ?" + std::to_string(i);
    const std::string valuesBlockSql = "SELECT key, name, type, data, seq FROM vals WHERE key IN (" + keyList + ")";
    const std::string oneValueBlockSql = "SELECT key, type, data FROM vals WHERE key IN (" + keyList + ") AND fold = ?" +
                                         std::to_string(kValuesBlock + 1);
    // The two block queries' text lives in the local strings above, which outlive the loop that
    // reads their c_str pointers. In upsertValue a new value's seq is one past its key's highest,
    // while an update keeps the old seq, so a rewritten value keeps its place.
    const std::pair<sqlite::Statement*, const char*> statements[] = {
        {&dataVersion, "PRAGMA data_version"},
        {&findChild, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2"},
        {&insertKey, "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)"},
        {&alive, "SELECT 1 FROM keys WHERE id = ?1"},
        {&children, "SELECT id, name, fold FROM keys WHERE parent = ?1 ORDER BY fold"},
        {&anyChild, "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1"},
        {&upsertValue,
         "INSERT INTO vals(key, fold, name, type, data, seq) VALUES(?1, ?2, ?3, ?4, ?5,"
         " (SELECT COALESCE(MAX(seq), 0) + 1 FROM vals WHERE key = ?1))"
         " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data"},
        {&deleteValue, "DELETE FROM vals WHERE key = ?1 AND fold = ?2"},
        {&subKeysWithValue,
         "SELECT k.name, v.type, v.data FROM keys k LEFT JOIN vals v ON v.key = k.id AND v.fold = ?2"
         " WHERE k.parent = ?1 ORDER BY k.fold"},
        {&deleteKeyValues, "DELETE FROM vals WHERE key = ?1"},
        {&deleteKey, "DELETE FROM keys WHERE id = ?1"},
        {&deleteTreeValues,
         "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN tree t ON k.parent = t.id)"
         " DELETE FROM vals WHERE key IN (SELECT id FROM tree)"},
        {&deleteTreeKeys,
         "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN tree t ON k.parent = t.id)"
         " DELETE FROM keys WHERE id IN (SELECT id FROM tree) AND id <> ?2"},
        {&valuesBlock, valuesBlockSql.c_str()},
        {&oneValueBlock, oneValueBlockSql.c_str()},
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
    };
    // Stops at the first statement that fails to prepare and returns false.
    for (const auto& [stmt, sql] : statements) {
        if (stmt->prepare(db, sql) != SQLITE_OK)
            return false;
    }
    return true;
}

LONG registryStatus(int sqliteCode)
{
    // SQLite's extended result codes carry the primary code in their low byte, so masking with
    // 0xFF maps them as well; any code not listed gives ERROR_REGISTRY_IO_FAILED.
    switch (sqliteCode & 0xFF) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return ERROR_ACCESS_DENIED;
    case SQLITE_FULL: return ERROR_DISK_FULL;
    case SQLITE_NOMEM: return ERROR_OUTOFMEMORY;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return ERROR_BADDB;
    default: return ERROR_REGISTRY_IO_FAILED;
    }
}

}  // namespace orv::platform
