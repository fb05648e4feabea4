/*
 * Walks a subtree depth first with an explicit stack of frames. Each frame holds one key's
 * subkeys, the index of the next one to visit and the path length to cut back to. Before the walk
 * reaches a block of up to kValuesBlock siblings, load reads all their subkey lists with one
 * childrenBlock query and all their values with one valuesBlock query, into children_ and values_.
 * Visiting a key hands its entries on and erases them, so the maps hold only keys loaded but not
 * yet visited.
 */
#include "store/HiveTreeWalk.h"

#include <algorithm>
#include <utility>

namespace orv::store {

void HiveTreeWalk::bindBlock(sqlite::Statement& statement, const std::vector<std::int64_t>& ids)
{
    // Unused slots get -1, so one statement with kValuesBlock parameters serves any block size:
    // for example, 3 ids fill slots 1 to 3, and the other 61 slots get -1.
    for (int i = 0; i < kValuesBlock; ++i)
        statement.bind(i + 1, i < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(i)] : -1);
}

LONG HiveTreeWalk::loadChildren(const std::vector<std::int64_t>& ids)
{
    // Every id gets an entry, even one with no subkeys or no values, so visitKey always finds one.
    for (std::int64_t id : ids)
        children_[id].clear();
    sqlite::Statement& query = sql_.childrenBlock;
    sqlite::ResetOnExit resetter(query);
    bindBlock(query, ids);
    // Rows come grouped by parent, each group in enumeration (fold) order.
    std::int64_t current = -1;
    std::vector<Child>* list = nullptr;
    int rc;
    while ((rc = query.step()) == SQLITE_ROW) {
        const std::int64_t parent = query.columnInt(0);
        // Only a change of parent switches lists, so the map is searched once per group rather
        // than once per row.
        if (parent != current) {
            current = parent;
            list = &children_[parent];
        }
        list->push_back(Child{query.columnInt(1), query.columnText(2)});
    }
    return rc == SQLITE_DONE ? ERROR_SUCCESS : registryStatus(rc);
}

LONG HiveTreeWalk::loadValues(const std::vector<std::int64_t>& ids)
{
    for (std::int64_t id : ids)
        values_[id].clear();
    // Rows come grouped by key (in primary-key order); each key's values are
    // put in creation order (seq) when its group is complete.
    std::vector<std::pair<std::int64_t, platform::NamedValue>> group;
    std::int64_t current = -1;
    const auto finishGroup = [&] {
        // Sorting on the pair's first element, the seq, puts the values in creation order: seqs 3,
        // 1, 2 come out as 1, 2, 3.
        std::sort(group.begin(), group.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<platform::NamedValue>& list = values_[current];
        list.reserve(group.size());
        for (auto& [seq, value] : group)
            list.push_back(std::move(value));
        group.clear();
    };
    sqlite::Statement& query = sql_.valuesBlock;
    sqlite::ResetOnExit resetter(query);
    bindBlock(query, ids);
    int rc;
    while ((rc = query.step()) == SQLITE_ROW) {
        const std::int64_t key = query.columnInt(0);
        if (key != current) {
            if (!group.empty())
                finishGroup();
            current = key;
        }
        group.emplace_back(query.columnInt(4), platform::NamedValue{query.columnText(1), static_cast<DWORD>(query.columnInt(2)),
                                                          query.columnBlob(3)});
    }
    if (rc != SQLITE_DONE)
        return registryStatus(rc);
    if (!group.empty())
        finishGroup();
    return ERROR_SUCCESS;
}

LONG HiveTreeWalk::load(std::span<const Child> keys)
{
    std::vector<std::int64_t> ids;
    ids.reserve(keys.size());
    for (const Child& key : keys)
        ids.push_back(key.id);
    if (const LONG status = loadChildren(ids); status != ERROR_SUCCESS)
        return status;
    return loadValues(ids);
}

LONG HiveTreeWalk::run(std::int64_t start, const platform::TreeVisitor& visit, std::string* failedPath)
{
    std::string path;
    const auto fail = [&](LONG status) {
        if (failedPath)
            *failedPath = path;
        return status;
    };
    // Visits a loaded key and hands back its subkeys.
    const auto visitKey = [&](std::int64_t id, std::vector<Child>& subKeys) {
        // Both maps hold an entry for id because load ran for its block first, so the iterators
        // are used without a check.
        const auto values = values_.find(id);
        const bool go = visit(path, values->second);
        values_.erase(values);
        const auto children = children_.find(id);
        subKeys = std::move(children->second);
        children_.erase(children);
        return go ? ERROR_SUCCESS : ERROR_CANCELLED;
    };

    const Child top{start, {}};
    if (const LONG status = load(std::span(&top, 1)); status != ERROR_SUCCESS)
        return fail(status);
    struct Frame {
        std::vector<Child> subKeys;
        std::size_t next = 0;
        std::size_t pathLength = 0;
    };
    std::vector<Frame> stack(1);
    if (const LONG status = visitKey(start, stack.back().subKeys); status != ERROR_SUCCESS)
        return fail(status);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        // Cutting path back to this frame's length drops the name of the subkey visited last at
        // this depth.
        path.resize(frame.pathLength);
        if (frame.next == frame.subKeys.size()) {
            stack.pop_back();
            continue;
        }
        // Every kValuesBlock-th subkey starts a new block: with 150 subkeys, blocks of 64, 64 and
        // 22 are loaded at indexes 0, 64 and 128.
        if (frame.next % kValuesBlock == 0) {
            const std::size_t count = std::min<std::size_t>(kValuesBlock, frame.subKeys.size() - frame.next);
            if (const LONG status = load(std::span(frame.subKeys).subspan(frame.next, count)); status != ERROR_SUCCESS)
                return fail(status);
        }
        const Child& child = frame.subKeys[frame.next++];
        if (!path.empty())
            path += '\\';
        path += child.name;
        Frame next{{}, 0, path.size()};
        if (const LONG status = visitKey(child.id, next.subKeys); status != ERROR_SUCCESS)
            return fail(status);
        // The child's frame is pushed after its visit, so the walk goes down into the child's
        // subkeys before moving to its next sibling.
        stack.push_back(std::move(next));
    }
    return ERROR_SUCCESS;
}

}  // namespace orv::store
