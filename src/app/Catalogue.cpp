#include "Catalogue.h"

#include "ListOrder.h"
#include "ModRegistry.h"

#include <algorithm>

namespace orv::app {
namespace {
QString orNotAvailable(const QString& text)
{
    return text.isEmpty() ? kNotAvailable : text;
}
}  // namespace

QStringList UninstallEntry::subItems() const
{
    return {orNotAvailable(UninstallString), orNotAvailable(RegistryName), orNotAvailable(Publisher),
            orNotAvailable(DisplayVersion),  orNotAvailable(HelpLink),     orNotAvailable(URLInfoAbout),
            orNotAvailable(Contact)};
}

void LoadUninstallKeys(QString& keyPath, QStringList& names)
{
    keyPath = kUninstallKeyPath;
    ModRegistry::EnumRegSubKeys(HKEY_LOCAL_MACHINE, keyPath, names);
}

UninstallEntry ReadUninstallEntry(const QString& keyPath, const QString& name)
{
    const QString key = keyPath + name;
    UninstallEntry entry;
    entry.RegistryName = name;
    entry.DisplayName = ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("DisplayName"));
    entry.UninstallString = ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("UninstallString"));
    entry.Publisher = ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("Publisher"));
    entry.DisplayVersion = ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("DisplayVersion"));
    entry.HelpLink = ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("HelpLink"));
    entry.URLInfoAbout = ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("URLInfoAbout"));
    entry.Contact = ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("Contact"));
    return entry;
}

QList<UninstallEntry> ReadCatalogue(bool displayNamesOnly)
{
    QString keyPath;
    QStringList names;
    LoadUninstallKeys(keyPath, names);
    QList<UninstallEntry> entries;
    entries.reserve(names.size());
    for (const QString& name : std::as_const(names)) {
        if (displayNamesOnly) {
            UninstallEntry entry;
            entry.RegistryName = name;
            entry.DisplayName =
                ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, keyPath + name, QStringLiteral("DisplayName"));
            entries.append(entry);
        } else {
            entries.append(ReadUninstallEntry(keyPath, name));
        }
    }
    return entries;
}

QList<UninstallEntry> ListedEntries(const QList<UninstallEntry>& entries)
{
    QList<UninstallEntry> listed;
    listed.reserve(entries.size());
    for (const UninstallEntry& entry : entries)
        if (!entry.DisplayName.isEmpty())
            listed.append(entry);
    std::stable_sort(listed.begin(), listed.end(), [](const UninstallEntry& a, const UninstallEntry& b) {
        return orv::platform::compareListText(a.DisplayName, b.DisplayName) < 0;
    });
    return listed;
}

}  // namespace orv::app
