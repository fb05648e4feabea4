#pragma once
// What the main window runs for backups: Backup_Registry (the export of the
// selected entry), the backup manager shown modally, the three items of the
// backup tree's menu (Menu2), which act in the open manager, and the
// automatic backup right before an entry's key is deleted. The main window
// keeps one of these for its lifetime; it holds the current display name
// that labels the manager.

#include <QPointer>
#include <QString>

namespace orv::platform {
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

    // Exports the host's selected entry into the export file and notes its
    // display name (with no selected row, nothing is exported and the
    // previous name stays), then labels the manager ">> Backup For : "
    // and the name, loading the manager when it is not loaded.
    void Backup_Registry(platform::MainWindowHost& host);

    // Shows the manager modally over the host's window (loading it first
    // when Backup_Registry has not); it is destroyed when it closes. When a
    // backup was handed over for restoring meanwhile, the host's list is
    // read again afterwards.
    void showBackupRegistry(platform::MainWindowHost& host);

    // Menu2's items, acting in the open manager; nothing when none is open.
    void kembalikan_registry();
    void Hapus();
    void repaintBackupTree();
    void panggil_Nodes();

    // Saves the export of the entry keyName in the backup folder as
    // removed-<key>-<yyyymmdd-hhmmss>.reg. A failure saves nothing and stops
    // nothing: the entry is deleted all the same. Returns the file's path,
    // or empty.
    QString beforeEntryRemoved(platform::MainWindowHost& host, const QString& keyName);

    // The open (loaded) manager, or null.
    FrmBackupRegistry* manager() const;
    // The display name of the last entry Backup_Registry exported.
    QString currentDisplayName() const { return currentDisplayName_; }

private:
    FrmBackupRegistry* load(platform::MainWindowHost& host);

    QPointer<FrmBackupRegistry> manager_;
    QString currentDisplayName_;
};

}  // namespace orv::backups
