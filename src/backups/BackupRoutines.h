#pragma once
// What the main window runs for backups: Backup_Registry (the export of the
// selected entry), the backup manager shown modally, the three items of the
// backup tree's menu (Menu2), which act in the open manager, and the
// automatic backup right before an entry's key is deleted or overwritten.
// The main window keeps one of these for its lifetime; it holds the current
// display name that labels the manager.

#include "backups/AutoBackup.h"

#include <QPointer>
#include <QString>

namespace orv::product {
class MainWindowHost;
}

namespace orv::backups {

class FrmBackupRegistry;

class BackupRoutines {
public:
    BackupRoutines();
    ~BackupRoutines();
    BackupRoutines(const BackupRoutines&) = delete;
    BackupRoutines& operator=(const BackupRoutines&) = delete;

    // Exports the host's selected entry into the export file (a failed
    // export is said in a message) and notes its display name (with no
    // selected row, nothing is exported and the previous name stays), then
    // labels the manager ">> Backup For : " and the name, loading the
    // manager when it is not loaded.
    void Backup_Registry(product::MainWindowHost& host);

    // Shows the manager modally over the host's window (loading it first
    // when Backup_Registry has not); it is destroyed when it closes. A
    // restore started in it reads the host's list again when its import
    // ends (FrmBackupRegistry::kembalikan_registry).
    void showBackupRegistry(product::MainWindowHost& host);

    // Menu2's items, acting in the open manager; nothing when none is open.
    void kembalikan_registry();
    void Hapus();
    void repaintBackupTree();
    void panggil_Nodes();

    // Right before the entry keyName is deleted (Removed) or two of its
    // values are overwritten by a new entry of its name (Replaced): saves
    // its export in the backup folder as removed-<key>-<yyyymmdd-hhmmss>.reg
    // or replaced-<key>-<yyyymmdd-hhmmss>.reg. Returns the file's path;
    // empty when the key does not exist (nothing to keep). A backup that
    // cannot be saved raises std::runtime_error with the message for the
    // user, so that the change does not go ahead.
    QString backUpEntry(product::MainWindowHost& host, const QString& keyName, EntryChange change);

    // The open (loaded) manager, or null.
    FrmBackupRegistry* manager() const;
    // The display name of the last entry Backup_Registry exported.
    QString currentDisplayName() const { return currentDisplayName_; }

private:
    FrmBackupRegistry* load(product::MainWindowHost& host);

    QPointer<FrmBackupRegistry> manager_;
    QString currentDisplayName_;
};

}  // namespace orv::backups
