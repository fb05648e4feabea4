#pragma once
// The seam between the Reg* calls and a registry: the backend interface that
// the SQLite store and a Wine prefix implement, and what its calls carry.

#include "platform/RegistryTypes.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv::platform {

// A key inside a backend: which file (hive) it lives in and its row id there.
// Ids are never reused, so a ref to a deleted key stays recognisably dead.
struct KeyRef {
    int hive = -1;
    std::int64_t id = 0;
    bool operator==(const KeyRef&) const = default;
};

// A subkey with one of its values, as regapi::RegEnumKeysWithValueA
// gives them: status is that of reading the value (ERROR_FILE_NOT_FOUND when
// the subkey lacks it), type and data are set when it is ERROR_SUCCESS.
struct SubKeyValue {
    std::string name;
    LONG status = ERROR_FILE_NOT_FOUND;
    DWORD type = REG_NONE;
    std::string data;
};

// One of the values of a subkey as RegistryBackend::subKeysWithValues
// hands them over: status as getValue's (ERROR_FILE_NOT_FOUND when the
// subkey lacks the value); type and data are set when it is ERROR_SUCCESS,
// and data is valid only during the visitor's call.
struct ValueRead {
    LONG status = ERROR_FILE_NOT_FOUND;
    DWORD type = REG_NONE;
    std::string_view data;
};

// Called by RegistryBackend::subKeysWithValues for each subkey, with its name
// and its values in the order asked for. Returning false ends the call.
using SubKeyValuesVisitor = std::function<bool(std::string_view name, std::span<const ValueRead> values)>;

// One value for RegistryBackend::setValues.
struct ValueWrite {
    std::string_view name;
    DWORD type = REG_NONE;
    std::string_view data;
};

// A value as RegistryBackend::walkTree hands it over.
struct NamedValue {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};

// Called by RegistryBackend::walkTree for each key: its path below the
// walk's start (levels joined by backslashes; empty for the start) and its
// values in enumeration order. Returning false ends the walk.
using TreeVisitor = std::function<bool(std::string_view path, const std::vector<NamedValue>& values)>;

struct KeyInfo {
    DWORD subKeys = 0;
    DWORD maxSubKeyLen = 0;
    DWORD values = 0;
    DWORD maxValueNameLen = 0;
    DWORD maxValueLen = 0;
};

// A registry: the predefined roots and the keys and values below them.
// Every call returns a Windows status code. Paths are backslash-separated
// levels relative to the given key; names compare case-insensitively.
class RegistryBackend {
public:
    virtual ~RegistryBackend() = default;

    virtual LONG root(HKEY predefined, KeyRef& out) = 0;
    virtual LONG openPath(KeyRef base, std::string_view path, KeyRef& out) = 0;
    virtual LONG createPath(KeyRef base, std::string_view path, KeyRef& out, bool& created) = 0;
    // Deletes the key at path below base: refused with 5 when it has subkeys
    // unless wholeTree is set. An empty path with wholeTree clears base itself.
    virtual LONG deletePath(KeyRef base, std::string_view path, bool wholeTree) = 0;

    virtual LONG subKeyAt(KeyRef key, DWORD index, std::string& name) = 0;
    virtual LONG info(KeyRef key, KeyInfo& info) = 0;

    virtual LONG getValue(KeyRef key, std::string_view name, DWORD& type, std::string& data) = 0;
    virtual LONG valueAt(KeyRef key, DWORD index, std::string& name, DWORD& type, std::string& data) = 0;
    virtual LONG setValue(KeyRef key, std::string_view name, DWORD type, std::string_view data) = 0;
    virtual LONG deleteValue(KeyRef key, std::string_view name) = 0;

    // Visits every subkey of key, in enumeration order, with the values
    // valueNames as getValue reads them: a whole list of entries with their
    // columns in one call, nothing of it kept. Returns ERROR_SUCCESS once
    // the enumeration is complete or visit ended it, else the status that
    // ended it. This default asks subKeyAt, openPath and getValue; a backend
    // may answer at once.
    virtual LONG subKeysWithValues(KeyRef key, std::span<const std::string_view> valueNames,
                                   const SubKeyValuesVisitor& visit);

    // Writes the values in order, as setValue one after another would (a
    // name given twice ends with the later data). On failure failed is the
    // index of the first value not written, and at most the values before it
    // are. This default calls setValue for each; a backend may write them at
    // once.
    virtual LONG setValues(KeyRef key, std::span<const ValueWrite> values, std::size_t& failed);

    // Visits key and every key below it, depth first in enumeration order:
    // a key with its values, then each subkey with its whole subtree. A
    // subkey that is gone when its turn comes is left out. Returns
    // ERROR_SUCCESS once all are visited, ERROR_CANCELLED when visit ended
    // the walk, else the status that ended it, with *failedPath (when
    // given) the path of the key being read. This default asks subKeyAt,
    // openPath and valueAt; a backend may read many keys at once.
    virtual LONG walkTree(KeyRef key, const TreeVisitor& visit, std::string* failedPath);

    // Groups the following calls into one change of every file of the store.
    virtual LONG beginTransaction() = 0;
    virtual LONG commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;
};

}  // namespace orv::platform
