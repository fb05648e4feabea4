// The main window's backup commands with the program's own targets: the File
// menu and the list menu export the selected entry into the backup manager,
// the tree menu (Menu2) acts in the open manager, the automatic backup that
// the uninstall flow's "Clear", the remove-entry window's "&Remove" and a new
// entry over an existing one leave (and what happens when it cannot be
// saved), and a restore whose import ends after the manager has closed.

#include "app/FrmMain.h"
#include "app/FrmPopup.h"
#include "BackupFixtures.h"
#include "backups/BackupFolder.h"
#include "backups/BackupText.h"
#include "backups/FrmBackupRegistry.h"
#include "backups/RegImport.h"
#include "controls/Check.h"
#include "controls/XPButton.h"
#include "regfile/RegFileStore.h"
#include "support/DialogScript.h"
#include "support/Files.h"
#include "support/Gui.h"
#include "support/ListRows.h"
#include "support/MainWindowFixture.h"
#include "support/MessageRecorder.h"
#include "support/ScopedEnv.h"
#include "support/ShellRecorder.h"
#include "support/TempHome.h"
#include "support/TempRegistry.h"
#include "support/UnwritableFolder.h"
#include "ui/ListView.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>


using namespace orv;

namespace {

const QString kTool = QStringLiteral(ORV_REG_TOOL);

// How the automatic backup is kept from being saved: a file where the backup
// folder should be (which stops everyone), or a folder without write
// permission (which does not stop the superuser).
// A file where the backup folder should be, or a folder that exists but
// takes no file (a link to a folder nobody can write in, root included).
enum class Blocked { FolderIsAFile, UnwritableFolder };

bool blockBackups(Blocked how)
{
    const QString folder = backups::BackupFolder::ofProgram().path();
    if (!QDir().mkpath(QFileInfo(folder).path()))
        return false;
    if (how == Blocked::FolderIsAFile)
        return test::writeFile(folder, "not a folder");
    return QFile::link(test::unwritableFolder(), folder);
}

void unblockBackups()
{
    const QString folder = backups::BackupFolder::ofProgram().path();
    if (QFileInfo(folder).isSymLink())
        QFile::remove(folder);
}

// The files of the backup folder (none when it is not a folder).
QStringList backupFiles()
{
    return backups::BackupFolder::ofProgram().files();
}

// Opens Menu2 by a right click on the manager's tree and chooses an item.
void chooseInTreeMenu(app::FrmMain& main, backups::FrmBackupRegistry& window, const QString& item, int row)
{
    QTreeView* view = test::control<orv::ui::TreeView>(window, "TreeViewBackup")->itemView();
    const QPoint at =
        view->visualRect(test::treeRow(test::control<orv::ui::TreeView>(window, "TreeViewBackup"), row)).center();
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
    QMenu* menu = main.Popup()->Menu2;
    QTRY_VERIFY(menu->isVisible());
    QVERIFY2(test::choose(menu, item), qPrintable(item));
    QTRY_VERIFY(!menu->isVisible());
}

}  // namespace

class TestBackupMain : public QObject, public test::MainWindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void backupCommandsOpenTheManager_data();
    void backupCommandsOpenTheManager();
    void treeMenuActsInTheOpenManager();
    void automaticBackupBeforeRemoval();
    void removalLeavesABackupThatRestoresTheEntry_data();
    void removalLeavesABackupThatRestoresTheEntry();
    void failedBackupKeepsTheEntry_data();
    void failedBackupKeepsTheEntry();
    void removalTheRegistryWouldRefuseLeavesNoBackup_data();
    void removalTheRegistryWouldRefuseLeavesNoBackup();
    void newEntryOverAnExistingOneIsBackedUpFirst_data();
    void newEntryOverAnExistingOneIsBackedUpFirst();
    void listIsReadAgainWhenTheImportEnds();

private:
    // Runs command on the row of key (none when empty) with the window it
    // opens scripted by action; the window must open.
    void inWindow(const QString& key, const QString& command, const QString& window,
                  const std::function<void(QDialog&)>& action);
    // Clicks the buttons named in the window, in order.
    static void clickButtons(QDialog& dialog, const QStringList& buttons);
};

