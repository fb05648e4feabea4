#include "BackupRoutines.h"

#include "AutoBackup.h"
#include "BackupExport.h"
#include "DialogRunner.h"
#include "FrmBackupRegistry.h"
#include "MainWindowHost.h"
#include "ModRegistry.h"


namespace orv::backups {

BackupRoutines::BackupRoutines() = default;

BackupRoutines::~BackupRoutines()
{
    delete manager_.data();
}

FrmBackupRegistry* BackupRoutines::manager() const
{
    return manager_;
}

FrmBackupRegistry* BackupRoutines::load(platform::MainWindowHost& host)
{
    if (!manager_)
        manager_ = new FrmBackupRegistry(host, [this, &host] { Backup_Registry(host); });
    return manager_;
}

void BackupRoutines::Backup_Registry(platform::MainWindowHost& host)
{
    const QString key = host.selectedKey();
    if (!key.isEmpty()) {
        const QString path = host.uninstallKeyPath().isEmpty() ? kUninstallKeyPath : host.uninstallKeyPath();
        ExportRegKey(entryKeyPath(path, key), exportFilePath());
        currentDisplayName_ = ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, path + key, QStringLiteral("DisplayName"));
    }
    load(host)->setInformasi(QStringLiteral(">> Backup For : ") + currentDisplayName_);
}

void BackupRoutines::showBackupRegistry(platform::MainWindowHost& host)
{
    QPointer<FrmBackupRegistry> window = load(host);
    // Unloaded when it closes, also when an error ends the modal run.
    struct Unload {
        QPointer<FrmBackupRegistry>& window;
        ~Unload() { delete window.data(); }
    } unload{window};
    platform::runModal(*window);
    const bool restored = window && window->restoreStarted();
    delete window.data();
    if (restored)
        host.New_Refresh();
}

void BackupRoutines::kembalikan_registry()
{
    if (manager_)
        manager_->kembalikan_registry();
}

void BackupRoutines::Hapus()
{
    if (manager_)
        manager_->Hapus();
}

void BackupRoutines::repaintBackupTree()
{
    if (manager_)
        manager_->TreeViewBackup->update();
}

void BackupRoutines::panggil_Nodes()
{
    if (manager_)
        manager_->panggil_Nodes();
}

QString BackupRoutines::beforeEntryRemoved(platform::MainWindowHost& host, const QString& keyName)
{
    return backUpRemovedEntry(BackupFolder::ofProgram(), host.uninstallKeyPath(), keyName);
}

}  // namespace orv::backups
