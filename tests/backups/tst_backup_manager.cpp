// The backup manager's rules without its window: the three modes and what
// the check boxes show in each, what each change of mode does to the rest
// of the window, and the fresh export each backup mode shows (exported,
// loaded, the export file deleted).

#include "backups/BackupExport.h"
#include "backups/BackupManager.h"
#include "support/Files.h"
#include "support/MessageRecorder.h"
#include "support/RegistryFixtures.h"
#include "support/TempHome.h"
#include "support/TempRegistry.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

using namespace orv;
using namespace orv::backups;
using Mode = BackupManager::Mode;
using Shown = BackupManager::Shown;

namespace {

const QString kSeeList = QStringLiteral("<< See list Backup");
const QString kBack = QStringLiteral("Back >>");
const QString kListInformation = QStringLiteral(">> Please double click for Export backup to Registry");
const QString kAllInformation = QStringLiteral(">> Backup for : All Uninstall (Key) on registry");

// A click on chkBakup ("list") or CheckBSUS ("all") that leaves it holding value.
struct Click {
    const char* box;
    int value;
};

bool writeExportFile(const QByteArray& text)
{
    QDir().mkpath(QFileInfo(exportFilePath()).path());
    return test::writeFile(exportFilePath(), text);
}

}  // namespace

Q_DECLARE_METATYPE(QList<Click>)
Q_DECLARE_METATYPE(Mode)

class TestBackupManager : public QObject, public test::WindowFixture {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(setUpFixture());
        QVERIFY(test::addEntry("editor", {{"DisplayName", "Text Editor"}, {"UninstallString", "/opt/editor/remove"}}));
        QVERIFY(test::addEntry("viewer", {{"DisplayName", "Image Viewer"}, {"UninstallString", "/opt/viewer/remove"}}));
    }
    void cleanup() { QVERIFY(tearDownFixture()); }

    // Opening shows the export made before the window opened, deletes the
    // export file, and leaves the check boxes as the window builds them.
    void opensOnTheExportAndDeletesIt()
    {
        QVERIFY(writeExportFile("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\x]\r\n"));
        BackupManager manager(folder(), [] { QFAIL("nothing is exported when the window opens"); });
        manager.open();
        QVERIFY(QDir(folder().path()).exists());
        QVERIFY(!QFile::exists(exportFilePath()));
        QVERIFY(manager.content().text().contains("[HKEY_LOCAL_MACHINE\\x]"));
        QCOMPARE(manager.mode(), Mode::Entry);
        QCOMPARE(manager.shown().modeCaption, QStringLiteral("Check"));
        QVERIFY(manager.shown() == Shown{});
    }

    // The check boxes and the mode after a row of clicks.
    void modes_data()
    {
        QTest::addColumn<QList<Click>>("clicks");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("listValue");
        QTest::addColumn<int>("allValue");
        QTest::addColumn<bool>("allEnabled");
        QTest::addColumn<bool>("allLabelEnabled");
        QTest::newRow("list") << QList<Click>{{"list", 1}} << Mode::List << kBack << 1 << 0 << false << false;
        QTest::newRow("list, then back") << QList<Click>{{"list", 1}, {"list", 0}} << Mode::Entry << kSeeList << 0 << 0
                                         << true << false;
        QTest::newRow("all entries") << QList<Click>{{"all", 1}} << Mode::AllEntries << kSeeList << 0 << 1 << true
                                     << true;
        QTest::newRow("all entries, then the entry")
            << QList<Click>{{"all", 1}, {"all", 0}} << Mode::Entry << kSeeList << 0 << 0 << true << false;
        QTest::newRow("all entries, then the list")
            << QList<Click>{{"all", 1}, {"list", 1}} << Mode::List << kBack << 1 << 0 << false << true;
        QTest::newRow("all entries, the list, back")
            << QList<Click>{{"all", 1}, {"list", 1}, {"list", 0}} << Mode::Entry << kSeeList << 0 << 0 << true << true;
    }
    void modes()
    {
        QFETCH(QList<Click>, clicks);
        QFETCH(Mode, mode);
        BackupManager manager(folder(), [] {});
        manager.open();
        for (const Click& click : clicks) {
            if (QByteArray(click.box) == "list")
                manager.listClicked(click.value);
            else
                manager.allClicked(click.value);
        }
        QCOMPARE(manager.mode(), mode);
        QTEST(manager.shown().modeCaption, "caption");
        QTEST(manager.shown().listValue, "listValue");
        QTEST(manager.shown().allValue, "allValue");
        QTEST(manager.shown().allEnabled, "allEnabled");
        QTEST(manager.shown().allLabelEnabled, "allLabelEnabled");
    }

    // The list empties what is shown and the name; the entry's backup runs
    // its export (which labels the window itself), shows it and deletes the
    // export file; all entries export the whole uninstall key.
    void eachBackupModeShowsAFreshExport()
    {
        int entryExports = 0;
        BackupManager manager(folder(), [&] {
            ++entryExports;
            QVERIFY(exportForBackup(entryKeyPath(QString(), QStringLiteral("editor"))));
        });
        manager.open();

        BackupManager::Effects effects = manager.allClicked(1);
        QVERIFY(!QFile::exists(exportFilePath()));
        QVERIFY(manager.content().text().contains("Uninstall\\editor]"));
        QVERIFY(manager.content().text().contains("Uninstall\\viewer]"));
        QCOMPARE(effects.information, kAllInformation);
        QVERIFY(effects.nameCleared);
        QVERIFY(!effects.listFilled);
        QCOMPARE(entryExports, 0);

        effects = manager.allClicked(0);
        QCOMPARE(entryExports, 1);
        QVERIFY(!QFile::exists(exportFilePath()));
        QVERIFY(manager.content().text().contains("Uninstall\\editor]"));
        QVERIFY(!manager.content().text().contains("Uninstall\\viewer]"));
        QVERIFY(effects.information.isEmpty());
        QVERIFY(!effects.nameCleared);

        effects = manager.listClicked(1);
        QVERIFY(manager.content().text().isEmpty());
        QCOMPARE(effects.information, kListInformation);
        QVERIFY(effects.listFilled);
        QVERIFY(effects.nameCleared);

        effects = manager.listClicked(0);
        QCOMPARE(entryExports, 2);
        QVERIFY(manager.content().text().contains("Uninstall\\editor]"));
        QVERIFY(!effects.listFilled);
        QVERIFY(!QFile::exists(exportFilePath()));
    }

    // The list names the folder's backups; one is shown when chosen; Save
    // writes what is shown and then shows nothing.
    void listShowsBackupsAndSaveWritesWhatIsShown()
    {
        test::MessageRecorder messages;
        BackupManager manager(folder(), [] {});
        manager.open();
        manager.allClicked(1);
        QVERIFY(manager.save(QStringLiteral("Everything")));
        QVERIFY(manager.content().text().isEmpty());
        QVERIFY(!manager.save(QStringLiteral("again")));  // nothing shown: nothing to back up
        QVERIFY(!QFile::exists(folder().filePath(QStringLiteral("again.reg"))));

        manager.listClicked(1);
        QCOMPARE(manager.backups(), QStringList{QStringLiteral("everything.reg")});
        manager.showBackup(QStringLiteral("everything.reg"));
        QVERIFY(manager.content().text().contains("Uninstall\\viewer]"));
        manager.clear();
        QVERIFY(manager.content().text().isEmpty());
    }

private:
    static BackupFolder folder() { return BackupFolder::ofProgram(); }
};

QTEST_GUILESS_MAIN(TestBackupManager)
#include "tst_backup_manager.moc"
