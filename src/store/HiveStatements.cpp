/*
 * Prepares the SQL statements a hive uses on one store connection, including block reads that take
 * kValuesBlock key ids at once. Multi-row value upserts are prepared on demand, one per row count.
 * registryStatus turns an SQLite result code into the registry error a caller returns.
 * upsertValues uses the connection stored by prepare, so prepare must run first.
 */
#include "store/HiveStatements.h"

#include <string>
#include <utility>

namespace orv::store {

bool HiveStatements::prepare(const sqlite::Database& db)
{
    // Rows come in primary-key order; the hive puts each key's values in
    // creation order (seq).
    std::string keyList = "?1";
    // With kValuesBlock at 3, keyList becomes "?1, ?2, ?3", and the one-value read then adds "AND
    // fold = ?4".
    for (int i = 2; i <= kValuesBlock; ++i)
        keyList += ", ?" + std::to_string(i);
    const std::string valuesBlockSql = "SELECT key, name, type, data, seq FROM vals WHERE key IN (" + keyList + ")";
    db_ = &db;
    const std::string childrenBlockSql =
        "SELECT parent, id, name FROM keys WHERE parent IN (" + keyList + ") ORDER BY parent, fold";
    const std::string oneValueBlockSql = "SELECT key, type, data FROM vals WHERE key IN (" + keyList + ") AND fold = ?" +
                                         std::to_string(kValuesBlock + 1);
    // prepare stops at the first statement that fails and returns false; the statements before it
    // stay prepared. The tree deletes walk from ?1 down through every descendant, and
    // deleteTreeKeys spares the key whose id is ?2.
    const std::pair<sqlite::Statement*, const char*> statements[] = {
        {&dataVersion, "PRAGMA data_version"},
        {&findChild, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2"},
        {&insertKey, "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)"},
        {&alive, "SELECT 1 FROM keys WHERE id = ?1"},
        {&children, "SELECT id, name, fold FROM keys WHERE parent = ?1 ORDER BY fold"},
        {&anyChild, "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1"},
        {&childrenBlock, childrenBlockSql.c_str()},
        {&nextSeq, "SELECT COALESCE(MAX(seq), 0) + 1 FROM vals WHERE key = ?1"},
        {&deleteValue, "DELETE FROM vals WHERE key = ?1 AND fold = ?2"},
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
        {&beginRead, "BEGIN"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
    };
    for (const auto& [stmt, sql] : statements) {
        if (stmt->prepare(db, sql) != SQLITE_OK)
            return false;
    }
    return true;
}

int HiveStatements::upsertValues(int rows, sqlite::Statement*& statement)
{
    // rows must be at least 1 and within the upsertValues_ array; each row count gets its own
    // statement, which is prepared once and then reused.
    statement = &upsertValues_[rows - 1];
    if (statement->isPrepared())
        return SQLITE_OK;
    std::string sql = "INSERT INTO vals(key, fold, name, type, data, seq) VALUES";
    for (int row = 0; row < rows; ++row) {
        // Row r binds parameters 6r+1 to 6r+6 as key, fold, name, type, data and seq, so two rows
        // give (?1 … ?6), (?7 … ?12).
        const int first = row * 6;
        sql += (row ? ", (?" : "(?") + std::to_string(first + 1);
        for (int column = 2; column <= 6; ++column)
            sql += ", ?" + std::to_string(first + column);
        sql += ')';
    }
    // A rewritten value keeps its name's case and its place (seq).
    sql += " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data";
    return statement->prepare(*db_, sql.c_str());
}

LONG registryStatus(int sqliteCode)
{
    // Only the primary code in the low eight bits is compared, so an extended code maps the same
    // way as its primary code; every other code becomes ERROR_REGISTRY_IO_FAILED.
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

}  // namespace orv::store