void TestBackupMain::init()
{
    QVERIFY(setUpFixture());
    QVERIFY(test::addRichEntry("alpha", "Alpha Suite"));
    QVERIFY(test::addRichEntry("beta", "Beta Tool"));
    // A registration that the entry windows can delete: no subkeys.
    QVERIFY(test::addRichEntry("gamma", "Gamma Player", false));
    QVERIFY(openMainWindow());  // the program's own targets
}

void TestBackupMain::cleanup()
{
    unblockBackups();
    QVERIFY(tearDownFixture());
}

void TestBackupMain::inWindow(const QString& key, const QString& command, const QString& window,
                              const std::function<void(QDialog&)>& action)
{
    test::DialogScript dialogs;
    dialogs.next(window, action);
    if (!key.isEmpty())
        QVERIFY2(test::selectRow(main_->list(), key), qPrintable("no row has the key " + key));
    QVERIFY2(test::choose(main_->menuBar(), command), qPrintable(command));
    QCOMPARE(dialogs.opened, QStringList{window});
}

void TestBackupMain::clickButtons(QDialog& dialog, const QStringList& buttons)
{
    for (const QString& name : buttons) {
        auto* button = test::child<controls::XPButton>(&dialog, name);
        QVERIFY2(button && button->isVisible(), qPrintable(name));
        test::click(button);
    }
}

void TestBackupMain::backupCommandsOpenTheManager_data()
{
    QTest::addColumn<bool>("fromListMenu");
    QTest::newRow("File/Backup uninstal registry") << false;
    QTest::newRow("list menu, Backup Uninstall Reg ...") << true;
}

void TestBackupMain::backupCommandsOpenTheManager()
{
    QFETCH(bool, fromListMenu);
    QVERIFY(test::selectRow(main_->list(), "beta"));
    test::DialogScript dialogs;
    QString shown, label;
    dialogs.next("FrmBackupRegistry", [&](QDialog& dialog) {
        auto* window = qobject_cast<backups::FrmBackupRegistry*>(&dialog);
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), main_.data());
        label = test::control<QLabel>(*window, "LblInformasi")->text();
        shown = window->wholeText();
    });
    if (fromListMenu) {
        QMenu* menu = main_->Popup()->Menu;
        menu->popup(main_->mapToGlobal(QPoint(300, 100)));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(test::choose(menu, "Backup Uninstall Reg ..."));
    } else {
        QVERIFY(test::choose(main_->menuBar(), "File/Backup uninstal registry"));
    }
    QCOMPARE(dialogs.opened, QStringList{"FrmBackupRegistry"});
    QCOMPARE(label, QStringLiteral(">> Backup For : Beta Tool"));
    QVERIFY(shown.startsWith("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\" + test::kUninstall +
                             "\\beta]\r\n"));
    QVERIFY(!shown.contains("alpha"));
    QVERIFY(messages_->requests.isEmpty());
    QVERIFY(!main_->findChild<backups::FrmBackupRegistry*>());  // unloaded
}

void TestBackupMain::treeMenuActsInTheOpenManager()
{
    const backups::BackupFolder folder = backups::BackupFolder::ofProgram();
    QVERIFY(folder.save("one.reg", "x"));
    QVERIFY(folder.save("two.reg", "x"));
    messages_->answers.enqueue(platform::MsgAnswer::Ok);
    messages_->answers.enqueue(platform::MsgAnswer::Yes);
    test::DialogScript dialogs;
    dialogs.next("FrmBackupRegistry", [&](QDialog& dialog) {
        auto& window = static_cast<backups::FrmBackupRegistry&>(dialog);
        QCOMPARE(test::control<orv::ui::TreeView>(window, "TreeViewBackup")->Nodes().Count(), 0);
        // Refresh fills the tree.
        chooseInTreeMenu(*main_, window, "Refresh", -1);
        QCOMPARE(test::treeFiles(test::control<orv::ui::TreeView>(window, "TreeViewBackup")),
                 (QStringList{"one.reg", "two.reg"}));
        // Nothing selected: nothing to open.
        test::control<orv::ui::TreeView>(window, "TreeViewBackup")->itemView()->selectionModel()->clear();
        main_->runCommand(app::Command::RestoreBackup);
        QCOMPARE(messages_->requests.size(), 1);
        QCOMPARE(messages_->requests[0].text, QStringLiteral("Nothing to open!"));
        // A right click selects the backup the menu acts on.
        chooseInTreeMenu(*main_, window, "Export Backup Registry", 1);
        QCOMPARE(shell_->calls().opens.size(), 1);
        QCOMPARE(shell_->calls().opens[0].file, folder.filePath("two.reg"));
        chooseInTreeMenu(*main_, window, "Delete File Backup", 0);
        QCOMPARE(messages_->requests.size(), 2);
        QCOMPARE(messages_->requests[1].text, QStringLiteral("Are you sure remove Backup Registry : one.reg?"));
        QCOMPARE(test::treeFiles(test::control<orv::ui::TreeView>(window, "TreeViewBackup")), QStringList{"two.reg"});
    });
    QVERIFY(test::choose(main_->menuBar(), "File/Backup uninstal registry"));
    QCOMPARE(dialogs.opened, QStringList{"FrmBackupRegistry"});
    QCOMPARE(folder.files(), QStringList{"two.reg"});
    // With the manager closed, the tree menu's items do nothing.
    main_->runCommand(app::Command::DeleteBackup);
    QCOMPARE(messages_->requests.size(), 2);
}

