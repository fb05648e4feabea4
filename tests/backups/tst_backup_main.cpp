// The main window's backup commands with the program's own targets: the File
// menu and the list menu export the selected entry into the backup manager,
// the tree menu (Menu2) acts in the open manager, and the automatic backup
// that the uninstall flow's "Clear" and the remove-entry window's "&Remove"
// leave brings the entry back from the manager.

#include "BackupFixtures.h"
#include "BackupFolder.h"
#include "BackupText.h"
#include "Check.h"
#include "DialogScript.h"
#include "Files.h"
#include "FrmBackupRegistry.h"
#include "FrmMain.h"
#include "FrmPopup.h"
#include "Gui.h"
#include "ListView.h"
#include "MessageRecorder.h"
#include "ListRows.h"
#include "RegFileStore.h"
#include "RegImport.h"
#include "ShellRecorder.h"
#include "TempHome.h"
#include "TempRegistry.h"
#include "XPButton.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

using namespace orv;

namespace {

void selectRow(app::FrmMain& main, const QString& key)
{
    platform::ListView& list = main.list();
    for (int i = 1; i <= list.ListItems().Count(); ++i) {
        if (list.ListItems()(i).Key() == key) {
            QAbstractItemView* view = list.itemView();
            view->selectionModel()->setCurrentIndex(view->model()->index(i - 1, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
}

// Opens Menu2 by a right click on the manager's tree and chooses an item.
void chooseInTreeMenu(app::FrmMain& main, backups::FrmBackupRegistry& window, const QString& item, int row)
{
    QTreeView* view = window.TreeViewBackup->itemView();
    const QPoint at = view->visualRect(test::treeRow(window.TreeViewBackup, row)).center();
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
    QMenu* menu = main.Popup()->Menu2;
    QTRY_VERIFY(menu->isVisible());
    QVERIFY2(test::choose(menu, item), qPrintable(item));
    QTRY_VERIFY(!menu->isVisible());
}

}  // namespace

class TestBackupMain : public QObject {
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

private:
    std::unique_ptr<test::TempHome> home_;
    std::unique_ptr<test::TempRegistry> registry_;
    std::unique_ptr<test::MessageRecorder> messages_;
    std::unique_ptr<test::ShellRecorder> shell_;
    QPointer<app::FrmMain> main_;
};

void TestBackupMain::init()
{
    home_ = std::make_unique<test::TempHome>();
    registry_ = std::make_unique<test::TempRegistry>();
    QVERIFY(home_->ok() && registry_->ok());
    QVERIFY(test::addRichEntry("alpha", "Alpha Suite"));
    QVERIFY(test::addRichEntry("beta", "Beta Tool"));
    // A registration that the entry windows can delete: no subkeys.
    QVERIFY(test::addRichEntry("gamma", "Gamma Player", false));
    messages_ = std::make_unique<test::MessageRecorder>();
    shell_ = std::make_unique<test::ShellRecorder>();
    main_ = new app::FrmMain;  // the program's own targets
    QVERIFY(test::showActive(main_));
}

void TestBackupMain::cleanup()
{
    if (main_)
        main_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(main_.isNull());
    shell_.reset();
    messages_.reset();
    registry_.reset();
    home_.reset();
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
    selectRow(*main_, "beta");
    test::DialogScript dialogs;
    QString shown, label;
    dialogs.next("FrmBackupRegistry", [&](QDialog& dialog) {
        auto* window = qobject_cast<backups::FrmBackupRegistry*>(&dialog);
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), main_.data());
        label = window->LblInformasi->text();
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
        QCOMPARE(window.TreeViewBackup->Nodes().Count(), 0);
        // Refresh fills the tree.
        chooseInTreeMenu(*main_, window, "Refresh", -1);
        QCOMPARE(test::treeFiles(window.TreeViewBackup), (QStringList{"one.reg", "two.reg"}));
        // Nothing selected: nothing to open.
        window.TreeViewBackup->itemView()->selectionModel()->clear();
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
        QCOMPARE(test::treeFiles(window.TreeViewBackup), QStringList{"two.reg"});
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
        selectRow(*main_, "gamma");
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
        test::click(manager.chkBakup);
        QCOMPARE(test::treeFiles(manager.TreeViewBackup), files);
        QTreeView* view = manager.TreeViewBackup->itemView();
        const QPoint at = view->visualRect(test::treeRow(manager.TreeViewBackup, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(shell_->calls().opens.size(), 1);
        QCOMPARE(backups::importWithConfirmation(shell_->calls().opens[0].file), backups::ImportOutcome::Imported);
    });
    QVERIFY(test::choose(main_->menuBar(), "File/Backup uninstal registry"));
    QCOMPARE(dialogs.opened, QStringList{"FrmBackupRegistry"});
    QCOMPARE(test::keyTree(subKey), before);
    // The list is read again once the manager closes.
    QCOMPARE(test::rowTexts(main_->list()), (QStringList{"Alpha Suite", "Beta Tool", "Gamma Player"}));
}

QTEST_MAIN(TestBackupMain)
#include "tst_backup_main.moc"
