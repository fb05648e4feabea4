#pragma once
// The leftovers of programs removed in earlier runs: every automatic
// removal backup in the backup folder that was taken from the current
// registry, of a program that is no longer registered in it. What
// "orvintale-uninstaller --leftovers [--trash]" prints and moves.

#include "leftovers/LeftoverItem.h"
#include "leftovers/LeftoverPlaces.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace orv::leftovers {

struct ProgramLeftovers {
    QString key;         // the removed entry's key
    QString backupFile;  // its removal backup
    LeftoverItems items;
};

// The removal backups of backupFolder ("removed-*.reg"), oldest name first.
// False with *error when the current registry cannot be read; a backup that
// cannot be read is left out.
bool findRemovedLeftovers(const QString& backupFolder, QList<ProgramLeftovers>& out, QString* error,
                          const LeftoverPlaces& places = LeftoverPlaces::ofUser());

// What the command prints and its exit status: one "<key>|||<kind>|||<path>"
// line per item; with trash, the items the finder is sure of are moved to
// the trash and a line is printed for each one moved (a suspected item is
// only listed by --leftovers, never moved without being chosen). Status 0;
// 1 with a message on err when the registry cannot be read or an item could
// not be moved.
struct CommandOutput {
    QByteArray out;
    QByteArray err;
    int status = 0;
};
// Moves the items the finder is sure of (and that go with nothing only
// suspected) to the trash: line(item) is added to output.out for each one
// moved, a message to output.err for each one that was not (status 1).
void trashSure(const LeftoverItems& items, const std::function<QByteArray(const LeftoverItem&)>& line,
               CommandOutput& output);
CommandOutput leftoversCommand(const QString& backupFolder, bool trash,
                               const LeftoverPlaces& places = LeftoverPlaces::ofUser());

}  // namespace orv::leftovers
