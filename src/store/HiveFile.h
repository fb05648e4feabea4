#pragma once
// The file of one registry hive: creating an empty store, and opening one
// after checking that it is a store of this program, whole, of a version
// this program knows. Nothing here reads or writes keys.

#include "store/Sqlite.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace orv::store {

struct HiveFile {
    sqlite::Database db;
    // False for a file without write permission: every write is refused.
    bool writable = false;
    // The root keys: folded name and row id, in the order asked for.
    std::vector<std::pair<std::string, std::int64_t>> roots;

    // Opens the store at path, creating it with the given root keys when
    // missing. Returns false with *error naming the file and the problem; a
    // file that is not a usable store is never written to.
    // With building set, the file is a new store being built in a folder
    // of its own (NewStore): this connection holds it exclusively, with the
    // rollback journal in memory and no flush (NewStore flushes the finished
    // files), so nothing is written twice.
    bool open(const QString& path, const std::vector<std::string>& rootNames, QString* error, bool building = false);
};

// "Registry store "<path>" <problem>".
QString describeStoreProblem(const QString& path, const QString& problem);

}  // namespace orv::store
