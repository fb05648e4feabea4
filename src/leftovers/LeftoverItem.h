#pragma once
// One thing a removed program left behind, as the finder proposes it.

#include <QList>
#include <QString>
#include <QStringList>

namespace orv::leftovers {

enum class LeftoverKind {
    Folder, MenuLauncher, DesktopLauncher, Shortcut, Icon, FileType,
    MenuFile,       // a .menu file of applications-merged
    MenuFolder,     // a folder of launchers in the desktop menu
    MenuDirectory,  // a .directory file: a menu folder's name and icon
};

// The kind as the leftovers window, --leftovers and --orphans name it:
// "folder", "menu launcher", "desktop launcher", "shortcut", "icon", "file
// type", "menu file", "menu folder", "menu directory".
QString kindName(LeftoverKind kind);

struct LeftoverItem {
    LeftoverKind kind = LeftoverKind::Folder;
    QString path;       // absolute Linux path of the file or folder to move
    bool sure = true;   // false: only suspected (offered unchecked)
    // A folder that is a leftover only once the items before it are gone:
    // moved only while it is empty.
    bool onlyIfEmpty = false;
    // The items (paths) this one is a leftover with: an icon with the
    // launchers that name it, a menu file with its launcher. It goes only
    // when they all go.
    QStringList goesWith;
    bool operator==(const LeftoverItem&) const = default;
};

using LeftoverItems = QList<LeftoverItem>;

// The items of chosen that may go: those whose goesWith items are all
// chosen too. An icon of a launcher the user keeps stays with it.
LeftoverItems movable(const LeftoverItems& chosen);

}  // namespace orv::leftovers
