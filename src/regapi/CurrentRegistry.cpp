// The current registry and transactions over it.

#include "regapi/CurrentRegistry.h"

#include "store/SqliteRegistry.h"
#include "wine/WineRegistry.h"

#include <mutex>

namespace orv::regapi {

using platform::RegistryBackend;

namespace {

// State shared by every caller under one mutex. backend is null until a store opens, or after a
// failed open. tried records that the default store was already attempted, so a failure is not
// retried on every call.
struct Current {
    std::mutex mutex;
    std::shared_ptr<platform::RegistryBackend> backend;
    QString error;
    bool tried = false;
};

Current& current()
{
    // A function-local static is built on first use, and C++ makes that construction thread-safe.
    static Current state;
    return state;
}

}  // namespace

void setRegistry(std::shared_ptr<platform::RegistryBackend> backend)
{
    Current& state = current();
    std::lock_guard lock(state.mutex);
    state.backend = std::move(backend);
    state.error.clear();
    // Passing null resets tried, so the next registry() call opens the default store again.
    state.tried = state.backend != nullptr;
}

std::shared_ptr<platform::RegistryBackend> registry()
{
    Current& state = current();
    std::lock_guard lock(state.mutex);
    if (!state.tried) {
        state.tried = true;
        state.backend = store::openSqliteRegistry(store::defaultRegistryFolder(), &state.error);
    }
    return state.backend;
}

QString registryError()
{
    // Calling registry() first makes sure the lazy open has run and error is filled. The lock is
    // taken only afterwards because registry() takes it too, and std::mutex is not recursive.
    registry();
    Current& state = current();
    std::lock_guard lock(state.mutex);
    return state.error;
}

bool useRegistryFolder(const QString& folder, QString* error)
{
    QString problem;
    auto backend = store::openSqliteRegistry(folder, &problem);
    if (!backend) {
        if (error)
            *error = problem;
        return false;
    }
    setRegistry(std::move(backend));
    return true;
}

bool useWinePrefix(const QString& prefix, QString* error)
{
    QString problem;
    auto backend = wine::openWineRegistry(prefix, &problem);
    if (!backend) {
        if (error)
            *error = problem;
        return false;
    }
    setRegistry(std::move(backend));
    return true;
}

RegistryTransaction::RegistryTransaction() : backend_(registry())
{
    if (!backend_) {
        status_ = ERROR_BADDB;
        return;
    }
    status_ = backend_->beginTransaction();
    open_ = status_ == ERROR_SUCCESS;
}

RegistryTransaction::~RegistryTransaction()
{
    if (open_)
        backend_->rollbackTransaction();
}

LONG RegistryTransaction::commit()
{
    // With no open transaction, commit gives ERROR_INVALID_PARAMETER when the begin had succeeded
    // (a second commit), or the begin's own failure status otherwise.
    if (!open_)
        return status_ == ERROR_SUCCESS ? ERROR_INVALID_PARAMETER : status_;
    // open_ is cleared before the commit, so the destructor never rolls back, even when the commit
    // fails.
    open_ = false;
    return backend_->commitTransaction();
}

}  // namespace orv::regapi
