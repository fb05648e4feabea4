/*
 * Holds the command tables as function-local statics built on the first call, so every caller
 * shares one list whose reference stays valid for the rest of the run. Three file-local helpers
 * make the entries: item for an action, menu for a submenu carrying Command::None, and separator
 * for the "-" caption. MenuBuilder and FrmPopup turn these lists into widgets, and listViewFor
 * translates the View commands into list view numbers.
 */
#include "app/MainCommands.h"

#include "ui/ListView.h"

namespace orv::app {
namespace {

// Errors defaults to Raise, so only entries that pass Errors::Ignore explicitly differ.
MenuItem item(const QString& caption, const QString& name, Command command, Errors errors = Errors::Raise)
{
    return MenuItem{caption, name, command, errors, {}};
}

MenuItem menu(const QString& caption, const QString& name, QList<MenuItem> items)
{
    // A menu counts as one only through its non-empty items; built with an empty list, it would be
    // treated as a plain action running Command::None.
    return MenuItem{caption, name, Command::None, Errors::Raise, std::move(items)};
}

MenuItem separator()
{
    // Only the "-" caption matters here: isSeparator tests it, and addItem uses neither the name
    // nor the command of a separator.
    return MenuItem{QStringLiteral("-"), QString(), Command::None, Errors::Raise, {}};
}

}  // namespace

const QList<ButtonItem>& mainButtons()
{
    // Errors is set per entry, so the same command can differ by place: DeleteEntry is Ignore on
    // its button but Raise in the Edit menu and the popup menu.
    static const QList<ButtonItem> buttons = {
        {QStringLiteral("cmduninstall"), QStringLiteral("&Uninstall..."), Command::Uninstall, Errors::Raise},
        {QStringLiteral("cmddelete"), QStringLiteral("Delete From List"), Command::DeleteEntry, Errors::Ignore},
        {QStringLiteral("cmdinfo"), QStringLiteral("Information Details"), Command::InformationDetails,
         Errors::Raise},
        {QStringLiteral("cmdreport"), QStringLiteral("Report"), Command::Report, Errors::Raise},
        {QStringLiteral("cmdoptions"), QStringLiteral("Options"), Command::Options, Errors::Raise},
        {QStringLiteral("cmdtweak"), QStringLiteral("Tweak Uninstaller"), Command::Tweak, Errors::Ignore},
    };
    return buttons;
}

const QList<MenuItem>& menuBarItems()
{
    // Seven entries: five menus, then Download Source Code and About as commands on the bar
    // itself. The language entry is a submenu inside Tool, and within Tool only Tweak and Password
    // are Ignore.
    static const QList<MenuItem> bar = {
        menu(QStringLiteral("File"), QStringLiteral("mnuFile"),
             {item(QStringLiteral("Backup uninstal registry"), QStringLiteral("mnuBackup"), Command::BackupRegistry),
              item(QStringLiteral("Report uninstaller"), QStringLiteral("mnuReport"), Command::Report), separator(),
              item(QStringLiteral("Exit"), QStringLiteral("mnuKeluar"), Command::Exit)}),
        menu(QStringLiteral("Edit"), QStringLiteral("mnuEdit"),
             {item(QStringLiteral("Edit Entry"), QStringLiteral("MnuEditEntry"), Command::EditEntry),
              item(QStringLiteral("Delete Entry"), QStringLiteral("MnuHapusEntry"), Command::DeleteEntry),
              separator(), item(QStringLiteral("New Entry"), QStringLiteral("mnuEntryBaru"), Command::NewEntry)}),
        menu(QStringLiteral("View"), QStringLiteral("mnuView"),
             {item(QStringLiteral("Details"), QStringLiteral("mnuDetails"), Command::ViewDetails),
              item(QStringLiteral("List"), QStringLiteral("mnuList"), Command::ViewList),
              item(QStringLiteral("Small Icon"), QStringLiteral("mnuIconKecil"), Command::ViewSmallIconItem),
              item(QStringLiteral("Large Icon"), QStringLiteral("mnuIconBesar"), Command::ViewLargeIconItem),
              separator(), item(QStringLiteral("Minimize"), QStringLiteral("mnuMinimize"), Command::Minimize),
              item(QStringLiteral("Restore"), QStringLiteral("mnuRestore"), Command::Restore)}),
        menu(QStringLiteral("Uninstall"), QStringLiteral("mnuUninstallMenu"),
             {item(QStringLiteral("Uninstall"), QStringLiteral("mnuUninstall"), Command::Uninstall), separator(),
              item(QStringLiteral("Information Details"), QStringLiteral("mnuInformasi"),
                   Command::InformationDetails)}),
        menu(QStringLiteral("Tool"), QStringLiteral("mnuTool"),
             {menu(QStringLiteral("language"), QStringLiteral("mnuBahasa"),
                   {item(QStringLiteral("Indonesia"), QStringLiteral("mnuIndonesia"), Command::LanguageIndonesia)}),
              separator(), item(QStringLiteral("Options"), QStringLiteral("mnuOptions"), Command::Options),
              separator(),
              item(QStringLiteral("Tweak Uninstaller"), QStringLiteral("mnuTweak"), Command::Tweak, Errors::Ignore),
              separator(), item(QStringLiteral("Request Uninstaller"), QStringLiteral("mnuRequest"), Command::Request),
              separator(),
              item(QStringLiteral("Password"), QStringLiteral("mnuPassword"), Command::Password, Errors::Ignore)}),
        item(QStringLiteral("&Download Source Code"), QStringLiteral("mnuDownload"), Command::DownloadSourceCode),
        item(QStringLiteral("&About"), QStringLiteral("mnuAbout"), Command::About),
    };
    return bar;
}

const QList<MenuItem>& listMenuItems()
{
    // Registry Entry nests Edit, Delete and New Entry one level down; every other entry acts
    // directly.
    static const QList<MenuItem> items = {
        item(QStringLiteral("Uninstall"), QStringLiteral("mnuPopUninstall"), Command::Uninstall),
        item(QStringLiteral("Information Details"), QStringLiteral("mnuPopInformasi"), Command::InformationDetails),
        item(QStringLiteral("Report Information"), QStringLiteral("mnuPopLaporan"), Command::Report),
        separator(),
        menu(QStringLiteral("Registry Entry"), QStringLiteral("mnuPopRegistry"),
             {item(QStringLiteral("Edit Entry"), QStringLiteral("mnuPopEditEntry"), Command::EditEntry),
              item(QStringLiteral("Delete Entry"), QStringLiteral("mnuPopHapusEntry"), Command::DeleteEntry),
              separator(),
              item(QStringLiteral("New Entry"), QStringLiteral("mnuPopEntryBaru"), Command::NewEntry)}),
        separator(),
        item(QStringLiteral("Backup Uninstall Reg ..."), QStringLiteral("mnuPopBackup"), Command::BackupRegistry),
        separator(),
        item(QStringLiteral("Refresh"), QStringLiteral("mnuPopRefresh"), Command::Refresh),
    };
    return items;
}

const QList<MenuItem>& backupMenuItems()
{
    // Uses only the three backup commands (RestoreBackup, DeleteBackup, RefreshBackups), which
    // follow Refresh in the Command enum.
    static const QList<MenuItem> items = {
        item(QStringLiteral("Export Backup Registry"), QStringLiteral("mnuExportBackup"), Command::RestoreBackup),
        item(QStringLiteral("Delete File Backup"), QStringLiteral("mnuHapusBackup"), Command::DeleteBackup),
        separator(),
        item(QStringLiteral("Refresh"), QStringLiteral("mnuRefreshBackup"), Command::RefreshBackups),
    };
    return items;
}

int listViewFor(Command command)
{
    // Worked example: ViewDetails gives ui::lvwReport and ViewList gives ui::lvwList, while None,
    // Refresh and every other non-View command reach the default and give -1.
    switch (command) {
    case Command::ViewDetails: return ui::lvwReport;
    case Command::ViewList: return ui::lvwList;
    case Command::ViewSmallIconItem: return ui::lvwIcon;
    case Command::ViewLargeIconItem: return ui::lvwSmallIcon;
    default: return -1;
    }
}

}  // namespace orv::app
