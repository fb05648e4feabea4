#pragma once
// A walk over a subtree of one hive, depth first in enumeration order, for
// reading it whole (an export): the subkeys and the values of up to
// kValuesBlock sibling keys come with one statement each, and nothing is
// kept once a key has been visited.

#include "platform/RegistryBackend.h"
#include "store/HiveStatements.h"

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace orv::store {

class HiveTreeWalk {
public:
    explicit HiveTreeWalk(HiveStatements& sql) : sql_(sql) {}

    // As RegistryBackend::walkTree, from the live key start. visit may read
    // the registry but not change it.
    LONG run(std::int64_t start, const platform::TreeVisitor& visit, std::string* failedPath);

private:
    struct Child {
        std::int64_t id = 0;
        std::string name;
    };
    // The subkeys and values of keys, read before their turn comes.
    LONG load(std::span<const Child> keys);
    LONG loadChildren(const std::vector<std::int64_t>& ids);
    LONG loadValues(const std::vector<std::int64_t>& ids);
    void bindBlock(sqlite::Statement& statement, const std::vector<std::int64_t>& ids);

    HiveStatements& sql_;
    std::unordered_map<std::int64_t, std::vector<Child>> children_;
    std::unordered_map<std::int64_t, std::vector<platform::NamedValue>> values_;
};

}  // namespace orv::store
