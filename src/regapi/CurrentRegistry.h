#pragma once
// The registry behind the Reg* calls: which one is in use (the SQLite store,
// or a Wine prefix's files), and transactions that group several calls into
// one change.

#include "platform/RegistryBackend.h"

#include <QString>

#include <memory>

namespace orv::regapi {

// The registry that the Reg* calls use. Until one is set, the first call
// opens the store in store::defaultRegistryFolder(); when that fails every
// call returns ERROR_BADDB and registryError() says why.
void setRegistry(std::shared_ptr<platform::RegistryBackend> backend);
std::shared_ptr<platform::RegistryBackend> registry();
QString registryError();
// Opens the store in folder and makes it current; false with *error on failure.
bool useRegistryFolder(const QString& folder, QString* error = nullptr);
// Opens the registry of the Wine prefix in folder (wine/WineRegistry.h) and
// makes it current; false with *error on failure.
bool useWinePrefix(const QString& prefix, QString* error = nullptr);

// Scoped transaction over the current registry: every Reg* call until
// commit() is one change; leaving the scope without commit() undoes them.
class RegistryTransaction {
public:
    RegistryTransaction();
    ~RegistryTransaction();
    RegistryTransaction(const RegistryTransaction&) = delete;
    RegistryTransaction& operator=(const RegistryTransaction&) = delete;

    LONG status() const { return status_; }  // of the begin
    LONG commit();

private:
    std::shared_ptr<platform::RegistryBackend> backend_;
    LONG status_ = ERROR_SUCCESS;
    bool open_ = false;
};

}  // namespace orv::regapi
