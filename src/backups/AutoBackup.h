#pragma once
// The automatic backup of an uninstall entry, made right before its key is
// deleted (the uninstall flow's "Clear", the remove-entry window's
// "&Remove") or two of its values are overwritten (a new entry given its
// name): the export of the key is saved in the backup folder as
// removed-<key>-<yyyymmdd-hhmmss>.reg or replaced-<key>-<yyyymmdd-hhmmss>.reg,
// where the backup manager lists it and restores it like any other backup.

#include "backups/BackupFolder.h"

#include <QDateTime>
#include <QString>

namespace orv::backups {

// What is about to happen to the entry; names the backup.
enum class EntryChange { Removed, Replaced };

// The outcome of an automatic backup.
struct EntryBackup {
    QString file;   // the saved backup's path; empty when nothing was saved
    QString error;  // why the backup could not be saved; empty when it was, or when there was nothing to save
    bool failed() const { return !error.isEmpty(); }
};

// Exports the entry key (a subkey of uninstallKeyPath under
// HKEY_LOCAL_MACHINE; an empty path stands for the uninstall key) into
// folder. A key that does not exist has nothing to keep: nothing is saved,
// and that is no failure. Anything else that keeps the backup from being
// saved whole (an empty key name, an export or a write that fails) is. Two
// backups of one key in the same second get "-2", "-3"... before ".reg".
// note, when given, is a comment line (starting with ";") written right
// after the file's header: the registry the backup was taken from.
EntryBackup backUpEntry(const BackupFolder& folder, const QString& uninstallKeyPath, const QString& key,
                        EntryChange change, const QDateTime& when = QDateTime::currentDateTime(),
                        const QString& note = QString());

}  // namespace orv::backups
