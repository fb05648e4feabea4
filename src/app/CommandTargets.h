#pragma once
// What the main window's commands reach in the other windows of the program:
// the entry operations, reports, backups, policies and protection. FrmMain
// calls these and nothing else for them; programTargets() opens the real
// windows, and tests give targets that record the calls.

#include <QString>

#include <memory>

namespace orv::app {

class FrmMain;

class CommandTargets {
public:
    virtual ~CommandTargets() = default;

    // Entry operations on the row selected in main's list.
    virtual void Show_FormUninstall(FrmMain& main) = 0;  // the uninstall flow
    virtual void MnuEditEntry_Click(FrmMain& main) = 0;  // the edit-entry dialog
    virtual void MnuHapusEntry_Click(FrmMain& main) = 0; // the remove-entry dialog
    virtual void showDetails(FrmMain& main) = 0;         // frmInformasi, modal
    virtual void showNewEntry(FrmMain& main) = 0;        // FrmEntryBaru, modal
    virtual void showRequest(FrmMain& main) = 0;         // frmrequest, modal

    // Reports.
    virtual void showReportChooser(FrmMain& main) = 0;  // FrmPilihLaporan, modal

    // Backups: the export of the selected entry, the backup manager, and the
    // backup manager's own routines that its right-click menu (Menu2) runs.
    virtual void Backup_Registry(FrmMain& main) = 0;
    virtual void showBackupRegistry(FrmMain& main) = 0;  // FrmBackupRegistry, modal
    virtual void kembalikan_registry() = 0;              // restore the selected backup
    virtual void Hapus() = 0;                            // delete the selected backup
    virtual void repaintBackupTree() = 0;
    virtual void panggil_Nodes() = 0;                    // fill the backup tree again

    // Right before an entry's key is deleted (uninstall clean-up, remove
    // entry) or overwritten (a new entry of its name): the automatic backup
    // of that entry. An error raised here stops the change.
    virtual void beforeEntryRemoved(FrmMain& main, const QString& keyName) = 0;
    virtual void beforeEntryReplaced(FrmMain& main, const QString& keyName) = 0;
    // Before the uninstall window starts an uninstaller, and once the entry
    // keyName is gone: its leftovers are looked for and offered.
    virtual void beforeUninstallStarted(FrmMain& main, const QString& keyName) { (void)main, (void)keyName; }
    virtual void afterEntryRemoved(FrmMain& main, const QString& keyName) { (void)main, (void)keyName; }

    // Policies and protection.
    virtual void showTweak(FrmMain& main) = 0;     // frmtweak, modal
    virtual void showPassword(FrmMain& main) = 0;  // frmPassword, modal
};

// The program's own targets: the real windows. A main window created without
// targets uses these.
std::shared_ptr<CommandTargets> programTargets();

}  // namespace orv::app
