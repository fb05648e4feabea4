#pragma once
// The main window frmmain: its load and unload, the catalogue list lstview
// with its count labels, the six command buttons, the menu bar, and the
// right-click menu of the list (held by FrmPopup). Every command runs through
// runCommand; what it reaches in other windows goes through CommandTargets.

#include "app/Catalogue.h"
#include "app/CommandTargets.h"
#include "app/MainCommands.h"
#include "product/MainWindowHost.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class QLabel;

namespace orv::ui {
class ListView;
}
namespace orv::controls {
class XPButton;
class XPFrame;
}
namespace orv::options {
class FrmOption;
}

namespace orv::app {

class FrmPopup;

class FrmMain : public QMainWindow, public product::MainWindowHost {
    Q_OBJECT
public:
    // Creating the window loads it (Form_Load). It deletes itself when closed.
    // targets receives the commands that open other windows; null uses the
    // program's own (programTargets()).
    explicit FrmMain(QWidget* parent = nullptr, std::shared_ptr<CommandTargets> targets = nullptr);
    ~FrmMain() override;

    // The single main window while one exists, else null.
    static FrmMain* instance();

    // The list of installed programs, lstview. Its rows, order and selection
    // are what the other windows work on; the other controls are reached by
    // their object names.
    orv::ui::ListView& list() const { return *lstview; }

    // The catalogue's state: the key names (present only around a fill) and
    // the window's current UninstallEntry (the last one read). The uninstall
    // key path (set by LoadUninstallKeys, emptied on unload) is
    // uninstallKeyPath().
    const std::optional<QStringList>& UninstallKeyNames() const { return uninstallKeyNames_; }
    const product::UninstallEntry& CurrentEntry() const { return currentEntry_; }

    void LoadUninstallKeys();
    void FillProgramList();
    void New_Refresh() override;

    // Runs a command of a button or menu item; every button, menu item and
    // list double click ends here. No error leaves it: with Errors::Ignore an
    // error raised by what the command opens is dropped, otherwise it is
    // shown in a critical message box and the program goes on.
    void runCommand(Command command, Errors errors = Errors::Raise);

    // The methods other windows call. The entry operations do nothing when
    // the list has no selected row.
    void Show_FormUninstall();
    void MnuEditEntry_Click();
    void MnuHapusEntry_Click();
    void Backup_Registry();

    // The options window, created hidden with its start values the first
    // time it is asked for; it lives until this window closes.
    options::FrmOption* Option();
    // The options window's "Show Uninstall Dialog !" switch: 1 checked, 0 not.
    bool showsUninstallDialog() override;

    // FrmPopup, loaded (hidden) the first time it is asked for.
    FrmPopup* Popup();

    // MainWindowHost.
    QWidget* hostWindow() override { return this; }
    orv::ui::ListView& hostList() override { return *lstview; }
    QString uninstallKeyPath() const override { return uninstallKeyPath_; }
    void showBackupMenu(QPoint globalPos) override;
    void beforeEntryRemoved(const QString& keyName) override;
    void beforeUninstallStarted(const QString& keyName) override;
    void afterEntryRemoved(const QString& keyName) override;
    void beforeEntryReplaced(const QString& keyName) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void lstview_MouseDown(Qt::MouseButton button, QPoint pos);
    void showModal(QDialog* dialog);
    void Form_Load();
    void Form_Unload();
    void WriteFirstRunStamp();

    // Controls.
    controls::XPFrame* XPFrame1 = nullptr;
    controls::XPFrame* XPFrame2 = nullptr;
    controls::XPButton* cmduninstall = nullptr;
    controls::XPButton* cmddelete = nullptr;
    controls::XPButton* cmdinfo = nullptr;
    controls::XPButton* cmdreport = nullptr;
    controls::XPButton* cmdoptions = nullptr;
    controls::XPButton* cmdtweak = nullptr;
    QLabel* Picture1 = nullptr;
    orv::ui::ListView* lstview = nullptr;
    QLabel* LblInfo = nullptr;    // "Found :"
    QLabel* LblStatus = nullptr;  // "<n> Installed Programs"

    QString uninstallKeyPath_;
    std::optional<QStringList> uninstallKeyNames_;
    product::UninstallEntry currentEntry_;

    std::shared_ptr<CommandTargets> targets_;
    QPointer<options::FrmOption> option_;
    QPointer<FrmPopup> popup_;
};

// Shows the main window, creating (loading) it when none exists: the hand-over
// target of the splash window and of the login gate.
FrmMain* showMainWindow();

}  // namespace orv::app
