/*
 * Maps registration names to subkeys under HKEY_LOCAL_MACHINE and reads, writes and deletes them.
 * Every operation first builds the subkey through subKey, and an empty result stops the operation,
 * which then returns false or empty text. exists and hasSubKeys open the key for reading and
 * always close it again.
 */
#include "entries/EntryRegistry.h"

#include "regapi/RegistryApi.h"
#include "registry/ModRegistry.h"

#include <utility>

namespace orv::entries {

EntryRegistry::EntryRegistry(QString keyPath) : keyPath_(std::move(keyPath))
{
    // Adds the separator once, so "…\Uninstall" and "…\Uninstall\" both give "…\Uninstall\Foo" for
    // the name "Foo".
    if (!keyPath_.isEmpty() && !keyPath_.endsWith(u'\\'))
        keyPath_.append(u'\\');
}

QString EntryRegistry::subKey(const QString& name) const
{
    // An empty name would make the uninstall key itself the target.
    if (keyPath_.isEmpty() || name.isEmpty())
        return QString();
    return keyPath_ + name;
}

namespace {

// Opens key under HKEY_LOCAL_MACHINE for reading; 0 when it cannot be opened.
HKEY openForReading(const QString& key)
{
    HKEY handle = 0;
    // An empty subkey is refused before any registry call.
    if (key.isEmpty() || RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.toUtf8().constData(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return 0;
    return handle;
}

}  // namespace

bool EntryRegistry::exists(const QString& name) const
{
    const HKEY handle = openForReading(subKey(name));
    // A key that cannot be opened counts as missing, whatever the reason.
    if (!handle)
        return false;
    RegCloseKey(handle);
    return true;
}

bool EntryRegistry::hasSubKeys(const QString& name) const
{
    const HKEY handle = openForReading(subKey(name));
    // A key that cannot be opened, or whose information cannot be queried, reports no subkeys.
    if (!handle)
        return false;
    DWORD subKeys = 0;
    const LONG status = RegQueryInfoKeyA(handle, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS && subKeys > 0;
}

QString EntryRegistry::read(const QString& name, const QString& valueName) const
{
    const QString key = subKey(name);
    // Returns empty text without calling ModRegistry when no subkey can be formed.
    if (key.isEmpty())
        return QString();
    return ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, key, valueName);
}

void EntryRegistry::writeString(const QString& name, const QString& valueName, const QString& text) const
{
    const QString key = subKey(name);
    if (!key.isEmpty())
        ModRegistry::WriteRegString(HKEY_LOCAL_MACHINE, key, valueName, text);
}

void EntryRegistry::deleteKey(const QString& name) const
{
    const QString key = subKey(name);
    if (!key.isEmpty())
        ModRegistry::DeleteRegKey(HKEY_LOCAL_MACHINE, key);
}

}  // namespace orv::entries
