// The program's own command targets: each command of the main window that
// opens another window reaches that window here, through the main window's
// MainWindowHost side.

#include "app/CommandTargets.h"
#include "app/FrmMain.h"
#include "backups/BackupRoutines.h"
#include "entries/EntryCommands.h"
#include "leftovers/FrmLeftovers.h"
#include "leftovers/ProgramValues.h"
#include "policies/frmtweak.h"
#include "protection/frmPassword.h"
#include "reports/FrmPilihLaporan.h"

#include <QHash>

#include <optional>

namespace orv::app {
namespace {

class ProgramTargets final : public CommandTargets {
public:
    // --- Entry operations ------------------------------------------------

    void Show_FormUninstall(FrmMain& main) override { entries::Show_FormUninstall(main); }
    void MnuEditEntry_Click(FrmMain& main) override { entries::MnuEditEntry_Click(main); }
    void MnuHapusEntry_Click(FrmMain& main) override { entries::MnuHapusEntry_Click(main); }
    void showDetails(FrmMain& main) override { entries::showDetails(main); }
    void showNewEntry(FrmMain& main) override { entries::showNewEntry(main); }
    void showRequest(FrmMain& main) override { entries::showRequest(main); }

    // --- Reports -----------------------------------------------------------

    void showReportChooser(FrmMain& main) override { reports::showReportChooser(main); }

    // --- Backups -----------------------------------------------------------

    void Backup_Registry(FrmMain& main) override { backups_.Backup_Registry(main); }
    void showBackupRegistry(FrmMain& main) override { backups_.showBackupRegistry(main); }
    void kembalikan_registry() override { backups_.kembalikan_registry(); }
    void Hapus() override { backups_.Hapus(); }
    void repaintBackupTree() override { backups_.repaintBackupTree(); }
    void panggil_Nodes() override { backups_.panggil_Nodes(); }
    // The automatic backup; one that cannot be saved raises the error that
    // stops the removal or the overwriting.
    void beforeEntryRemoved(FrmMain& main, const QString& keyName) override
    {
        removalBackups_.insert(keyName, backups_.backUpEntry(main, keyName, backups::EntryChange::Removed));
    }
    // An uninstaller may delete its own entry: the values are noted before
    // it starts.
    void beforeUninstallStarted(FrmMain&, const QString& keyName) override
    {
        leftovers::ProgramValues values;
        if (leftovers::readRegisteredProgram(keyName, values))
            uninstallStarted_.insert(keyName, values);
    }
    // The leftovers are looked for from the values the entry had: those its
    // removal backup holds, or, when its uninstaller deleted it before
    // "Clear", those noted when the uninstaller started.
    void afterEntryRemoved(FrmMain& main, const QString& keyName) override
    {
        const QString backup = removalBackups_.take(keyName);
        const std::optional<leftovers::ProgramValues> started = uninstallStarted_.contains(keyName)
                                                                    ? std::optional(uninstallStarted_.take(keyName))
                                                                    : std::nullopt;
        if (!backup.isEmpty())
            leftovers::offerLeftovers(main.hostWindow(), backup);
        else if (started)
            leftovers::offerLeftovers(main.hostWindow(), *started);
    }
    void beforeEntryReplaced(FrmMain& main, const QString& keyName) override
    {
        backups_.backUpEntry(main, keyName, backups::EntryChange::Replaced);
    }

    // --- Policies ----------------------------------------------------------

    void showTweak(FrmMain& main) override { policies::showTweak(main); }

    // --- Protection --------------------------------------------------------

    void showPassword(FrmMain& main) override { protection::showPassword(main); }

private:
    backups::BackupRoutines backups_;
    QHash<QString, QString> removalBackups_;  // entry key -> its removal backup
    QHash<QString, leftovers::ProgramValues> uninstallStarted_;  // entry key -> its values when its uninstaller started
};

}  // namespace

std::shared_ptr<CommandTargets> programTargets()
{
    return std::make_shared<ProgramTargets>();
}

}  // namespace orv::app
