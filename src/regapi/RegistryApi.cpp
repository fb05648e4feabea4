// The Reg* calls: handle bookkeeping, access rights and the buffer rules of
// the Windows API, over whichever backend is current.

#include "regapi/RegistryApi.h"

#include "regapi/CurrentRegistry.h"
#include "regapi/RegistryBulk.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace orv::regapi {
namespace {

// The target of one open handle. backend is the registry the handle was opened on, so the handle
// keeps using it even after setRegistry switches the current one. access holds the rights asked
// for when the key was opened.
struct OpenKey {
    std::shared_ptr<platform::RegistryBackend> backend;
    platform::KeyRef ref;
    REGSAM access = 0;
};

// Process-wide map from handle values to open keys, guarded by a mutex. Predefined roots are never
// stored in it.
class HandleTable {
public:
    static HandleTable& instance()
    {
        static HandleTable table;
        return table;
    }

    // Resolves a handle; predefined roots resolve against the current registry.
    LONG resolve(HKEY handle, OpenKey& out)
    {
        // The predefined roots form the range HKEY_CLASSES_ROOT to HKEY_DYN_DATA. A root is
        // resolved afresh against the current registry on each call and always carries full
        // access.
        if (handle >= HKEY_CLASSES_ROOT && handle <= HKEY_DYN_DATA) {
            out.backend = registry();
            if (!out.backend)
                return ERROR_BADDB;
            out.access = KEY_ALL_ACCESS;
            return out.backend->root(handle, out.ref);
        }
        std::lock_guard lock(mutex_);
        const auto it = keys_.find(handle);
        if (it == keys_.end())
            return ERROR_INVALID_HANDLE;
        out = it->second;
        return ERROR_SUCCESS;
    }

    HKEY add(OpenKey key)
    {
        std::lock_guard lock(mutex_);
        // Handles step by 4 from 0x1000, so the first add returns 0x1004. They stay below
        // HKEY_CLASSES_ROOT, wrapping back to 0x1000 on reaching it, and any value still in use is
        // skipped.
        do {
            next_ += 4;
            if (next_ >= HKEY_CLASSES_ROOT)
                next_ = 0x1000;
        } while (keys_.count(next_));
        keys_.emplace(next_, std::move(key));
        return next_;
    }

