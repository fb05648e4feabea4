#pragma once
// The installed-programs catalogue, the part that reads the registry: the
// subkey names of the uninstall key and the seven values of each entry. Filling the list widget
// is FrmMain's; the same reading serves the --list command and the benchmark.

#include "product/UninstallEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orv::app {

// The list's eight column headers, in sub-item order ("URL Info About " ends
// with a space).
inline const QStringList kListColumns = {
    QStringLiteral("Display Name"),   QStringLiteral("Uninstall String"), QStringLiteral("Registry Name"),
    QStringLiteral("Publisher"),      QStringLiteral("Display Version"),  QStringLiteral("Help Link"),
    QStringLiteral("URL Info About "), QStringLiteral("Contact")};

// LoadUninstallKeys: sets keyPath to kUninstallKeyPath and appends the name of
// every subkey of HKEY_LOCAL_MACHINE\keyPath to names (EnumRegSubKeys), in the
// registry's order. A missing key appends nothing.
void LoadUninstallKeys(QString& keyPath, QStringList& names);

// Reads the seven values of HKEY_LOCAL_MACHINE\keyPath+name with ReadRegValue,
// in the order DisplayName, UninstallString, Publisher, DisplayVersion,
// HelpLink, URLInfoAbout, Contact; a value that cannot be read is empty.
product::UninstallEntry ReadUninstallEntry(const QString& keyPath, const QString& name);

// Every subkey of the uninstall key read as above, in the registry's order,
// including those without a display name: the names and the seven values of
// all of them in one registry call, each entry handed to each as it is read
// and not kept.
void ReadCatalogue(const std::function<void(const product::UninstallEntry& entry)>& each);
// The same, as a list.
QList<product::UninstallEntry> ReadCatalogue();

// The subkey names of the uninstall key in the registry's order and the
// display name of each (empty where it has none): what --list prints, read
// in one registry call.
void ReadDisplayNames(QStringList& names, QStringList& displayNames);

// The positions of the entries the list shows (non-empty display name) in
// the list's starting order: by display name ascending ignoring letter case
// (listSortKey), equal names in the registry's order.
std::vector<qsizetype> ListedOrder(const QStringList& displayNames);

// The entries the list shows, in that order.
QList<product::UninstallEntry> ListedEntries(const QList<product::UninstallEntry>& entries);

}  // namespace orv::app
