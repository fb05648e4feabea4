#pragma once
// The registry calls of the Windows API (ANSI entry points), over the current
// registry (regapi/CurrentRegistry.h). Same arguments, same status codes;
// texts are UTF-8.

#include "platform/RegistryTypes.h"

LONG RegOpenKeyA(HKEY hKey, const char* lpSubKey, PHKEY phkResult);
LONG RegOpenKeyExA(HKEY hKey, const char* lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LONG RegCreateKeyA(HKEY hKey, const char* lpSubKey, PHKEY phkResult);
LONG RegCreateKeyExA(HKEY hKey, const char* lpSubKey, DWORD Reserved, char* lpClass, DWORD dwOptions,
                     REGSAM samDesired, const void* lpSecurityAttributes, PHKEY phkResult,
                     DWORD* lpdwDisposition);
LONG RegCloseKey(HKEY hKey);

// lpData == nullptr asks for the type and size only. A buffer that is too
// small gives ERROR_MORE_DATA, the needed size in *lpcbData and an untouched
// buffer. String types stored without a NUL get one appended when it fits.
LONG RegQueryValueExA(HKEY hKey, const char* lpValueName, DWORD* lpReserved, DWORD* lpType, BYTE* lpData,
                      DWORD* lpcbData);
LONG RegSetValueExA(HKEY hKey, const char* lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                    DWORD cbData);
LONG RegDeleteValueA(HKEY hKey, const char* lpValueName);

// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise).
LONG RegDeleteKeyA(HKEY hKey, const char* lpSubKey);
// Deletes a key with its whole subtree in one change; lpSubKey may be null or
// empty to clear the key itself (its values and subkeys) as Windows does.
LONG RegDeleteTreeA(HKEY hKey, const char* lpSubKey);

LONG RegEnumKeyA(HKEY hKey, DWORD dwIndex, char* lpName, DWORD cchName);
// *lpcchName: in, the buffer size in bytes including the NUL; out, the name's
// length without it. Too small a buffer gives ERROR_MORE_DATA.
LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, char* lpName, DWORD* lpcchName, DWORD* lpReserved, char* lpClass,
                   DWORD* lpcchClass, void* lpftLastWriteTime);
LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, char* lpValueName, DWORD* lpcchValueName, DWORD* lpReserved,
                   DWORD* lpType, BYTE* lpData, DWORD* lpcbData);
// Counts and longest lengths (names in bytes without NUL, data in bytes).
LONG RegQueryInfoKeyA(HKEY hKey, char* lpClass, DWORD* lpcchClass, DWORD* lpReserved, DWORD* lpcSubKeys,
                      DWORD* lpcbMaxSubKeyLen, DWORD* lpcbMaxClassLen, DWORD* lpcValues,
                      DWORD* lpcbMaxValueNameLen, DWORD* lpcbMaxValueLen, DWORD* lpcbSecurityDescriptor,
                      void* lpftLastWriteTime);
