/*
 * Lists the leftovers of programs removed earlier. It considers each removal backup taken from the
 * current registry whose entry is not registered again. One LeftoverFinder, built from the current
 * prefix and the still registered programs, turns each such backup into a ProgramLeftovers.
 * leftoversCommand prints those items or, with trash, hands each program's items to trashSure.
 */
#include "leftovers/RemovedLeftovers.h"

#include "leftovers/LeftoverFinder.h"
#include "leftovers/ProgramValues.h"
#include "product/RegistryOrigin.h"
#include "leftovers/TrashMover.h"

#include <QDir>
#include <QSet>

namespace orv::leftovers {

bool findRemovedLeftovers(const QString& backupFolder, QList<ProgramLeftovers>& out, QString* error,
                          const LeftoverPlaces& places)
{
    QList<ProgramValues> registered;
    if (!readRegisteredPrograms(registered, error))
        return false;
    // Keys are case-folded, so a backup of "Foo" is skipped while "foo" is registered.
    QSet<QString> keys;
    for (const ProgramValues& program : registered)
        keys.insert(program.key.toCaseFolded());
    const product::RegistryOrigin origin = product::RegistryOrigin::current();
    const LeftoverFinder finder(origin.prefix(), places, registered);

    QDir folder(backupFolder);
    folder.setNameFilters({QStringLiteral("removed-*.reg")});
    folder.setFilter(QDir::Files | QDir::Hidden);
    folder.setSorting(QDir::Name | QDir::IgnoreCase);
    QSet<QString> seen;  // an item proposed for one program is not listed again
    // Backups are read in case-insensitive name order, so a path proposed for two programs goes to
    // the earlier name. A program left with no items is dropped.
    for (const QString& name : folder.entryList()) {
        RemovedProgram removed;
        if (!readRemovalBackup(folder.filePath(name), removed, nullptr))
            continue;
        // A backup is skipped if it has no recorded origin, comes from another registry, or has a
        // key that is registered again.
        if (!removed.hasOrigin || !(removed.origin == origin) || keys.contains(removed.values.key.toCaseFolded()))
            continue;
        ProgramLeftovers program{removed.values.key, folder.filePath(name), {}};
        for (const LeftoverItem& item : finder.find(removed.values))
            if (!seen.contains(item.path)) {
                seen.insert(item.path);
                program.items.append(item);
            }
        if (!program.items.isEmpty())
            out.append(std::move(program));
    }
    return true;
}

CommandOutput leftoversCommand(const QString& backupFolder, bool trash, const LeftoverPlaces& places)
{
    CommandOutput output;
    QList<ProgramLeftovers> programs;
    QString error;
    if (!findRemovedLeftovers(backupFolder, programs, &error, places)) {
        output.err = QStringLiteral("orvintale-uninstaller: the registry cannot be read: %1\n").arg(error).toUtf8();
        output.status = 1;
        return output;
    }
    auto line = [](const QString& key, const LeftoverItem& item) {
        return (key + QStringLiteral("|||") + kindName(item.kind) + QStringLiteral("|||") + item.path + u'\n')
            .toUtf8();
    };
    for (const ProgramLeftovers& program : programs) {
        if (!trash) {
            for (const LeftoverItem& item : program.items)
                output.out += line(program.key, item);
            continue;
        }
        // With trash, an item gets a line only if it was moved. Status stays 1 once any program
        // had a failure.
        trashSure(program.items, [&](const LeftoverItem& item) { return line(program.key, item); }, output);
    }
    return output;
}

void trashSure(const LeftoverItems& items, const std::function<QByteArray(const LeftoverItem&)>& line,
               CommandOutput& output)
{
    LeftoverItems sure;
    for (const LeftoverItem& item : items)
        if (item.sure)
            sure.append(item);
    // Only items marked sure go on, narrowed further by movable. moveAll skips an only-if-empty
    // folder that still holds something, and this counts as no failure.
    sure = movable(sure);
    const TrashOutcome outcome = TrashMover().moveAll(sure);
    for (const LeftoverItem& item : sure)
        if (outcome.moved.contains(item.path))
            output.out += line(item);
    for (const QString& failed : outcome.failed)
        output.err += QStringLiteral("orvintale-uninstaller: not moved to the trash: %1\n").arg(failed).toUtf8();
    if (!outcome.failed.isEmpty())
        output.status = 1;
}

}  // namespace orv::leftovers
