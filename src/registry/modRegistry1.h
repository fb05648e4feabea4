#pragma once
// Path-based registry routines: full key path texts such as
// "HKEY_CURRENT_USER\Control Panel\Desktop", and split paths made of a root
// handle and up to three parts. Not reentrant (module state, UI thread only).

#include "regapi/RegistryApi.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orv::modRegistry1 {

// --- full key path texts ---------------------------------------------------

// Splits "ROOT\sub\path" in place: root gets the root's handle (0 when the
// name is unknown) and keyPath becomes the subkey part. A text that does not
// start with "HKEY_" or ends with a backslash shows "Incorrect Format:" and
// returns false; root and keyPath are then left as they were.
bool ParseKeyPath(QString& keyPath, HKEY& root);

// Case-sensitive lookup of the seven root names; 0 for any other text.
HKEY RootKeyFromName(const QString& name);

// The value read as a 32-bit integer (int; data shorter than 4 bytes is
// zero-extended), the text "Error" when the key or value cannot be read or is
// longer than 4 bytes, or an invalid QVariant for an unknown root.
QVariant GetValue(const QString& keyPath, const QString& valueName);

// Write into an existing key; nothing happens when the key is missing.
void SetDWordValue(const QString& keyPath, const QString& valueName, qint32 value);
void SetStringValue(const QString& keyPath, const QString& valueName, const QString& text);

// Opens or creates the key together with any missing parents.
void CreateKey(const QString& keyPath);

// --- split key paths -------------------------------------------------------

QString JoinKeyPath(const QString& a, const QString& b, const QString& c);
HKEY RootKeyFromNameAnyCase(const QString& name);
QString RootNameFromKey(HKEY root);

// Reads a value of an open key: text for REG_SZ/REG_EXPAND_SZ, spaced
// upper-case hex for REG_BINARY, int for REG_DWORD/REG_DWORD_BIG_ENDIAN.
// value starts as empty text and becomes invalid when a data read fails.
// Returns the registry status, or -1 for any other type.
LONG QueryValueData(HKEY key, const QString& valueName, QVariant& value, DWORD& type);

// The value under root\JoinKeyPath(a, b, c), or def when it is missing or blank.
QVariant GetValueOrDefault(const QString& b, const QString& c, const QString& valueName, const QString& def,
                           HKEY root, const QString& a, bool openForWriting);

// Deletes one value (valueName not empty) or a whole key tree.
bool DeleteValueOrKey(const QString& b, const QString& c, const QString& valueName, HKEY root, const QString& a);

// Lists the immediate subkeys of rootName\path; path is normalised in place.
void ListSubKeys(QStringList& names, QList<bool>& hasSubKeys, const QString& rootName, QString& path,
                 bool collectFlags);

}  // namespace orv::modRegistry1
