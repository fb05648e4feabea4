// The main window and the backup manager on a store that other processes
// change while the window is open: the registry tool exports and imports
// between removals in the window, and restores run the real import that
// asks, as a process of its own (its question answered by the plugin in
// tests/support/answer). Every change of every process shows after Refresh,
// the restored entries come back, and the store stays whole.

#include "app/FrmMain.h"
#include "app/FrmPopup.h"
#include "BackupFixtures.h"
#include "backups/FrmBackupRegistry.h"
#include "controls/Check.h"
#include "controls/XPButton.h"
#include "regapi/CurrentRegistry.h"
#include "support/DialogScript.h"
#include "support/Files.h"
#include "support/Gui.h"
#include "support/ListRows.h"
#include "support/MessageRecorder.h"
#include "support/ScopedEnv.h"
#include "support/ProgramRun.h"
#include "support/StoreFiles.h"
#include "support/TempHome.h"
#include "ui/ListView.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace orv;

namespace {

const QString kTool = QStringLiteral(ORV_REG_TOOL);

int runTool(const QStringList& arguments)
{
    return test::runProgram(kTool, arguments, QProcessEnvironment::systemEnvironment(), 120000).exitCode;
}

void removeInWindow(app::FrmMain& main, const QString& key)
{
    QVERIFY2(test::selectRow(main.list(), key), qPrintable("no row has the key " + key));
    test::DialogScript dialogs;
    dialogs.next("FrmHapusEntry", [](QDialog& dialog) { test::click(test::child<controls::XPButton>(&dialog, "LblHapus")); });
    QVERIFY(test::choose(main.menuBar(), "Edit/Delete Entry"));
    QCOMPARE(dialogs.opened, QStringList{"FrmHapusEntry"});
}

void refreshInWindow(app::FrmMain& main)
{
    QMenu* menu = main.Popup()->Menu;
    menu->popup(main.mapToGlobal(QPoint(300, 100)));
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(test::choose(menu, "Refresh"));
}

}  // namespace

class TestStoreWindows : public QObject {
    Q_OBJECT
private slots:
    void outsideChangesAndRestoresBesideTheOpenWindow();
};

void TestStoreWindows::outsideChangesAndRestoresBesideTheOpenWindow()
{
    test::TempHome home;
    QTemporaryDir dir;
    const QString folder = dir.filePath("registry");
    // A store that exists before the program starts, as a user's does.
    QVERIFY(regapi::useRegistryFolder(folder));
    QVERIFY(test::addRichEntry("alpha", "Alpha Suite", false));
    QVERIFY(test::addRichEntry("beta", "Beta Tool", false));
    QVERIFY(test::addRichEntry("gamma", "Gamma Player", false));
    regapi::setRegistry(nullptr);
    QVERIFY(regapi::useRegistryFolder(folder));
    test::ScopedEnv store("ORVINTALE_REGISTRY", QFile::encodeName(folder));
    test::ScopedEnv importer("ORVINTALE_REG_IMPORT", ORV_REG_IMPORT);
    test::ScopedEnv plugins("QT_PLUGIN_PATH", ORV_ANSWER_PLUGIN_PATH);
    test::ScopedEnv answer("QT_QPA_GENERIC_PLUGINS", "orvanswer");
    const QString answered = dir.filePath("answered.log");
    test::ScopedEnv log("ORV_TEST_ANSWER_LOG", QFile::encodeName(answered));
    test::MessageRecorder messages;

    QPointer<app::FrmMain> main = new app::FrmMain;
    QVERIFY(test::showActive(main));
    QCOMPARE(test::rowTexts(main->list()), (QStringList{"Alpha Suite", "Beta Tool", "Gamma Player"}));

    // An export outside, a removal, an import outside, another removal.
    QCOMPARE(runTool({"/E", dir.filePath("all.reg"), "HKLM\\" + test::kUninstall}), 0);
    removeInWindow(*main, "alpha");
    QVERIFY(test::writeFile(dir.filePath("outside.reg"),
                            "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\" +
                                test::kUninstall.toUtf8() + "\\outside]\r\n\"DisplayName\"=\"Outside Program\"\r\n"));
    QCOMPARE(runTool({"/S", dir.filePath("outside.reg")}), 0);
    removeInWindow(*main, "beta");
    refreshInWindow(*main);
    QCOMPARE(test::rowTexts(main->list()), (QStringList{"Gamma Player", "Outside Program"}));

    // Both removals are restored from the backup manager, one after the
    // other, each by the import that asks, running as a process of its own.
    test::DialogScript dialogs;
    dialogs.next("FrmBackupRegistry", [&](QDialog& dialog) {
        auto& manager = static_cast<backups::FrmBackupRegistry&>(dialog);
        test::click(test::control<orv::controls::Check>(manager, "chkBakup"));
        const QStringList files = test::treeFiles(test::control<orv::ui::TreeView>(manager, "TreeViewBackup"));
        QCOMPARE(files.size(), 2);
        QTreeView* view = test::control<orv::ui::TreeView>(manager, "TreeViewBackup")->itemView();
        for (int row = 0; row < files.size(); ++row) {
            const QPoint at =
                view->visualRect(test::treeRow(test::control<orv::ui::TreeView>(manager, "TreeViewBackup"), row))
                    .center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(test::readFile(answered)).count("were added to the registry") ==
                                         row + 1,
                                     60000);
        }
    });
    QVERIFY(test::choose(main->menuBar(), "File/Backup uninstal registry"));
    QCOMPARE(dialogs.opened, QStringList{"FrmBackupRegistry"});
    // The list is read again once each import process has ended.
    QTRY_COMPARE_WITH_TIMEOUT(test::rowTexts(main->list()),
                              (QStringList{"Alpha Suite", "Beta Tool", "Gamma Player", "Outside Program"}), 30000);
    QCOMPARE(test::unlinkedStoreFiles(folder), QStringList());
    QVERIFY(messages.requests.isEmpty());

    // Quitting leaves a whole store that holds every change.
    main->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(main.isNull());
    regapi::setRegistry(nullptr);
    QCOMPARE(test::storeIntegrity(QDir(folder).filePath("machine.db")), QString("ok"));
    QCOMPARE(test::storeIntegrity(QDir(folder).filePath("user.db")), QString("ok"));
    QVERIFY(regapi::useRegistryFolder(folder));
    QCOMPARE(test::subKeyNames(HKEY_LOCAL_MACHINE, test::kUninstall),
             (QStringList{"alpha", "beta", "gamma", "outside"}));
    regapi::setRegistry(nullptr);
}

QTEST_MAIN(TestStoreWindows)
#include "tst_store_windows.moc"
