#pragma once
// Handle-based registry helpers used by the catalogue and the entry
// operations. None of them reports a failure: reads give an empty text.

#include "regapi/RegistryApi.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace orv::ModRegistry {

// The value's data as text up to its first NUL (every type is read the same
// way); a null QString when the value, or its key, cannot be read.
QString ReadRegValue(HKEY root, const QString& subKey, const QString& valueName);

// Writes a REG_SZ with its terminating NUL, creating the key and its parents.
void WriteRegString(HKEY root, const QString& subKey, const QString& valueName, const QString& text);

// Deletes a key that has no subkeys; a key with subkeys stays.
void DeleteRegKey(HKEY root, const QString& subKey);

// Appends the name of every subkey, in the registry's order, to names.
void EnumRegSubKeys(HKEY root, const QString& subKey, QStringList& names);

// EnumRegSubKeys and ReadRegValue of one value name for each subkey, in one
// registry call: appends each subkey's name to names and its value, read as
// ReadRegValue reads it, to values.
void EnumRegSubKeysWithValue(HKEY root, const QString& subKey, const QString& valueName, QStringList& names,
                             QStringList& values);

// EnumRegSubKeys and ReadRegValue of several value names for each subkey, in
// one registry call: calls each with every subkey's name, in the registry's
// order, and its values in the order of valueNames, each read as
// ReadRegValue reads it. Nothing is kept between the calls.
void EnumRegSubKeysWithValues(HKEY root, const QString& subKey, const QStringList& valueNames,
                              const std::function<void(const QString& name, const QStringList& values)>& each);

}  // namespace orv::ModRegistry