void TestBackupMain::automaticBackupBeforeRemoval()
{
    const QString subKey = test::kUninstall + "\\alpha";
    const QList<test::RawValue> values = test::valuesOf(HKEY_LOCAL_MACHINE, subKey);
    main_->beforeEntryRemoved("alpha");
    const QStringList files = backups::BackupFolder::ofProgram().files();
    QCOMPARE(files.size(), 1);
    QVERIFY2(QRegularExpression("^removed-alpha-\\d{8}-\\d{6}\\.reg$").match(files[0]).hasMatch(),
             qPrintable(files[0]));
    QVERIFY(RegDeleteTreeA(HKEY_LOCAL_MACHINE, subKey.toUtf8().constData()) == ERROR_SUCCESS);
    QString error;
    QVERIFY2(regfile::importRegFile(backups::BackupFolder::ofProgram().filePath(files[0]), &error), qPrintable(error));
    const QList<test::RawValue> restored = test::valuesOf(HKEY_LOCAL_MACHINE, subKey);
    QCOMPARE(restored.size(), values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        QCOMPARE(restored[i].name, values[i].name);
        QCOMPARE(restored[i].type, values[i].type);
        QCOMPARE(restored[i].data, values[i].data);
    }
    // An entry that is already gone leaves no backup and stops nothing.
    main_->beforeEntryRemoved("gone");
    QCOMPARE(backups::BackupFolder::ofProgram().files().size(), 1);
    QVERIFY(messages_->requests.isEmpty());
}

void TestBackupMain::removalLeavesABackupThatRestoresTheEntry_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("buttons");  // clicked in the window, in order
    QTest::newRow("uninstall, then Clear") << "Uninstall/Uninstall" << "frmUninstall"
                                           << QStringList{"LblUninstall", "LblBersihkan"};
    QTest::newRow("Delete Entry, then Remove") << "Edit/Delete Entry" << "FrmHapusEntry" << QStringList{"LblHapus"};
}

