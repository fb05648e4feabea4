/*
 * Carries out the begin, commit and rollback of one hive's transactions. active_ marks an outer
 * transaction, and each Scope or ReadScope records in own_ whether it opened a transaction of its
 * own. Every BEGIN, COMMIT or ROLLBACK is stepped once and reset at once, so no statement keeps a
 * lock. Undoing a change empties the caches, since they may hold what only the undone change
 * wrote, while a commit keeps them.
 */
#include "store/HiveTransactions.h"

namespace orv::store {

int HiveTransactions::run(sqlite::Statement& statement)
{
    const int rc = statement.step();
    statement.reset();
    return rc;
}

void HiveTransactions::refreshCache()
{
    if (!active_)
        cache_.refresh(sql_.dataVersion);
}

LONG HiveTransactions::begin()
{
    if (!writable_ || active_)
        return ERROR_SUCCESS;
    if (const int rc = run(sql_.begin); rc != SQLITE_DONE)
        return registryStatus(rc);
    // The caches are checked before active_ is set, because refreshCache does nothing once a
    // transaction is marked active.
    refreshCache();
    active_ = true;
    return ERROR_SUCCESS;
}

LONG HiveTransactions::commit()
{
    if (!active_)
        return ERROR_SUCCESS;
    if (const int rc = run(sql_.commit); rc != SQLITE_DONE) {
        rollback();
        return registryStatus(rc);
    }
    active_ = false;
    return ERROR_SUCCESS;
}

void HiveTransactions::rollback()
{
    if (!active_)
        return;
    // The result is not looked at: active_ is cleared and the caches dropped whether or not
    // ROLLBACK succeeds.
    run(sql_.rollback);
    active_ = false;
    cache_.clear();
}

HiveTransactions::Scope::Scope(HiveTransactions& transactions) : transactions_(transactions)
{
    if (!transactions_.writable_) {
        status_ = ERROR_ACCESS_DENIED;
        return;
    }
    if (transactions_.active_)
        return;
    if (const int rc = run(transactions_.sql_.begin); rc != SQLITE_DONE) {
        status_ = registryStatus(rc);
        return;
    }
    own_ = true;
    transactions_.refreshCache();
}

HiveTransactions::Scope::~Scope()
{
    if (own_) {
        run(transactions_.sql_.rollback);
        // Entries cached during the undone change could otherwise name keys or values that no
        // longer exist.
        transactions_.cache_.clear();
    }
}

LONG HiveTransactions::Scope::commit()
{
    if (!own_)
        return ERROR_SUCCESS;
    if (const int rc = run(transactions_.sql_.commit); rc != SQLITE_DONE)
        return registryStatus(rc);  // the destructor rolls back
    own_ = false;
    return ERROR_SUCCESS;
}

HiveTransactions::ReadScope::ReadScope(HiveTransactions& transactions) : transactions_(transactions)
{
    if (transactions_.active_)
        return;
    if (const int rc = run(transactions_.sql_.beginRead); rc != SQLITE_DONE) {
        status_ = registryStatus(rc);
        return;
    }
    own_ = true;
}

HiveTransactions::ReadScope::~ReadScope()
{
    // A read transaction changes nothing, so ending it with COMMIT only releases the read view.
    if (own_)
        run(transactions_.sql_.commit);
}

}  // namespace orv::store
