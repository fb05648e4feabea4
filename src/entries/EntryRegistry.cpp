#include "EntryRegistry.h"

#include "ModRegistry.h"

#include <utility>

namespace orv::entries {

EntryRegistry::EntryRegistry(QString keyPath) : keyPath_(std::move(keyPath))
{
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

QString EntryRegistry::read(const QString& name, const QString& valueName) const
{
    const QString key = subKey(name);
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