void TestBackupMain::removalLeavesABackupThatRestoresTheEntry()
{
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(QStringList, buttons);
    const QString subKey = test::kUninstall + "\\gamma";
    const QStringList before = test::keyTree(subKey);
    QVERIFY(before.size() >= 7);
    const backups::BackupFolder folder = backups::BackupFolder::ofProgram();

    // The entry is removed through its window.
    {
        test::DialogScript dialogs;
        dialogs.next(window, [&](QDialog& dialog) {
            for (const QString& name : std::as_const(buttons)) {
                auto* button = test::child<controls::XPButton>(&dialog, name);
                QVERIFY2(button && button->isVisible(), qPrintable(name));
                test::click(button);
            }
        });
        QVERIFY(test::selectRow(main_->list(), "gamma"));
        QVERIFY(test::choose(main_->menuBar(), command));
        QCOMPARE(dialogs.opened, QStringList{window});
    }
    QVERIFY(!test::keyExists(HKEY_LOCAL_MACHINE, subKey));
    QCOMPARE(test::rowTexts(main_->list()), (QStringList{"Alpha Suite", "Beta Tool"}));
    const QStringList files = folder.files();
    QCOMPARE(files.size(), 1);
    QVERIFY2(QRegularExpression("^removed-gamma-\\d{8}-\\d{6}\\.reg$").match(files[0]).hasMatch(), qPrintable(files[0]));

    // It is listed in the backup manager and restored by a double click,
    // which hands it to the import that asks.
    messages_->answers.enqueue(platform::MsgAnswer::Yes);
    test::DialogScript dialogs;
    dialogs.next("FrmBackupRegistry", [&](QDialog& dialog) {
        auto& manager = static_cast<backups::FrmBackupRegistry&>(dialog);
        test::click(test::control<orv::controls::Check>(manager, "chkBakup"));
        QCOMPARE(test::treeFiles(test::control<orv::ui::TreeView>(manager, "TreeViewBackup")), files);
        QTreeView* view = test::control<orv::ui::TreeView>(manager, "TreeViewBackup")->itemView();
        const QPoint at =
            view->visualRect(test::treeRow(test::control<orv::ui::TreeView>(manager, "TreeViewBackup"), 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(shell_->calls().opens.size(), 1);
        QCOMPARE(backups::importWithConfirmation(shell_->calls().opens[0].file), backups::ImportOutcome::Imported);
    });
    QVERIFY(test::choose(main_->menuBar(), "File/Backup uninstal registry"));
    QCOMPARE(dialogs.opened, QStringList{"FrmBackupRegistry"});
    QCOMPARE(test::keyTree(subKey), before);
    // The list is read again once the import has ended.
    QCOMPARE(test::rowTexts(main_->list()), (QStringList{"Alpha Suite", "Beta Tool"}));
    QVERIFY(shell_->calls().opens[0].ended);
    shell_->calls().opens[0].ended();
    QCOMPARE(test::rowTexts(main_->list()), (QStringList{"Alpha Suite", "Beta Tool", "Gamma Player"}));
}

void TestBackupMain::failedBackupKeepsTheEntry_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("buttons");  // clicked in the window, in order
    QTest::addColumn<int>("blocked");
    const QStringList clear{"LblUninstall", "LblBersihkan"};
    const QStringList remove{"LblHapus"};
    QTest::newRow("Clear, a file in place of the folder")
        << "Uninstall/Uninstall" << "frmUninstall" << clear << int(Blocked::FolderIsAFile);
    QTest::newRow("Remove, a file in place of the folder")
        << "Edit/Delete Entry" << "FrmHapusEntry" << remove << int(Blocked::FolderIsAFile);
    QTest::newRow("Remove, a folder that takes no file")
        << "Edit/Delete Entry" << "FrmHapusEntry" << remove << int(Blocked::UnwritableFolder);
}

void TestBackupMain::failedBackupKeepsTheEntry()
{
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(QStringList, buttons);
    QFETCH(int, blocked);
    const QString subKey = test::kUninstall + "\\gamma";
    const QStringList before = test::keyTree(subKey);
    QVERIFY(blockBackups(Blocked(blocked)));

    // The backup cannot be saved: the window says why and stays open, the
    // registration stays.
    inWindow("gamma", command, window, [&](QDialog& dialog) {
        clickButtons(dialog, buttons);
        QVERIFY(dialog.isVisible());
        QCOMPARE(messages_->requests.size(), 1);
        const platform::MessageRequest& message = messages_->requests[0];
        QCOMPARE(message.icon, platform::MsgIcon::Critical);
        QVERIFY2(message.text.contains("\"gamma\" was not removed"), qPrintable(message.text));
        QVERIFY2(message.text.contains(backups::BackupFolder::ofProgram().path()), qPrintable(message.text));
        QCOMPARE(test::keyTree(subKey), before);
        test::click(test::child<controls::XPButton>(&dialog, "LblBatal"));
    });
    QCOMPARE(test::keyTree(subKey), before);
    QCOMPARE(test::rowTexts(main_->list()), (QStringList{"Alpha Suite", "Beta Tool", "Gamma Player"}));
    QVERIFY(backupFiles().isEmpty());

    // Once the folder takes the backup, the same steps remove the entry.
    unblockBackups();
    QFile::remove(backups::BackupFolder::ofProgram().path());
    messages_->requests.clear();
    inWindow("gamma", command, window, [&](QDialog& dialog) {
        clickButtons(dialog, buttons);
        QVERIFY(!dialog.isVisible());
    });
    QVERIFY(messages_->requests.isEmpty());
    QVERIFY(!test::keyExists(HKEY_LOCAL_MACHINE, subKey));
    QCOMPARE(backupFiles().size(), 1);
}

void TestBackupMain::removalTheRegistryWouldRefuseLeavesNoBackup_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("keyGone");  // the uninstaller removed the key before "Clear"
    QTest::newRow("Clear, key with a subkey")
        << "Uninstall/Uninstall" << "frmUninstall" << QStringList{"LblUninstall", "LblBersihkan"} << false;
    QTest::newRow("Remove, key with a subkey") << "Edit/Delete Entry" << "FrmHapusEntry" << QStringList{"LblHapus"}
                                               << false;
    QTest::newRow("Clear, key already removed")
        << "Uninstall/Uninstall" << "frmUninstall" << QStringList{"LblUninstall", "LblBersihkan"} << true;
}