    LONG remove(HKEY handle)
    {
        // Closing a predefined root succeeds and changes nothing, since roots are never in the
        // table.
        if (handle >= HKEY_CLASSES_ROOT && handle <= HKEY_DYN_DATA)
            return ERROR_SUCCESS;
        std::lock_guard lock(mutex_);
        // Closing a handle twice, or one never opened, gives ERROR_INVALID_HANDLE.
        return keys_.erase(handle) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    }

private:
    std::mutex mutex_;
    std::unordered_map<HKEY, OpenKey> keys_;
    HKEY next_ = 0x1000;
};

// The three types whose data is text and may need a terminating NUL added on copy.
bool isStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Copies value data by the API's buffer rules: no buffer asks for the size,
// a short buffer gets ERROR_MORE_DATA and stays untouched, and a string
// stored without its NUL gets one when the buffer has room for it.
LONG copyData(DWORD type, const std::string& data, BYTE* buffer, DWORD* size)
{
    const auto needed = static_cast<DWORD>(data.size());
    if (!buffer) {
        if (size)
            *size = needed;
        return ERROR_SUCCESS;
    }
    if (!size)
        return ERROR_INVALID_PARAMETER;
    // Example: 10 bytes of data and *size 8 set *size to 10 and leave the buffer as it was.
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (needed)
        std::memcpy(buffer, data.data(), needed);
    // The NUL is written only when the buffer has a spare byte past the data, and *size still
    // reports the data length without it. Example: "abc" stored without a NUL, copied into a
    // 4-byte buffer, gives "abc\0" with *size 3.
    if (isStringType(type) && *size > needed && (data.empty() || data.back() != '\0'))
        buffer[needed] = 0;
    *size = needed;
    return ERROR_SUCCESS;
}

// Copies a name into a caller's buffer of *length bytes (NUL included).
LONG copyName(const std::string& name, char* buffer, DWORD* length)
{
    if (!buffer || !length)
        return ERROR_INVALID_PARAMETER;
    // *length counts the NUL, so a 5-character name needs at least 6. On success *length becomes
    // 5, without the NUL. On ERROR_MORE_DATA it is left unchanged.
    if (name.size() + 1 > *length)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.data(), name.size());
    buffer[name.size()] = '\0';
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

LONG resolveWithAccess(HKEY handle, REGSAM needed, OpenKey& key)
{
    if (const LONG status = HandleTable::instance().resolve(handle, key); status != ERROR_SUCCESS)
        return status;
    // Every right in needed must be among the handle's rights. A key opened with only
    // KEY_QUERY_VALUE is refused calls that need KEY_SET_VALUE.
    return (key.access & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// A null pointer becomes an empty view, so the backend is never given null for a name or path.
std::string_view text(const char* s) { return s ? std::string_view(s) : std::string_view(); }

}  // namespace

LONG RegEnumKeysWithValueA(HKEY hKey, const char* lpValueName, std::vector<platform::SubKeyValue>& out)
{
    OpenKey key;
    if (const LONG status = resolveWithAccess(hKey, KEY_ENUMERATE_SUB_KEYS, key); status != ERROR_SUCCESS)
        return status;
    const std::string_view name = text(lpValueName);
    // Only one value name is asked for, so each visit's span holds exactly one read. front() takes
    // it, and the subkey is appended to out with that read's status, type and data.
    return key.backend->subKeysWithValues(key.ref, {&name, 1},
                                          [&](std::string_view subKey, std::span<const platform::ValueRead> read) {
                                              const platform::ValueRead& value = read.front();
                                              out.push_back({std::string(subKey), value.status, value.type,
                                                             std::string(value.data)});
                                              return true;
                                          });
}

LONG RegEnumKeysWithValuesA(HKEY hKey, std::span<const std::string_view> valueNames,
                            const platform::SubKeyValuesVisitor& visit)
{
    OpenKey key;
    if (const LONG status = resolveWithAccess(hKey, KEY_ENUMERATE_SUB_KEYS, key); status != ERROR_SUCCESS)
        return status;
    return key.backend->subKeysWithValues(key.ref, valueNames, visit);
}

LONG RegWalkTreeA(HKEY hKey, const platform::TreeVisitor& visit, std::string* failedPath)
{
    OpenKey key;
    // Walking a tree needs both rights: reading values and enumerating subkeys.
    if (const LONG status = resolveWithAccess(hKey, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, key);
        status != ERROR_SUCCESS)
        return status;
    return key.backend->walkTree(key.ref, visit, failedPath);
}

LONG RegSetValuesA(HKEY hKey, std::span<const platform::ValueWrite> values, std::size_t* failed)
{
    // first stays 0 when the handle does not resolve, so *failed then names the first value. An
    // empty span succeeds without calling the backend.
    std::size_t first = 0;
    OpenKey key;
    LONG status = resolveWithAccess(hKey, KEY_SET_VALUE, key);
    if (status == ERROR_SUCCESS && !values.empty())
        status = key.backend->setValues(key.ref, values, first);
    if (status != ERROR_SUCCESS && failed)
        *failed = first;
    return status;
}

}  // namespace orv::regapi

using namespace orv::regapi;

LONG RegOpenKeyExA(HKEY hKey, const char* lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    OpenKey base;
    if (const LONG status = HandleTable::instance().resolve(hKey, base); status != ERROR_SUCCESS)
        return status;
    // The new handle's rights are samDesired as asked; later calls on it are checked against them.
    OpenKey opened{base.backend, {}, samDesired};
    if (const LONG status = base.backend->openPath(base.ref, text(lpSubKey), opened.ref); status != ERROR_SUCCESS)
        return status;
    *phkResult = HandleTable::instance().add(std::move(opened));
    return ERROR_SUCCESS;
}

LONG RegOpenKeyA(HKEY hKey, const char* lpSubKey, PHKEY phkResult)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    // With no subkey, the caller's own handle comes back after a check that it resolves. Closing
    // the result therefore closes that same handle.
    if (text(lpSubKey).empty()) {
        OpenKey base;
        if (const LONG status = HandleTable::instance().resolve(hKey, base); status != ERROR_SUCCESS)
            return status;
        *phkResult = hKey;
        return ERROR_SUCCESS;
    }
    // Through this call the opened key always gets full access.
    return RegOpenKeyExA(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult);
}

