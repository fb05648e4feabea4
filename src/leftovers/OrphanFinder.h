#pragma once
// Finds the user's Wine desktop files that lead nowhere any more, whatever
// removed what they led to: the launchers Wine's menu builder made (below
// $XDG_DATA_HOME/applications/wine, and on the desktop folder, which is the
// home itself when there is none) that start a Wine prefix that no longer
// exists or is no longer a prefix (a folder holding system.reg and
// user.reg; Wine's default ~/.wine when the launcher names none), or that
// start a shortcut or program that is gone from a prefix that exists; with
// them the menu files of applications-merged that name only such
// launchers, the menu folders that they leave empty, the .directory files
// of desktop-directories that no remaining menu uses, and the icons of
// icons/hicolor/*/apps named as the menu builder names them that no
// remaining launcher names. Nothing outside those folders; no launcher
// whose command is not Wine's; what lies on a volume that may just not be
// mounted now (MountTable) is only suspected.

#include "leftovers/DesktopEntry.h"
#include "leftovers/LeftoverItem.h"
#include "leftovers/LeftoverPlaces.h"
#include "leftovers/MountTable.h"
#include "leftovers/PathMap.h"
#include "leftovers/RemovedLeftovers.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace orv::leftovers {

struct OrphanItem {
    LeftoverItem item;
    // The Wine prefix it belonged to, as its launchers name it; empty when
    // its launchers name several or when none is left to tell.
    QString prefix;
    bool operator==(const OrphanItem&) const = default;
};
using OrphanItems = QList<OrphanItem>;

class OrphanFinder {
public:
    // otherApplications: the applications folders besides the user's, where
    // a launcher that a menu file names may be found too.
    explicit OrphanFinder(LeftoverPlaces places, MountTable mounts = MountTable::ofSystem(),
                          QStringList otherApplications = systemApplicationFolders());

    // What leads nowhere, in the order it is to be moved: launchers, menu
    // files, icons, .directory files, then the menu folders they empty.
    OrphanItems find() const;

    // How a launcher stands.
    enum class Verdict {
        Live,       // it leads somewhere, or is none of Wine's, or it cannot be told
        Stale,      // its prefix, or its shortcut or program in a prefix that exists, is gone
        Suspected,  // the same, where a volume that is not mounted now may bring it back
    };
    // entry's verdict; *prefix gets the Wine prefix it starts (when it is
    // Wine's).
    Verdict judge(const DesktopEntry& entry, QString* prefix = nullptr) const;

    // The folder Wine puts desktop launchers in: the desktop folder, or the
    // home itself when there is none.
    QString desktopFolder() const;

    // The applications folders of $XDG_DATA_DIRS.
    static QStringList systemApplicationFolders();

private:
    Presence prefixPresence(const QString& prefix) const;
    // Whether what a launcher of a prefix that exists starts is there;
    // nothing when it cannot be told (a program named without a folder).
    std::optional<Presence> targetPresence(const QString& prefix, const WineExec& exec, const QString& path) const;
    PathMap& pathsOf(const QString& prefix) const;
    bool isKnownElsewhere(const QString& id) const;

    LeftoverPlaces places_;
    MountTable mounts_;
    QStringList otherApplications_;
    mutable QHash<QString, Presence> prefixes_;
    mutable QHash<QString, std::shared_ptr<PathMap>> paths_;
    mutable std::optional<QStringList> otherIds_;
};

// The items alone, and the number of launchers (menu and desktop) among them.
LeftoverItems leftoverItemsOf(const OrphanItems& items);
int launcherCount(const OrphanItems& items);

// What "--orphans" prints: one "<prefix>|||<kind>|||<path>|||<sure|suspected>"
// line per item; with trash, the items the finder is sure of (and that go
// with nothing that is only suspected) are moved to the trash and a line is
// printed for each one moved. Status 0; 1 with a message on err when an item
// could not be moved.
CommandOutput orphansCommand(bool trash, const LeftoverPlaces& places = LeftoverPlaces::ofUser());
CommandOutput orphansCommand(bool trash, const OrphanFinder& finder);

}  // namespace orv::leftovers