void TestBackupMain::removalTheRegistryWouldRefuseLeavesNoBackup()
{
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(QStringList, buttons);
    QFETCH(bool, keyGone);
    // alpha has a subkey: the registry does not delete it, so nothing is
    // backed up as removed. A key the uninstaller already removed needs no
    // backup and is no failure, even with the backup folder blocked.
    const QString subKey = test::kUninstall + "\\alpha";
    const QStringList before = test::keyTree(subKey);
    if (keyGone)
        QVERIFY(blockBackups(Blocked::FolderIsAFile));
    inWindow("alpha", command, window, [&](QDialog& dialog) {
        if (keyGone) {
            clickButtons(dialog, buttons.first(1));
            QVERIFY(RegDeleteTreeA(HKEY_LOCAL_MACHINE, subKey.toUtf8().constData()) == ERROR_SUCCESS);
            clickButtons(dialog, buttons.mid(1));
        } else {
            clickButtons(dialog, buttons);
        }
        QVERIFY(!dialog.isVisible());
    });
    QVERIFY(messages_->requests.isEmpty());
    QVERIFY(backupFiles().isEmpty());
    QCOMPARE(test::keyTree(subKey), keyGone ? QStringList() : before);
    const QStringList listed = keyGone ? QStringList{"Beta Tool", "Gamma Player"}
                                       : QStringList{"Alpha Suite", "Beta Tool", "Gamma Player"};
    QCOMPARE(test::rowTexts(main_->list()), listed);
}

void TestBackupMain::newEntryOverAnExistingOneIsBackedUpFirst_data()
{
    QTest::addColumn<QString>("key");      // typed into "Registry Name (key) :"
    QTest::addColumn<bool>("blocked");     // the backup folder cannot take a file
    QTest::addColumn<bool>("backedUp");    // a backup of the old entry is expected
    QTest::addColumn<bool>("written");     // the new values are expected in the registry
    QTest::newRow("existing key, other case") << "GAMMA" << false << true << true;
    QTest::newRow("existing key, backup blocked") << "Gamma" << true << false << false;
    QTest::newRow("new key") << "delta" << false << false << true;
    QTest::newRow("new key, backup blocked") << "delta" << true << false << true;
}

