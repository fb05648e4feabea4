/*
 * Reads the uninstall entries under HKEY_LOCAL_MACHINE through ModRegistry, either key by key
 * (LoadUninstallKeys, then ReadUninstallEntry per name) or in one enumeration (ReadCatalogue,
 * ReadDisplayNames), and works out the list's starting order from display names. ListedOrder is
 * the one sorting rule; ListedEntries applies it to whole entries and listOutput to the --list
 * lines.
 */
#include "app/Catalogue.h"

#include "registry/ModRegistry.h"
#include "ui/ListOrder.h"

#include <algorithm>
#include <vector>

namespace orv::app {

using product::kUninstallKeyPath;

void LoadUninstallKeys(QString& keyPath, QStringList& names)
{
    // keyPath is handed back so the caller can pass it, with each name, to ReadUninstallEntry.
    keyPath = kUninstallKeyPath;
    ModRegistry::EnumRegSubKeys(HKEY_LOCAL_MACHINE, keyPath, names);
}

product::UninstallEntry ReadUninstallEntry(const QString& keyPath, const QString& name)
{
    // Name and path are joined with nothing between them, so keyPath must already end with a
    // separator.
    const QString key = keyPath + name;
    product::UninstallEntry entry;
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

void ReadCatalogue(const std::function<void(const product::UninstallEntry& entry)>& each)
{
    // Built once; its order fixes which index of values in the callback below holds which value.
    static const QStringList kValueNames = {QStringLiteral("DisplayName"),    QStringLiteral("UninstallString"),
                                            QStringLiteral("Publisher"),      QStringLiteral("DisplayVersion"),
                                            QStringLiteral("HelpLink"),       QStringLiteral("URLInfoAbout"),
                                            QStringLiteral("Contact")};
    // One entry is refilled for every subkey, so a callback sees only the current subkey's values
    // and must copy the entry to keep it.
    product::UninstallEntry entry;
    ModRegistry::EnumRegSubKeysWithValues(HKEY_LOCAL_MACHINE, kUninstallKeyPath, kValueNames,
                                          [&](const QString& name, const QStringList& values) {
                                              entry.RegistryName = name;
                                              // values follows kValueNames: index 0 is DisplayName
                                              // through 6, Contact.
                                              entry.DisplayName = values[0];
                                              entry.UninstallString = values[1];
                                              entry.Publisher = values[2];
                                              entry.DisplayVersion = values[3];
                                              entry.HelpLink = values[4];
                                              entry.URLInfoAbout = values[5];
                                              entry.Contact = values[6];
                                              each(entry);
                                          });
}

QList<product::UninstallEntry> ReadCatalogue()
{
    QList<product::UninstallEntry> entries;
    // Each handed entry is copied into the list, since the one passed is overwritten by the next
    // subkey.
    ReadCatalogue([&](const product::UninstallEntry& entry) { entries.append(entry); });
    return entries;
}

void ReadDisplayNames(QStringList& names, QStringList& displayNames)
{
    ModRegistry::EnumRegSubKeysWithValue(HKEY_LOCAL_MACHINE, kUninstallKeyPath, QStringLiteral("DisplayName"), names,
                                         displayNames);
}

std::vector<qsizetype> ListedOrder(const QStringList& displayNames)
{
    // The list view's order: each name's sort key computed once.
    struct Keyed {
        QString folded;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<std::size_t>(displayNames.size()));
    for (qsizetype i = 0; i < displayNames.size(); ++i) {
        // Entries with an empty display name are dropped, so the result can be shorter than
        // displayNames, but each index still points into displayNames.
        if (!displayNames[i].isEmpty())
            keyed.push_back(Keyed{orv::ui::listSortKey(displayNames[i]), i});
    }
    // stable_sort keeps the registry's order among equal keys: for "beta", "", "Alpha", "alpha",
    // with the two alphas given equal keys, the result is 2, 3, 0.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.folded < b.folded; });
    std::vector<qsizetype> order;
    order.reserve(keyed.size());
    for (const Keyed& key : keyed)
        order.push_back(key.index);
    return order;
}

QList<product::UninstallEntry> ListedEntries(const QList<product::UninstallEntry>& entries)
{
    QStringList displayNames;
    displayNames.reserve(entries.size());
    for (const product::UninstallEntry& entry : entries)
        displayNames.append(entry.DisplayName);
    QList<product::UninstallEntry> listed;
    for (const qsizetype index : ListedOrder(displayNames))
        listed.append(entries[index]);
    return listed;
}

}  // namespace orv::app
