#pragma once
// The transactions of one hive. An outer transaction groups many calls into
// one change (begin, commit, rollback); every change runs in a Scope, which
// opens a transaction of its own only when no outer one is open. Outside a
// transaction the caches are checked against the file before each call;
// inside one nobody else can change it.

#include "store/HiveCache.h"
#include "store/HiveStatements.h"

namespace orv::store {

class HiveTransactions {
public:
    HiveTransactions(HiveStatements& sql, HiveCache& cache) : sql_(sql), cache_(cache) {}

    void setWritable(bool writable) { writable_ = writable; }
    bool writable() const { return writable_; }
    bool active() const { return active_; }

    // Drops the caches when another connection has committed since the last
    // look; nothing to check inside a transaction.
    void refreshCache();

    // A read-only file has no transaction: its writes are refused one by one.
    LONG begin();
    // A failed commit rolls back.
    LONG commit();
    void rollback();

    // One change: status() is ERROR_ACCESS_DENIED for a read-only file, or
    // the failure to begin. Leaving the scope without commit() undoes the
    // change when the scope began the transaction.
    class Scope {
    public:
        explicit Scope(HiveTransactions& transactions);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        LONG status() const { return status_; }
        LONG commit();

    private:
        HiveTransactions& transactions_;
        LONG status_ = ERROR_SUCCESS;
        bool own_ = false;
    };

    // A consistent view of the file for many reads: a read transaction of
    // its own when no transaction is open, ended when the scope is left.
    class ReadScope {
    public:
        explicit ReadScope(HiveTransactions& transactions);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

        LONG status() const { return status_; }

    private:
        HiveTransactions& transactions_;
        LONG status_ = ERROR_SUCCESS;
        bool own_ = false;
    };

private:
    // Runs BEGIN, COMMIT or ROLLBACK; the SQLite result.
    static int run(sqlite::Statement& statement);

    HiveStatements& sql_;
    HiveCache& cache_;
    bool writable_ = false;
    bool active_ = false;
};

}  // namespace orv::store
