#pragma once
// A store that does not exist yet, built whole in a folder of its own beside
// the store's folder and moved into place in one rename: the folder then
// holds no store, or the complete new one, whatever happens meanwhile (a
// process killed while building leaves its folder aside, which the next
// build removes). Writing a new store so, each page is written once: no
// write-ahead log, no copy from it into the file.

#include "platform/RegistryBackend.h"

#include <QString>

#include <memory>

namespace orv::store {

class NewStore {
public:
    NewStore() = default;
    ~NewStore();  // removes the folder being built unless it was moved into place
    NewStore(const NewStore&) = delete;
    NewStore& operator=(const NewStore&) = delete;

    // Whether folder holds no store and can take a built one's place: it is
    // missing or empty.
    static bool missing(const QString& folder);

    // Starts building the store for folder in "<folder>.build-<pid>", first
    // removing what builds of processes that have ended left there. Returns
    // the new store's registry, or null with *error.
    std::shared_ptr<platform::RegistryBackend> begin(const QString& folder, QString* error);

    // Moves the built store into place, once the registry begin() returned
    // is gone (every connection closed): its files are flushed to disk,
    // then the folder renamed onto the store's folder, which must be missing
    // or empty, then the parent folder flushed. False, with the built store
    // removed and the store's folder untouched, when a store (or anything
    // else) appeared there meanwhile or the registry is still in use.
    bool publish(QString* error);

private:
    QString folder_;
    QString building_;
    std::weak_ptr<platform::RegistryBackend> registry_;
    bool published_ = false;
};

}  // namespace orv::store
