#pragma once
// Finds what a removed program left behind: its install folder and, on a
// Wine prefix, the launchers Wine's menu builder made for it in the desktop
// menu and on the desktop, its Start Menu and desktop shortcuts inside the
// prefix, the icons only those launchers name, and its file type
// associations. It proposes nothing that ProtectedPaths refuses, no
// launcher of another prefix, and reads the registry of its own prefix
// only (the current registry).

#include "leftovers/LeftoverItem.h"
#include "leftovers/LeftoverPlaces.h"
#include "leftovers/PathMap.h"
#include "leftovers/ProgramValues.h"
#include "leftovers/ProtectedPaths.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

namespace orv::leftovers {

class LeftoverFinder {
public:
    // prefix: the Wine prefix of the registry (empty: the embedded store);
    // registered: the programs still registered in it; openCommand: the
    // open command of a file type's ProgID in that registry.
    LeftoverFinder(const QString& prefix, const LeftoverPlaces& places, const QList<ProgramValues>& registered,
                   std::function<QString(const QString&)> openCommand = openCommandOf);

    // The install folder of a removed program as a Linux path: its
    // InstallLocation, else the folder of its uninstaller or of its
    // DisplayIcon, each only when it is no system folder; empty when none.
    // *sure tells whether it came from InstallLocation; *asText gets the
    // same folder as text (PathMap's quick path).
    QString installFolder(const ProgramValues& removed, bool* sure = nullptr, QString* asText = nullptr) const;

    // The leftovers of a removed program, in the order they are to be
    // moved: files before the folders that hold them.
    LeftoverItems find(const ProgramValues& removed) const;

    const ProtectedPaths& guard() const { return guard_; }

private:
    // A launcher as the finder sees it: whether it is one of this prefix's,
    // its icon, and what it points at (its working folder, the program it
    // starts, through its shortcut when it starts one, or the program that
    // opens its file type).
    struct Launcher {
        bool ofThisPrefix = false;
        QString icon;
        QStringList targets;  // as text (PathMap's quick paths)
    };
    const Launcher& readLauncher(const QString& file, bool fileType) const;
    // Whether a launcher or shortcut with these targets is the removed
    // program's: one lies in its folder, none in a registered program's.
    bool isProgramsLauncher(const QStringList& targets, const QString& folder) const;
    bool targetsFolder(const QString& target, const QString& folder) const;
    // The target of a shortcut file as text; remembered.
    QString shortcutTarget(const QString& lnk) const;
    void findLaunchers(const QString& folder, LeftoverItems& items, QHash<QString, QStringList>& icons) const;
    void findDesktopLaunchers(const QString& folder, LeftoverItems& items, QHash<QString, QStringList>& icons) const;
    void findShortcuts(const QString& folder, LeftoverItems& items) const;
    void findFileTypes(const QString& folder, LeftoverItems& items, QHash<QString, QStringList>& icons) const;
    void findIcons(const QHash<QString, QStringList>& icons, const QSet<QString>& movedLaunchers, LeftoverItems& items) const;
    void addEmptiedFolders(const QStringList& files, const QString& top, const QStringList& keep, LeftoverKind kind,
                           LeftoverItems& items) const;
    bool isOfThisPrefix(const QString& winePrefix) const;

    PathMap paths_;
    LeftoverPlaces places_;
    // What a launcher or shortcut says does not depend on the program
    // looked for: each is read once.
    mutable QHash<QString, Launcher> launchers_;
    mutable QHash<QString, QString> shortcutTargets_;
    // The install folder being looked at, as text (empty when the same).
    mutable QString folderText_;
    ProtectedPaths guard_;
    std::function<QString(const QString&)> openCommand_;
};

// The leftovers of a removed program on the current registry (the store or
// the Wine prefix it is), with the user's folders. False with *error when
// the registry cannot be read.
bool findLeftovers(const ProgramValues& removed, LeftoverItems& items, QString* error,
                   const LeftoverPlaces& places = LeftoverPlaces::ofUser());

}  // namespace orv::leftovers
