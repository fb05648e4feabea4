#pragma once
// Where a registration lives, and the row key that names it.
//
// The list shows the entries of every uninstall key the registry has (its
// views): the embedded store has one, the machine's own; a Wine prefix has
// the three that Wine's own uninstaller reads, in its order: the machine's
// own (64-bit) key, the 32-bit key under Wow6432Node, and the user's key.
//
// A row key names one entry of one view, and no other:
// - an entry of the machine's own view (every entry on the store): its
//   subkey name, "7-Zip";
// - an entry of another view: its whole key path,
//   "HKEY_LOCAL_MACHINE\SOFTWARE\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\7-Zip"
//   or "HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\7-Zip".
// A key name never holds a backslash, so the two forms never meet. The row
// key is the list row's key, the "Registry Name" column, what --list prints
// and what every entry operation takes; entryKeyOf is the one way from a
// row key to the key it names.

#include "platform/RegistryTypes.h"

#include <QList>
#include <QString>

#include <optional>

namespace orv::product {

enum class ViewKind {
    Machine,    // HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall
    Machine32,  // HKEY_LOCAL_MACHINE\SOFTWARE\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall
    User,       // HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall
};

// One uninstall key whose subkeys are registrations.
struct UninstallView {
    ViewKind kind = ViewKind::Machine;
    // On a Wine prefix the list leaves out what Wine's uninstaller leaves
    // out (wine/WineUninstallView.h); on the store it lists every entry
    // with a display name.
    bool winesListing = false;

    HKEY root() const;
    // The key's path below its root, without a trailing backslash.
    QString path() const;
    // "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER".
    QString rootName() const;
    // The root name, a backslash and the path: the key as a registry file
    // names it.
    QString fullPath() const;
    // A word that tells the view apart in a file name: empty for the
    // machine's own view, "32-bit", "user".
    QString tag() const;

    bool operator==(const UninstallView&) const = default;
};

// The views of the embedded store (the machine's key alone) and of a Wine
// prefix (the three, in Wine's order).
QList<UninstallView> storeViews();
QList<UninstallView> winePrefixViews();
// The views of the registry the Reg* calls use now.
QList<UninstallView> uninstallViews();

// One registration: its view and its subkey name there.
struct EntryKey {
    UninstallView view;
    QString name;

    // The row key that names it (see above).
    QString rowKey() const;
    // The key's path below view.root(): the view's path, a backslash, the name.
    QString subKey() const;
    // The key as a registry file names it ("HKEY_...\...\Uninstall\name").
    QString fullPath() const;

    bool operator==(const EntryKey&) const = default;
};

// The registration a row key names among the current registry's views;
// none for an empty text, or for a key path that names no entry of those
// views (another view's, a key outside the uninstall keys, a subkey of an
// entry). A text that is not a key path is a name in the machine's own view,
// kept as it is: a name with backslashes names a key below the uninstall key,
// as the uninstall key path followed by the name does.
std::optional<EntryKey> entryKeyOf(const QString& rowKey);
std::optional<EntryKey> entryKeyOf(const QString& rowKey, const QList<UninstallView>& views);

// The registration whose key is subKey under root, when it is an entry (a
// direct subkey) of one of views; none otherwise. Path levels compare
// without regard to letter case, as the registry compares them. This is how
// a file that names a key (a backup) is read back.
std::optional<EntryKey> entryKeyAt(HKEY root, const QString& subKey, const QList<UninstallView>& views);

}  // namespace orv::product
