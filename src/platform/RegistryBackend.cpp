// The backend interface's default forms of the calls on many items, in
// terms of the calls on one.

#include "platform/RegistryBackend.h"

namespace orv::platform {

LONG RegistryBackend::subKeysWithValues(KeyRef key, std::span<const std::string_view> valueNames,
                                        const SubKeyValuesVisitor& visit)
{
    // One buffer per asked name, reused for every subkey: each ValueRead's data views its buffer,
    // so what the visitor saw is overwritten when the next subkey is read.
    std::vector<std::string> data(valueNames.size());
    std::vector<ValueRead> values(valueNames.size());
    std::string name;
    for (DWORD index = 0;; ++index) {
        if (const LONG status = subKeyAt(key, index, name); status != ERROR_SUCCESS)
            return status == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : status;
        KeyRef subKey;
        const LONG opened = openPath(key, name, subKey);
        for (std::size_t i = 0; i < valueNames.size(); ++i) {
            ValueRead& value = values[i];
            // A subkey that cannot be opened is still visited, with the open's status given as the
            // status of each of its values.
            value = ValueRead{opened, REG_NONE, {}};
            if (opened == ERROR_SUCCESS)
                value.status = getValue(subKey, valueNames[i], value.type, data[i]);
            if (value.status == ERROR_SUCCESS)
                value.data = data[i];
        }
        if (!visit(name, values))
            return ERROR_SUCCESS;
    }
}

LONG RegistryBackend::setValues(KeyRef key, std::span<const ValueWrite> values, std::size_t& failed)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (const LONG status = setValue(key, values[i].name, values[i].type, values[i].data);
            status != ERROR_SUCCESS) {
            // failed is written only on failure; for values A, B, C with B refused, failed is 1
            // and only A was written.
            failed = i;
            return status;
        }
    }
    return ERROR_SUCCESS;
}

LONG RegistryBackend::walkTree(KeyRef start, const TreeVisitor& visit, std::string* failedPath)
{
    std::string path;
    std::vector<NamedValue> values;
    const auto fail = [&](LONG status) {
        if (failedPath)
            *failedPath = path;
        return status;
    };
    const auto visitKey = [&](KeyRef key) {
        values.clear();
        for (DWORD index = 0;; ++index) {
            NamedValue value;
            const LONG status = valueAt(key, index, value.name, value.type, value.data);
            if (status == ERROR_NO_MORE_ITEMS)
                break;
            if (status != ERROR_SUCCESS)
                return status;
            values.push_back(std::move(value));
        }
        // A visitor that returns false becomes ERROR_CANCELLED, which both callers of visitKey
        // pass back through fail.
        return visit(path, values) ? ERROR_SUCCESS : ERROR_CANCELLED;
    };
    if (const LONG status = visitKey(start); status != ERROR_SUCCESS)
        return fail(status);
    // Depth first with an explicit stack: the next subkey of the deepest key.
    struct Frame {
        KeyRef key;
        DWORD next = 0;
        std::size_t pathLength = 0;
    };
    // Each frame keeps how long path was when its key was reached, so trimming path to that length
    // restores the key's own path after a child's.
    std::vector<Frame> stack{Frame{start, 0, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        path.resize(frame.pathLength);
        std::string name;
        const LONG status = subKeyAt(frame.key, frame.next, name);
        if (status == ERROR_NO_MORE_ITEMS) {
            stack.pop_back();
            continue;
        }
        if (status != ERROR_SUCCESS)
            return fail(status);
        // Advancing the index before opening the child means a child that is skipped or fully
        // walked is not listed again.
        ++frame.next;
        const KeyRef parent = frame.key;
        // Children of the start get no leading backslash because the start's path is empty: child
        // A gives "A", its child B gives "A\B".
        if (!path.empty())
            path += '\\';
        path += name;
        KeyRef child;
        const LONG opened = openPath(parent, name, child);
        // A subkey deleted after it was listed is left out with its subtree; the next turn trims
        // its name off path again.
        if (opened == ERROR_FILE_NOT_FOUND)
            continue;
        if (opened != ERROR_SUCCESS)
            return fail(opened);
        if (const LONG visited = visitKey(child); visited != ERROR_SUCCESS)
            return fail(visited);
        stack.push_back(Frame{child, 0, path.size()});
    }
    return ERROR_SUCCESS;
}

}  // namespace orv::platform
