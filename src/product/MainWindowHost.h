#pragma once
// What the main window offers the windows that its commands open: the
// owner for their dialogs, its list (rows, order, the selected row), the
// uninstall key path, the list's rebuild, the options window's uninstall
// switch, its backup-tree menu, and the hooks that run right before an
// entry's key is deleted or overwritten. The main window implements it; the windows of the
// entry, report, backup, policy and protection folders see only this, and
// their tests drive them through a small fake.

#include <QPoint>
#include <QString>

class QWidget;

namespace orv::ui {
class ListView;
}

namespace orv::product {

class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;

    // The owner of the dialogs the commands open.
    virtual QWidget* hostWindow() = 0;
    // The list of installed programs (lstview).
    virtual ui::ListView& hostList() = 0;
    // HKEY_LOCAL_MACHINE's uninstall key path with its trailing backslash,
    // "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\".
    virtual QString uninstallKeyPath() const = 0;
    // New_Refresh: the list read again from the registry.
    virtual void New_Refresh() = 0;
    // Whether the options window's "Show Uninstall Dialog !" is checked.
    virtual bool showsUninstallDialog() = 0;
    // Shows the backup tree's right-click menu (Menu2) at a screen position.
    virtual void showBackupMenu(QPoint globalPos) = 0;
    // Run right before the key of the entry keyName (a subkey of the
    // uninstall key) is deleted, or before a new entry of the same name
    // overwrites two of its values: the automatic backup of the entry. An
    // error they raise (a backup that could not be saved) stops the change.
    virtual void beforeEntryRemoved(const QString& keyName) = 0;
    virtual void beforeEntryReplaced(const QString& keyName) = 0;
    // Run right before the uninstall window starts the uninstaller of the
    // entry keyName, which may delete the entry itself: its values are noted.
    virtual void beforeUninstallStarted(const QString& keyName) { (void)keyName; }
    // Run once the key of the entry keyName is gone (deleted by the window,
    // or by its uninstaller before "Clear") and the window has closed: what
    // the program left behind is looked for.
    virtual void afterEntryRemoved(const QString& keyName) { (void)keyName; }

    // The selected row's key (the entry's subkey name), or empty.
    QString selectedKey();
};

}  // namespace orv::product
