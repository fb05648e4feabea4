#pragma once
// Every SQL statement a hive runs, prepared once per connection, and what a
// failed statement means to a registry caller.

#include "platform/RegistryTypes.h"
#include "store/Sqlite.h"

namespace orv::store {

// Values of this many sibling keys are read together while a key's subkeys
// are walked one after another, as a list fill does.
inline constexpr int kValuesBlock = 64;
// Values of one key written with one statement, when many are written.
inline constexpr int kValuesPerInsert = 8;

struct HiveStatements {
    sqlite::Statement dataVersion;
    // Keys.
    sqlite::Statement findChild, insertKey, alive, children, anyChild, childrenBlock;
    sqlite::Statement deleteKeyValues, deleteKey, deleteTreeValues, deleteTreeKeys;
    // Values.
    sqlite::Statement valuesBlock, oneValueBlock, deleteValue, nextSeq;
    // A key's subkeys in enumeration order, each with one value (or NULLs).
    // Transactions: a change (begin) or a consistent read (beginRead).
    sqlite::Statement begin, beginRead, commit, rollback;

    // False when the file lacks a table or column that a statement names.
    bool prepare(const sqlite::Database& db);

    // Writes (inserts, or rewrites keeping the place) rows values of one key,
    // 1 to kValuesPerInsert, with six parameters each: key, folded name,
    // name, type, data, seq. Prepared at its first use; SQLite's status.
    int upsertValues(int rows, sqlite::Statement*& statement);

private:
    const sqlite::Database* db_ = nullptr;
    sqlite::Statement upsertValues_[kValuesPerInsert];
};

// The registry status for a failed SQLite call.
LONG registryStatus(int sqliteCode);

}  // namespace orv::store
