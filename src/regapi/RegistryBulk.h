#pragma once
// Reads and writes that the Windows API makes one call per item, made in one
// call through a key handle of the Reg* calls.

#include "platform/RegistryBackend.h"
#include "regapi/RegistryApi.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace orv::regapi {

// Appends every subkey of the open key hKey, in enumeration order, with its
// value lpValueName as RegQueryValueExA reads it. Needs the right to
// enumerate subkeys. Returns ERROR_SUCCESS once every subkey is listed, else
// the status that ended the enumeration (what came before it stays in out).
LONG RegEnumKeysWithValueA(HKEY hKey, const char* lpValueName, std::vector<platform::SubKeyValue>& out);

// Visits every subkey of the open key hKey, in enumeration order, with its
// values valueNames as RegQueryValueExA reads them
// (RegistryBackend::subKeysWithValues). Needs the right to enumerate
// subkeys. Returns ERROR_SUCCESS once every subkey is visited or visit ended
// the call, else the status that ended the enumeration.
LONG RegEnumKeysWithValuesA(HKEY hKey, std::span<const std::string_view> valueNames,
                            const platform::SubKeyValuesVisitor& visit);

// Writes the values into the open key hKey in order, as RegSetValueExA one
// after another would. Needs the right to set values. On failure *failed
// (when given) is the index of the first value not written; at most the
// values before it are written.
LONG RegSetValuesA(HKEY hKey, std::span<const platform::ValueWrite> values, std::size_t* failed);

// Visits the open key hKey and every key below it, depth first in
// enumeration order, each with its values (RegistryBackend::walkTree).
// Needs the rights to enumerate subkeys and to query values.
LONG RegWalkTreeA(HKEY hKey, const platform::TreeVisitor& visit, std::string* failedPath);

}  // namespace orv::regapi
