#pragma once
// Reads that the Windows API makes one call per item, made in one call
// through a key handle of the Reg* calls.

#include "RegistryApi.h"
#include "RegistryStore.h"

#include <vector>

namespace orv::platform {

// Appends every subkey of the open key hKey, in enumeration order, with its
// value lpValueName as RegQueryValueExA reads it. Needs the right to
// enumerate subkeys. Returns ERROR_SUCCESS once every subkey is listed, else
// the status that ended the enumeration (what came before it stays in out).
LONG RegEnumKeysWithValueA(HKEY hKey, const char* lpValueName, std::vector<SubKeyValue>& out);

}  // namespace orv::platform
