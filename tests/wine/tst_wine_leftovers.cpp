// Leftovers on a real prefix: a program whose Start Menu shortcuts Wine
// itself made (a script's CreateShortcut, after which Wine's menu builder
// writes the desktop menu's launchers), its real uninstaller run through the
// uninstall window, then "Clear": the leftovers window shows its folder,
// shortcuts and launchers, "Move to Trash" takes them out of the menu, and
// the trash gives them back.

#include "support/DialogScript.h"
#include "support/Files.h"
#include "app/FrmMain.h"
#include "support/Gui.h"
#include "support/ListRows.h"
#include "ui/ListView.h"
#include "support/MessageRecorder.h"
#include "RealPrefix.h"
#include "regapi/CurrentRegistry.h"
#include "support/TempHome.h"
#include "support/TrashNote.h"
#include "wine/WineShell.h"
#include "controls/XPButton.h"
#include "leftovers/FrmLeftovers.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QtTest>

using namespace orv;
using namespace orv::test;

namespace {

// Relative to the prefix; prefix.file joins it to the prefix path when the offered shortcuts are
// checked.
const QString kStartMenu = QStringLiteral("drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs");

// A .reg import that registers Acme Tool under the machine's uninstall key. Its key name AcmeTool
// is the item the test selects in the main list, and its UninstallString runs the batch file
// written below.
const QString kPrograms = QStringLiteral(
    "Windows Registry Editor Version 5.00\n\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AcmeTool]\n"
    "\"DisplayName\"=\"Acme Tool\"\n"
    "\"InstallLocation\"=\"C:\\\\Program Files\\\\Acme Tool\"\n"
    "\"UninstallString\"=\"\\\"C:\\\\Program Files\\\\Acme Tool\\\\uninst.bat\\\"\"\n"
    "\"DisplayIcon\"=\"C:\\\\Program Files\\\\Acme Tool\\\\acme.exe,0\"\n");
// An uninstaller that only deletes the registration, as many leave the rest.
const QByteArray kUninstaller = "@echo off\r\nreg delete \"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
                                "\\AcmeTool\" /f\r\n";
const QByteArray kShortcuts =
    "Set sh = CreateObject(\"WScript.Shell\")\r\n"
    "Set fso = CreateObject(\"Scripting.FileSystemObject\")\r\n"
    "menu = sh.SpecialFolders(\"AllUsersPrograms\") & \"\\Acme\"\r\n"
    "If Not fso.FolderExists(menu) Then fso.CreateFolder(menu)\r\n"
    "Set l = sh.CreateShortcut(menu & \"\\Acme Tool.lnk\")\r\n"
    "l.TargetPath = \"C:\\Program Files\\Acme Tool\\acme.exe\"\r\n"
    "l.WorkingDirectory = \"C:\\Program Files\\Acme Tool\"\r\n"
    "l.Save\r\n"
    "Set l = sh.CreateShortcut(menu & \"\\Uninstall Acme.lnk\")\r\n"
    "l.TargetPath = \"C:\\Program Files\\Acme Tool\\uninst.bat\"\r\n"
    "l.Save\r\n";

// Puts a trashed file back at the path its .trashinfo note records. The note lives in the trash's
// info folder, beside its files folder.
bool restoreFromTrash(const QString& trashed)
{
    // Example: .../Trash/files/Acme Tool.desktop gives .../Trash/info/Acme Tool.desktop.trashinfo.
    const QString info = QFileInfo(QFileInfo(trashed).path()).path() + "/info/" + QFileInfo(trashed).fileName() +
                         ".trashinfo";
    const QString original = trashedFrom(info);
    // Fails when the note names no original path. The note is removed only after the rename
    // succeeds, so a failed move leaves the trash entry whole.
    return !original.isEmpty() && QFile::rename(trashed, original) && QFile::remove(info);
}

}  // namespace

class WineLeftoversTest : public QObject {
    Q_OBJECT

private slots:
    // Without Wine the whole case is skipped; with Wine but no prepared prefix it fails instead.
    void initTestCase()
    {
        if (!RealPrefix::wineInstalled())
            QSKIP("Wine is not installed: no real prefix to uninstall from");
        QVERIFY2(RealPrefix::available(), "the test prefix was not made (tests/wine/make-prefix.sh)");
        // Silences Wine's debug output.
        qputenv("WINEDEBUG", "-all");
        // The empty override disables mscoree and mshtml for the Wine runs.
        qputenv("WINEDLLOVERRIDES", "mscoree,mshtml=");
    }
    // Clears the global shell services and registry after each test, so nothing later works on
    // this test's prefix.
    void cleanup()
    {
        platform::setShellServices(nullptr);
        regapi::setRegistry(nullptr);
    }