LONG RegCreateKeyExA(HKEY hKey, const char* lpSubKey, DWORD, char*, DWORD, REGSAM samDesired, const void*,
                     PHKEY phkResult, DWORD* lpdwDisposition)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    OpenKey base;
    if (const LONG status = HandleTable::instance().resolve(hKey, base); status != ERROR_SUCCESS)
        return status;
    OpenKey opened{base.backend, {}, samDesired};
    bool created = false;
    // createPath reports through created whether the key was new, and that picks the disposition
    // set below.
    if (base.access & KEY_CREATE_SUB_KEY) {
        if (const LONG status = base.backend->createPath(base.ref, text(lpSubKey), opened.ref, created);
            status != ERROR_SUCCESS)
            return status;
    } else {
        // Without the right to create subkeys only an existing key opens;
        // the check comes first, so a refused call changes nothing.
        const LONG status = base.backend->openPath(base.ref, text(lpSubKey), opened.ref);
        // A missing key under a base without KEY_CREATE_SUB_KEY gives ERROR_ACCESS_DENIED, since
        // creating it would need that right.
        if (status == ERROR_FILE_NOT_FOUND)
            return ERROR_ACCESS_DENIED;
        if (status != ERROR_SUCCESS)
            return status;
    }
    if (lpdwDisposition)
        *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *phkResult = HandleTable::instance().add(std::move(opened));
    return ERROR_SUCCESS;
}

LONG RegCreateKeyA(HKEY hKey, const char* lpSubKey, PHKEY phkResult)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    // An empty subkey returns the base handle itself, through RegOpenKeyA's same-handle path.
    if (text(lpSubKey).empty())
        return RegOpenKeyA(hKey, nullptr, phkResult);
    return RegCreateKeyExA(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, phkResult,
                           nullptr);
}

LONG RegCloseKey(HKEY hKey) { return HandleTable::instance().remove(hKey); }

LONG RegQueryValueExA(HKEY hKey, const char* lpValueName, DWORD*, DWORD* lpType, BYTE* lpData, DWORD* lpcbData)
{
    // A data buffer without a size is refused before any lookup. A null lpData with a size only
    // asks for the size needed.
    if (lpData && !lpcbData)
        return ERROR_INVALID_PARAMETER;
    OpenKey key;
    if (const LONG status = resolveWithAccess(hKey, KEY_QUERY_VALUE, key); status != ERROR_SUCCESS)
        return status;
    DWORD type = REG_NONE;
    std::string data;
    if (const LONG status = key.backend->getValue(key.ref, text(lpValueName), type, data); status != ERROR_SUCCESS)
        return status;
    // The type is reported even when copyData then returns ERROR_MORE_DATA.
    if (lpType)
        *lpType = type;
    return copyData(type, data, lpData, lpcbData);
}

LONG RegSetValueExA(HKEY hKey, const char* lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    if (!lpData && cbData)
        return ERROR_INVALID_PARAMETER;
    OpenKey key;
    if (const LONG status = resolveWithAccess(hKey, KEY_SET_VALUE, key); status != ERROR_SUCCESS)
        return status;
    // A null lpData with cbData 0 stores an empty value.
    const std::string_view data(reinterpret_cast<const char*>(lpData), lpData ? cbData : 0);
    return key.backend->setValue(key.ref, text(lpValueName), dwType, data);
}

LONG RegDeleteValueA(HKEY hKey, const char* lpValueName)
{
    OpenKey key;
    if (const LONG status = resolveWithAccess(hKey, KEY_SET_VALUE, key); status != ERROR_SUCCESS)
        return status;
    return key.backend->deleteValue(key.ref, text(lpValueName));
}

LONG RegDeleteKeyA(HKEY hKey, const char* lpSubKey)
{
    // A null subkey is refused here, while RegDeleteTreeA below takes null as an empty path.
    if (!lpSubKey)
        return ERROR_INVALID_PARAMETER;
    OpenKey key;
    if (const LONG status = HandleTable::instance().resolve(hKey, key); status != ERROR_SUCCESS)
        return status;
    return key.backend->deletePath(key.ref, lpSubKey, false);
}

