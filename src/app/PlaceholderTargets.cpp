// Placeholders for the windows and routines that the main window's commands
// reach but that are not built yet. Each does nothing; the window that
// replaces it takes over its slot in CommandTargets.

#include "app/CommandTargets.h"

namespace orv::app {
namespace {

class PlaceholderTargets final : public CommandTargets {
public:
    // Placeholder: the uninstall flow (confirmation window or direct launch).
    void Show_FormUninstall(FrmMain&) override {}
    // Placeholder: the edit-entry dialog FrmEditEntry.
    void MnuEditEntry_Click(FrmMain&) override {}
    // Placeholder: the remove-entry dialog FrmHapusEntry.
    void MnuHapusEntry_Click(FrmMain&) override {}
    // Placeholder: the details window frmInformasi.
    void showInformasi(FrmMain&) override {}
    // Placeholder: the new-entry dialog FrmEntryBaru.
    void showEntryBaru(FrmMain&) override {}
    // Placeholder: the messenger removal window frmrequest.
    void showRequest(FrmMain&) override {}
    // Placeholder: the report chooser FrmPilihLaporan.
    void showPilihLaporan(FrmMain&) override {}
    // Placeholder: the export of the selected entry to the export file.
    void Backup_Registry(FrmMain&) override {}
    // Placeholder: the backup manager FrmBackupRegistry.
    void showBackupRegistry(FrmMain&) override {}
    // Placeholders: the backup manager's restore, delete and tree refresh.
    void kembalikan_registry() override {}
    void Hapus() override {}
    void repaintBackupTree() override {}
    void panggil_Nodes() override {}
    // Placeholder: the automatic backup before an entry is removed.
    void beforeEntryRemoved(FrmMain&, const QString&) override {}
    void beforeEntryReplaced(FrmMain&, const QString&) override {}
    // Placeholder: the policy window frmtweak.
    void showTweak(FrmMain&) override {}
    // Placeholder: the password set-up frmPassword.
    void showPassword(FrmMain&) override {}
};

}  // namespace

std::shared_ptr<CommandTargets> placeholderTargets()
{
    return std::make_shared<PlaceholderTargets>();
}

}  // namespace orv::app