    void realUninstallThenClearOffersWhatWineMade()
    {
        // The menu builder's launchers and the trash are both looked for under this temporary
        // home.
        TempHome home;
        QVERIFY(home.ok());
        RealPrefix prefix;
        QVERIFY(prefix.ok());
        const QString folder = prefix.file("drive_c/Program Files/Acme Tool");
        QVERIFY(QDir().mkpath(folder));
        // The copied notepad gives both the shortcut and DisplayIcon a real executable; the test
        // later expects at least one icon item.
        QVERIFY(QFile::copy(prefix.file("drive_c/windows/system32/notepad.exe"), folder + "/acme.exe"));
        QVERIFY(writeFile(folder + "/uninst.bat", kUninstaller));
        // uninst.bat only deletes the registration, so this file and the folder remain to be
        // offered as leftovers.
        QVERIFY(writeFile(folder + "/settings.ini", "[acme]\r\n"));
        QVERIFY(writeFile(prefix.file("drive_c/shortcuts.vbs"), kShortcuts));
        QCOMPARE(prefix.wine({"wine", "cscript", "C:\\shortcuts.vbs"}), 0);
        QCOMPARE(prefix.regeditImport(kPrograms), 0);
        // Wine's menu builder writes the launchers on its own.
        const QString menu = home.filePath("data/applications/wine/Programs/Acme");
        // The menu builder runs on its own after the script, so this polls for up to two minutes.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(menu + "/Acme Tool.desktop") &&
                                     QFileInfo::exists(menu + "/Uninstall Acme.desktop"),
                                 120000);
        // Stopping the server makes the registry files hold the import before the program opens
        // them at the next step.
        prefix.stopServer();
        QVERIFY2(readFile(menu + "/Acme Tool.desktop").contains("WINEPREFIX=\"" + prefix.path().toUtf8() + "\""),
                 readFile(menu + "/Acme Tool.desktop").constData());

        QString error;
        QVERIFY2(regapi::useWinePrefix(prefix.path(), &error), qPrintable(error));
        platform::setShellServices(std::make_shared<wine::WineShell>(prefix.path()));
        MessageRecorder messages;
        QPointer<app::FrmMain> main = new app::FrmMain;
        QVERIFY(showActive(main));
        ui::ListView& list = main->list();
        // ListItems is 1-based while the model's rows are 0-based, so item i is row i - 1.
        for (int i = 1; i <= list.ListItems().Count(); ++i)
            if (list.ListItems()(i).Key() == "AcmeTool")
                list.itemView()->selectionModel()->setCurrentIndex(
                    list.itemView()->model()->index(i - 1, 0),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

        QStringList offered;
        DialogScript dialogs;
        // The scripted handlers run in this order as each dialog opens; the check after the menu
        // choice asserts both opened.
        dialogs.next("frmUninstall", [&](QDialog& dialog) {
            click(child<controls::XPButton>(&dialog, "LblUninstall"));
            // The uninstaller has done its work once Wine has saved the registry without it.
            QTRY_VERIFY_WITH_TIMEOUT(!readFile(prefix.file("system.reg")).contains("AcmeTool"), 120000);
            // Clicking LblBersihkan is what opens FrmLeftovers, the next scripted dialog.
            click(child<controls::XPButton>(&dialog, "LblBersihkan"));
        });
        dialogs.next("FrmLeftovers", [&](QDialog& dialog) {
            auto& form = static_cast<leftovers::FrmLeftovers&>(dialog);
            // Every offered item must start checked. Each is recorded as "kind|path" for the
            // checks after the menu action returns.
            for (qsizetype i = 0; i < form.ChkItems.size(); ++i) {
                QVERIFY(form.ChkItems[i]->isChecked());
                offered.append(form.LblKinds[i]->text() + "|" + form.ChkItems[i]->text());
            }
            click(form.CmdTrash);
        });
        // Both scripted dialogs run inside this menu action, so offered is complete once it
        // returns.
        QVERIFY(choose(main->menuBar(), "Uninstall/Uninstall"));
        QCOMPARE(dialogs.opened, (QStringList{"frmUninstall", "FrmLeftovers"}));
        const QString startMenu = prefix.file(kStartMenu);
        // The Start Menu folder itself is offered with kind shortcut, and the Wine menu folder
        // with kind menu launcher.
        for (const QString& item : {"folder|" + folder, "shortcut|" + startMenu + "/Acme/Acme Tool.lnk",
                                    "shortcut|" + startMenu + "/Acme/Uninstall Acme.lnk",
                                    "shortcut|" + startMenu + "/Acme",
                                    "menu launcher|" + menu + "/Acme Tool.desktop",
                                    "menu launcher|" + menu + "/Uninstall Acme.desktop", "menu launcher|" + menu})
            QVERIFY2(offered.contains(item), qPrintable(item + "\n" + offered.join('\n')));
        // Icon paths depend on what Wine extracted, so only their presence is checked.
        QVERIFY2(!offered.filter("icon|").isEmpty(), qPrintable(offered.join('\n')));
        QCOMPARE(messages.requests.size(), 1);
        // The count in the single message equals every offered item, since all were checked and
        // trashed.
        QCOMPARE(messages.requests[0].text, QString("%1 items were moved to the trash. They can be restored from the "
                                                    "trash.").arg(offered.size()));
        // Out of the menu, into the trash; the trash gives a launcher back.
        QVERIFY(!QFileInfo::exists(menu));
        QVERIFY(!QFileInfo::exists(folder));
        // The folder is trashed under its base name, Acme Tool.
        const QString trash = home.filePath("data/Trash/files");
        QVERIFY(QFileInfo::exists(trash + "/Acme Tool"));
        QVERIFY(QFileInfo::exists(trash + "/Acme Tool.desktop"));
        // The whole menu folder went to the trash, and a rename does not create parent folders, so
        // the folder is made again before the launcher is restored.
        QVERIFY(QDir().mkpath(menu));
        QVERIFY(restoreFromTrash(trash + "/Acme Tool.desktop"));
        QVERIFY(QFileInfo::exists(menu + "/Acme Tool.desktop"));
        main->close();
        delete main.data();
    }
};

// QTEST_MAIN rather than the GUI-less form, because this test shows real windows.
QTEST_MAIN(WineLeftoversTest)
#include "tst_wine_leftovers.moc"
