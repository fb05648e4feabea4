/*
 * Holds the main window's one backup manager window, created on demand and reached through a
 * QPointer that turns null once the window is destroyed, so the menu items do nothing when no
 * manager is open. Backup_Registry is also the manager's export callback, exporting the selected
 * entry again each time the entry mode is entered. backUpEntry saves an automatic backup and turns
 * its failure into an exception.
 */
#include "backups/BackupRoutines.h"

#include "backups/AutoBackup.h"
#include "backups/BackupExport.h"
#include "backups/FrmBackupRegistry.h"
#include "product/MainWindowHost.h"
#include "product/RegistryOrigin.h"
#include "registry/ModRegistry.h"
#include "ui/DialogRunner.h"

#include <stdexcept>

namespace orv::backups {

BackupRoutines::BackupRoutines() = default;

BackupRoutines::~BackupRoutines()
{
    // data() is null when the window was already destroyed, and deleting null does nothing.
    delete manager_.data();
}

FrmBackupRegistry* BackupRoutines::manager() const
{
    return manager_;
}

FrmBackupRegistry* BackupRoutines::load(product::MainWindowHost& host)
{
    if (!manager_)
        manager_ = new FrmBackupRegistry(host, [this, &host] { Backup_Registry(host); });
    return manager_;
}

void BackupRoutines::Backup_Registry(product::MainWindowHost& host)
{
    const QString key = host.selectedKey();
    if (!key.isEmpty()) {
        // An empty key path from the host falls back to kUninstallKeyPath.
        const QString path = host.uninstallKeyPath().isEmpty() ? product::kUninstallKeyPath : host.uninstallKeyPath();
        exportForBackup(entryKeyPath(path, key));
        currentDisplayName_ = ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, path + key, QStringLiteral("DisplayName"));
    }
    load(host)->setInformation(QStringLiteral(">> Backup For : ") + currentDisplayName_);
}

void BackupRoutines::showBackupRegistry(product::MainWindowHost& host)
{
    QPointer<FrmBackupRegistry> window = load(host);
    // Unloaded when it closes, also when an error ends the modal run.
    struct Unload {
        QPointer<FrmBackupRegistry>& window;
        // Runs on leaving the scope, whether runModal returns or throws; manager_ then turns null,
        // so the next load builds a new window.
        ~Unload() { delete window.data(); }
    } unload{window};
    ui::runModal(*window);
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
        manager_->repaintTree();
}

void BackupRoutines::panggil_Nodes()
{
    if (manager_)
        manager_->panggil_Nodes();
}

QString BackupRoutines::backUpEntry(product::MainWindowHost& host, const QString& keyName, EntryChange change)
{
    const EntryBackup backup = backups::backUpEntry(BackupFolder::ofProgram(), host.uninstallKeyPath(), keyName, change,
                                                    QDateTime::currentDateTime(),
                                                    product::RegistryOrigin::current().commentLine());
    if (backup.failed()) {
        // Names what the refused change would have done, for the message below.
        const QString undone = change == EntryChange::Removed ? QStringLiteral("removed") : QStringLiteral("changed");
        throw std::runtime_error(QStringLiteral("The registration \"%1\" was not %2: its backup could not be saved.\n\n%3")
                                     .arg(keyName, undone, backup.error)
                                     .toStdString());
    }
    return backup.file;
}

}  // namespace orv::backups