LONG RegDeleteTreeA(HKEY hKey, const char* lpSubKey)
{
    OpenKey key;
    if (const LONG status = HandleTable::instance().resolve(hKey, key); status != ERROR_SUCCESS)
        return status;
    return key.backend->deletePath(key.ref, text(lpSubKey), true);
}

LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, char* lpName, DWORD* lpcchName, DWORD*, char* lpClass,
                   DWORD* lpcchClass, void*)
{
    if (!lpName || !lpcchName)
        return ERROR_INVALID_PARAMETER;
    OpenKey key;
    if (const LONG status = resolveWithAccess(hKey, KEY_ENUMERATE_SUB_KEYS, key); status != ERROR_SUCCESS)
        return status;
    std::string name;
    if (const LONG status = key.backend->subKeyAt(key.ref, dwIndex, name); status != ERROR_SUCCESS)
        return status;
    if (const LONG status = copyName(name, lpName, lpcchName); status != ERROR_SUCCESS)
        return status;
    // Keys have no class. A class buffer with room gets an empty string, and its length is
    // reported as 0.
    if (lpClass && lpcchClass && *lpcchClass)
        lpClass[0] = '\0';
    if (lpcchClass)
        *lpcchClass = 0;
    return ERROR_SUCCESS;
}

LONG RegEnumKeyA(HKEY hKey, DWORD dwIndex, char* lpName, DWORD cchName)
{
    // The address of the by-value cchName is passed, so the length written back never reaches the
    // caller.
    return RegEnumKeyExA(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, char* lpValueName, DWORD* lpcchValueName, DWORD*, DWORD* lpType,
                   BYTE* lpData, DWORD* lpcbData)
{
    if (lpData && !lpcbData)
        return ERROR_INVALID_PARAMETER;
    OpenKey key;
    if (const LONG status = resolveWithAccess(hKey, KEY_QUERY_VALUE, key); status != ERROR_SUCCESS)
        return status;
    std::string name, data;
    DWORD type = REG_NONE;
    if (const LONG status = key.backend->valueAt(key.ref, dwIndex, name, type, data); status != ERROR_SUCCESS)
        return status;
    // The name is copied before the data. A name buffer that is too small returns ERROR_MORE_DATA
    // before the type or data is written, and a null name buffer gives ERROR_INVALID_PARAMETER.
    if (const LONG status = copyName(name, lpValueName, lpcchValueName); status != ERROR_SUCCESS)
        return status;
    if (lpType)
        *lpType = type;
    return copyData(type, data, lpData, lpcbData);
}

LONG RegQueryInfoKeyA(HKEY hKey, char* lpClass, DWORD* lpcchClass, DWORD*, DWORD* lpcSubKeys, DWORD* lpcbMaxSubKeyLen,
                      DWORD* lpcbMaxClassLen, DWORD* lpcValues, DWORD* lpcbMaxValueNameLen, DWORD* lpcbMaxValueLen,
                      DWORD* lpcbSecurityDescriptor, void*)
{
    OpenKey key;
    if (const LONG status = resolveWithAccess(hKey, KEY_QUERY_VALUE, key); status != ERROR_SUCCESS)
        return status;
    orv::platform::KeyInfo info;
    if (const LONG status = key.backend->info(key.ref, info); status != ERROR_SUCCESS)
        return status;
    // The class length, maximum class length and security descriptor size are always 0. The counts
    // and maximum lengths come from the backend's info.
    if (lpClass && lpcchClass && *lpcchClass)
        lpClass[0] = '\0';
    if (lpcchClass)
        *lpcchClass = 0;
    if (lpcSubKeys)
        *lpcSubKeys = info.subKeys;
    if (lpcbMaxSubKeyLen)
        *lpcbMaxSubKeyLen = info.maxSubKeyLen;
    if (lpcbMaxClassLen)
        *lpcbMaxClassLen = 0;
    if (lpcValues)
        *lpcValues = info.values;
    if (lpcbMaxValueNameLen)
        *lpcbMaxValueNameLen = info.maxValueNameLen;
    if (lpcbMaxValueLen)
        *lpcbMaxValueLen = info.maxValueLen;
    if (lpcbSecurityDescriptor)
        *lpcbSecurityDescriptor = 0;
    return ERROR_SUCCESS;
}
