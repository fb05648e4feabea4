#pragma once
// Command targets for a main window whose commands are not what a test
// looks at: every command that would open another window does nothing.

#include "app/CommandTargets.h"

#include <memory>

namespace orv::test {

class DoNothingTargets final : public app::CommandTargets {
public:
    static std::shared_ptr<app::CommandTargets> make() { return std::make_shared<DoNothingTargets>(); }

    void Show_FormUninstall(app::FrmMain&) override {}
    void MnuEditEntry_Click(app::FrmMain&) override {}
    void MnuHapusEntry_Click(app::FrmMain&) override {}
    void showDetails(app::FrmMain&) override {}
    void showNewEntry(app::FrmMain&) override {}
    void showRequest(app::FrmMain&) override {}
    void showReportChooser(app::FrmMain&) override {}
    void Backup_Registry(app::FrmMain&) override {}
    void showBackupRegistry(app::FrmMain&) override {}
    void kembalikan_registry() override {}
    void Hapus() override {}
    void repaintBackupTree() override {}
    void panggil_Nodes() override {}
    void beforeEntryRemoved(app::FrmMain&, const QString&) override {}
    void beforeEntryReplaced(app::FrmMain&, const QString&) override {}
    void showTweak(app::FrmMain&) override {}
    void showPassword(app::FrmMain&) override {}
};

}  // namespace orv::test