void TestBackupMain::newEntryOverAnExistingOneIsBackedUpFirst()
{
    QFETCH(QString, key);
    QFETCH(bool, blocked);
    QFETCH(bool, backedUp);
    QFETCH(bool, written);
    const QString subKey = test::kUninstall + u'\\' + key;
    const QStringList before = test::keyTree(test::kUninstall + "\\gamma");
    const bool existed = test::keyExists(HKEY_LOCAL_MACHINE, subKey);
    if (blocked)
        QVERIFY(blockBackups(Blocked::FolderIsAFile));

    inWindow(QString(), "Edit/New Entry", "FrmEntryBaru", [&](QDialog& dialog) {
        test::child<QLineEdit>(&dialog, "TxtRegName")->setText(key);
        test::child<QLineEdit>(&dialog, "TxtDiplayName")->setText("New Name");
        test::child<QLineEdit>(&dialog, "TxtUninstallString")->setText("/opt/new/uninstall");
        clickButtons(dialog, {"LblOK"});
        QCOMPARE(dialog.isVisible(), !written);
        if (!written) {
            QCOMPARE(messages_->requests.size(), 1);
            const platform::MessageRequest& message = messages_->requests[0];
            QCOMPARE(message.icon, platform::MsgIcon::Critical);
            QVERIFY2(message.text.contains("\"" + key + "\" was not changed"), qPrintable(message.text));
            QVERIFY2(message.text.contains(backups::BackupFolder::ofProgram().path()), qPrintable(message.text));
            test::click(test::child<controls::XPButton>(&dialog, "LblBatal"));
        }
    });
    if (written)
        QVERIFY(messages_->requests.isEmpty());
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, subKey, "DisplayName"),
             written ? std::optional<QString>("New Name") : (existed ? std::optional<QString>("Gamma Player") : std::nullopt));
    const QStringList files = backupFiles();
    if (!backedUp) {
        QVERIFY(files.isEmpty());
        if (!written)
            QCOMPARE(test::keyTree(test::kUninstall + "\\gamma"), before);
        return;
    }
    // The backup holds the entry as it was, and brings it back.
    QCOMPARE(files.size(), 1);
    QVERIFY2(QRegularExpression("^replaced-gamma-\\d{8}-\\d{6}\\.reg$").match(files[0]).hasMatch(), qPrintable(files[0]));
    QString error;
    QVERIFY2(regfile::importRegFile(backups::BackupFolder::ofProgram().filePath(files[0]), &error), qPrintable(error));
    QCOMPARE(test::keyTree(test::kUninstall + "\\gamma"), before);
}

void TestBackupMain::listIsReadAgainWhenTheImportEnds()
{
    // gamma is removed, leaving its automatic backup.
    inWindow("gamma", "Edit/Delete Entry", "FrmHapusEntry", [](QDialog& dialog) { clickButtons(dialog, {"LblHapus"}); });
    QCOMPARE(backupFiles().size(), 1);
    QCOMPARE(test::rowTexts(main_->list()), (QStringList{"Alpha Suite", "Beta Tool"}));

    // The import that the restore starts waits for the user's answer, here
    // for a file the test writes, and then imports with the registry tool.
    shell_.reset();  // the real shell from here on
    const QString release = home_->filePath("answered");
    const QString importer = home_->filePath("import that asks");
    QVERIFY(test::writeFile(importer, "#!/bin/sh\n"
                                      "i=0\n"
                                      "while [ ! -e '" + release.toUtf8() + "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
                                      "ORVINTALE_REGISTRY='" + registry_->folder().toUtf8() + "' exec '" +
                                          kTool.toUtf8() + "' /S \"$1\"\n"));
    QVERIFY(QFile::setPermissions(importer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    test::ScopedEnv env("ORVINTALE_REG_IMPORT", QFile::encodeName(importer));

    // Restored by a double click; the manager is closed before the answer.
    inWindow(QString(), "File/Backup uninstal registry", "FrmBackupRegistry", [&](QDialog& dialog) {
        auto& manager = static_cast<backups::FrmBackupRegistry&>(dialog);
        test::click(test::control<orv::controls::Check>(manager, "chkBakup"));
        QTreeView* view = test::control<orv::ui::TreeView>(manager, "TreeViewBackup")->itemView();
        const QPoint at =
            view->visualRect(test::treeRow(test::control<orv::ui::TreeView>(manager, "TreeViewBackup"), 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        test::click(test::control<orv::controls::XPButton>(manager, "LblBatal"));
    });
    QVERIFY(messages_->requests.isEmpty());
    QCOMPARE(test::rowTexts(main_->list()), (QStringList{"Alpha Suite", "Beta Tool"}));
    QVERIFY(!test::keyExists(HKEY_LOCAL_MACHINE, test::kUninstall + "\\gamma"));

    // The answer: the import runs, and once it has ended the list shows the entry.
    QVERIFY(test::writeFile(release, "yes"));
    QTRY_COMPARE_WITH_TIMEOUT(test::rowTexts(main_->list()), (QStringList{"Alpha Suite", "Beta Tool", "Gamma Player"}),
                              20000);
    QVERIFY(test::keyExists(HKEY_LOCAL_MACHINE, test::kUninstall + "\\gamma"));
}

QTEST_MAIN(TestBackupMain)
#include "tst_backup_main.moc"
