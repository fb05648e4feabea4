#pragma once
// The backup manager: shows a fresh export of the selected entry (or of the
// whole uninstall key) and saves it as a named backup; in list mode it lists
// the backups of the backup folder, shows one when clicked, restores one by
// a double click or the tree's menu, and deletes one. Its modes and what
// each shows are BackupManager's; Save's rules are in BackupSave.h, the
// files in BackupFolder.h, reading them in BackupText.h. The controls are
// the window's own; tests find them by their object names.

#include "backups/BackupManager.h"
#include "ui/TreeView.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace orv::controls {
class Check;
class XPButton;
class XPFrame;
}
namespace orv::product {
class MainWindowHost;
}

namespace orv::backups {

class FrmBackupRegistry : public QDialog {
    Q_OBJECT
public:
    // Creating the window loads it (Form_Load). backupRegistry is the main
    // window's Backup_Registry, which the check boxes run to export the
    // selected entry again; it also sets LblInformasi.
    FrmBackupRegistry(product::MainWindowHost& host, std::function<void()> backupRegistry);

    // The export file into TxtBackup (up to the length limit, with its
    // message once when the export is longer).
    void LoadText();
    // Fills the tree again from the backup folder.
    void panggil_Nodes();
    // Hands the selected backup to the shell's default action (the import
    // that asks); "Nothing to open!" without a selected node. Once that
    // import has ended, the host's list is read again (when no modal window
    // is open, since an open one may still rely on the list's selection).
    void kembalikan_registry();
    // Deletes the selected backup after asking.
    void Hapus();
    // LblInformasi's text, drawn smaller where it would not fit whole.
    void setInformation(const QString& text);
    // Menu2's "Refresh": repaints the tree and fills it again.
    void RefreshTree();
    // Repaints the tree (Menu2's "Repaint").
    void repaintTree();

    void LblOK_Click();
    void LblBatal_Click();
    void chkBakup_Click();
    void CheckBSUS_Click();
    void Timer1_Timer();
    void TreeViewBackup_NodeClick(const ui::Node& node);
    void TreeViewBackup_DblClick();
    void TreeViewBackup_MouseDown(Qt::MouseButton button, QPoint pos);

    const BackupFolder& folder() const { return manager_.folder(); }
    // What Save writes: the whole text TxtBackup shows the start of (read
    // again from its file when TxtBackup shows only the start).
    QString wholeText() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildControls();
    // TxtBackup shows what the manager shows.
    void showContent();
    // The check boxes and the rest of the window after a change of mode.
    void applyMode(const BackupManager::Effects& effects);
    static bool isRoot(const ui::Node& node);

    controls::Check* chkBakup = nullptr;
    controls::Check* CheckBSUS = nullptr;
    QLabel* LblBSUS = nullptr;
    QLabel* LblInformasi = nullptr;
    ui::TreeView* TreeViewBackup = nullptr;
    QPlainTextEdit* TxtBackup = nullptr;
    QLabel* Label1 = nullptr;  // "File :"
    QLineEdit* TxtSimpan = nullptr;
    controls::XPButton* LblOK = nullptr;     // "&Save"
    controls::XPButton* LblBatal = nullptr;  // "&Close"
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QTimer* Timer1 = nullptr;

    product::MainWindowHost& host_;
    BackupManager manager_;
};

}  // namespace orv::backups
