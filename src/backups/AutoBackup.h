#pragma once
// The automatic backup of an uninstall entry, made right before its key is
// deleted (the uninstall flow's "Clear", the remove-entry window's
// "&Remove"): the export of the key is saved in the backup folder as
// removed-<key>-<yyyymmdd-hhmmss>.reg, where the backup manager lists it and
// restores it like any other backup.

#include "BackupFolder.h"

#include <QDateTime>
#include <QString>

namespace orv::backups {

// Exports the entry key (a subkey of uninstallKeyPath under
// HKEY_LOCAL_MACHINE; an empty path stands for the uninstall key) into
// folder. Returns the saved file's path, or empty when nothing was saved
// (an empty key name, a key that does not exist, a failed export or write;
// *error says why). Two backups of one key in the same second get "-2",
// "-3"... before ".reg".
QString backUpRemovedEntry(const BackupFolder& folder, const QString& uninstallKeyPath, const QString& key,
                           const QDateTime& when = QDateTime::currentDateTime(), QString* error = nullptr);

}  // namespace orv::backups
