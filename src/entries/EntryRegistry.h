#pragma once
// The registrations under HKEY_LOCAL_MACHINE's uninstall key as the entry
// windows read and change them. A registration's key is the uninstall key
// path followed by its name; every read, write and deletion goes through
// ModRegistry, which reports no failure (a value that cannot be read is an
// empty text, a write or deletion that fails leaves the registry as it was).

#include <QString>

namespace orv::entries {

class EntryRegistry {
public:
    // keyPath: the uninstall key path as the main window holds it,
    // "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\". An empty path
    // (the main window has unloaded) names no registration: nothing is read,
    // written or deleted.
    explicit EntryRegistry(QString keyPath);

    // The subkey of registration name under HKEY_LOCAL_MACHINE; empty when
    // the path or the name is empty.
    QString subKey(const QString& name) const;

    // Whether the registration's key exists (names compare ignoring case,
    // as the registry compares them).
    bool exists(const QString& name) const;
    // Whether the registration's key has subkeys (which deleteKey leaves).
    bool hasSubKeys(const QString& name) const;

    // The value's text up to its first NUL, empty when it cannot be read.
    QString read(const QString& name, const QString& valueName) const;
    // Writes text as a REG_SZ value, creating the key and its parents.
    void writeString(const QString& name, const QString& valueName, const QString& text) const;
    // Deletes the registration's key; a key with subkeys stays.
    void deleteKey(const QString& name) const;

private:
    QString keyPath_;
};

}  // namespace orv::entries
