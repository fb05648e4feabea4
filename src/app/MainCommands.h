#pragma once
// The main window's commands and where they appear: the six buttons, the menu
// bar, and the two right-click menus of FrmPopup (Menu over the main list,
// Menu2 over the backup manager's tree). The tables are plain data; FrmMain
// builds its widgets from them and runs every command through one switch.

#include <QList>
#include <QString>

namespace orv::app {

enum class Command {
    None,  // a separator or a menu that only opens its items
    Uninstall,
    DeleteEntry,
    EditEntry,
    NewEntry,
    InformationDetails,
    Report,
    Options,
    Tweak,
    BackupRegistry,
    Exit,
    ViewDetails,
    ViewList,
    ViewSmallIconItem,  // the View menu's "Small Icon" item
    ViewLargeIconItem,  // the View menu's "Large Icon" item
    Minimize,
    Restore,
    LanguageIndonesia,
    Request,
    Password,
    DownloadSourceCode,
    About,
    Refresh,
    // Menu2, over the backup manager's tree.
    RestoreBackup,
    DeleteBackup,
    RefreshBackups,
};

// Whether an error raised by what the command opens stops there (Ignore) or
// goes on to the caller.
enum class Errors { Raise, Ignore };

struct MenuItem {
    QString caption;  // "-" is a separator
    QString name;     // object name of the action or menu
    Command command = Command::None;
    Errors errors = Errors::Raise;
    QList<MenuItem> items;  // not empty: a menu (or submenu) holding these items

    bool isSeparator() const { return caption == QStringLiteral("-"); }
    bool isMenu() const { return !items.isEmpty(); }
};

struct ButtonItem {
    QString name;
    QString caption;
    Command command;
    Errors errors;
};

// Top to bottom.
const QList<ButtonItem>& mainButtons();
// In order; items without items are commands on the bar itself.
const QList<MenuItem>& menuBarItems();
// FrmPopup's menus.
const QList<MenuItem>& listMenuItems();    // Menu
const QList<MenuItem>& backupMenuItems();  // Menu2

// The list view number a view command sets, or -1 for other commands. The
// View menu's "Small Icon" shows the large icons and its "Large Icon" the
// small ones.
int listViewFor(Command command);

}  // namespace orv::app
