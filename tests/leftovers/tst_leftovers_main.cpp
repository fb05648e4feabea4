// The leftovers after a removal, through the main window with the
// program's own targets on a prefix made on disk: the uninstall flow's
// "Clear" and the remove window's "&Remove" offer what Acme left behind in
// "Orvintale Uninstaller - Leftovers" (sure items checked, suspected ones
// not, every control reachable by its role and name), "Move to &Trash"
// moves the checked items to the trash and says how many, "&Keep" moves
// nothing; a removal that leaves nothing shows no window, and one whose
// backup fails is stopped before anything is looked for. The prefix's
// removal backup lands in a folder of its own and records the prefix.

#include "AcmeProgram.h"
#include "backups/BackupFolder.h"
#include "support/DialogScript.h"
#include "app/FrmMain.h"
#include "support/Gui.h"
#include "support/ListRows.h"
#include "ui/ListView.h"
#include "support/MessageRecorder.h"
#include "regfile/RegFileStore.h"
#include "regapi/CurrentRegistry.h"
#include "support/ScopedEnv.h"
#include "support/ShellRecorder.h"
#include "support/TempRegistry.h"
#include "controls/XPButton.h"
#include "leftovers/FrmLeftovers.h"
#include "product/RegistryOrigin.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QSet>
#include <QUrl>
#include <QItemSelectionModel>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

// Fails the running test and names the key when the main window's list has no row for it; since
// QFAIL only returns from this helper, the calling test keeps running after it.
void selectRow(app::FrmMain& main, const QString& key)
{
    if (!test::selectRow(main.list(), key))
        QFAIL(qPrintable("no row " + key));
}

// The original paths the trash's notes record (Path=, percent-encoded).
QSet<QString> trashedPaths(const QString& trash)
{
    // Gathers the Path= value of every .trashinfo, so "Path=/a%20b" gives "/a b"; as a set,
    // duplicates merge and order is ignored, and an info file that cannot be opened simply adds no
    // path.
    QSet<QString> paths;
    const QDir info(trash + "/info");
    for (const QString& name : info.entryList({"*.trashinfo"}, QDir::Files)) {
        QFile file(info.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Every line is checked, not only the second; mid(5) drops the five characters of "Path=".
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith("Path="))
                paths.insert(QUrl::fromPercentEncoding(line.mid(5)));
    }
    return paths;
}

// Clicks the named XPButtons in the given order, e.g. LblUninstall before LblBersihkan; a missing
// or hidden button fails the check and returns, so the buttons after it are not clicked.
void clickButtons(QDialog& dialog, const QStringList& buttons)
{
    for (const QString& name : buttons) {
        auto* button = child<controls::XPButton>(&dialog, name);
        QVERIFY2(button && button->isVisible(), qPrintable(name));
        click(button);
    }
}

// The name and role the accessibility bus reports for a widget.
QPair<QString, QAccessible::Role> accessible(QWidget* widget)
{
    // A widget with no accessible interface yields an empty name and NoRole, which matches no
    // expected pair, so the comparison fails instead of dereferencing null.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? qMakePair(face->text(QAccessible::Name), face->role()) : qMakePair(QString(), QAccessible::NoRole);
}

}  // namespace

// Each test gets a fresh prefix, registry, recorders and main window from init, and cleanup takes
// them down again.
class TestLeftoversMain : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void removalOffersTheLeftoversAndTheTrashTakesThem_data();
    void removalOffersTheLeftoversAndTheTrashTakesThem();
    void uninstallerThatDeletedItsEntryStillLeavesItsValues();
    void keepMovesNothing();
    void nothingLeftShowsNoWindow();
    void failedBackupStopsBeforeAnyScan();
    void backupsAreKeptPerRegistry();

private:
    // Scripts the window the menu command opens and, when a handler is given, the leftovers window
    // after it.
    void remove(const QString& command, const QString& window, const QStringList& buttons,
                const std::function<void(QDialog&)>& leftovers);

    // Owns the prefix on disk; it must outlive the environment variables and the registry pointed
    // at it.
    std::unique_ptr<LeftoverWorld> world_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
    // Records message boxes and shell calls in place of showing or running them.
    std::unique_ptr<MessageRecorder> messages_;
    std::unique_ptr<ShellRecorder> shell_;
    // A QPointer, so cleanup can wait until the window has really been deleted.
    QPointer<app::FrmMain> main_;
};

// Order matters: Acme is installed and its registry written before the environment is entered and
// the prefix made current, and the recorders exist before the window that will use them.
void TestLeftoversMain::init()
{
    world_ = std::make_unique<LeftoverWorld>();
    QVERIFY(world_->ok());
    QVERIFY(installAcme(*world_));
    QVERIFY(world_->registry(acmeRegistry()));
    env_ = world_->enter();
    QString error;
    QVERIFY2(regapi::useWinePrefix(world_->prefix, &error), qPrintable(error));
    messages_ = std::make_unique<MessageRecorder>();
    shell_ = std::make_unique<ShellRecorder>();
    main_ = new app::FrmMain;
    QVERIFY(showActive(main_));
}

// Posted deferred deletes run first, then the test waits until the window is gone; the registry is
// released before the environment and the prefix folder are dropped, the reverse of init.
void TestLeftoversMain::cleanup()
{
    if (main_)
        main_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(main_.isNull());
    shell_.reset();
    messages_.reset();
    regapi::setRegistry(nullptr);
    env_.clear();
    world_.reset();
}

// The opened list is compared exactly, so a null handler also asserts that no leftovers window
// appeared after the removal window.
void TestLeftoversMain::remove(const QString& command, const QString& window, const QStringList& buttons,
                               const std::function<void(QDialog&)>& leftovers)
{
    DialogScript dialogs;
    dialogs.next(window, [&](QDialog& dialog) { clickButtons(dialog, buttons); });
    if (leftovers)
        dialogs.next("FrmLeftovers", leftovers);
    selectRow(*main_, "Acme");
    QVERIFY(choose(main_->menuBar(), command));
    QCOMPARE(dialogs.opened, leftovers ? QStringList({window, "FrmLeftovers"}) : QStringList{window});
}

// Both ways to remove an entry: the uninstall window clicks Uninstall and then Clear, the delete
// window clicks its single remove button.
void TestLeftoversMain::removalOffersTheLeftoversAndTheTrashTakesThem_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("uninstall, then Clear") << "Uninstall/Uninstall" << "frmUninstall"
                                           << QStringList{"LblUninstall", "LblBersihkan"};
    QTest::newRow("Delete Entry, then Remove") << "Edit/Delete Entry" << "FrmHapusEntry" << QStringList{"LblHapus"};
}

void TestLeftoversMain::removalOffersTheLeftoversAndTheTrashTakesThem()
{
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(QStringList, buttons);
    LeftoverWorld& world = *world_;
    // The one item the handler unticks, so it must survive the move.
    const QString kept = world.desktop() + "/Acme Tool.desktop";  // the user keeps the desktop launcher
    const QStringList before = world.snapshot();
    QStringList offered;
    remove(command, window, buttons, [&](QDialog& dialog) {
        auto* form = qobject_cast<leftovers::FrmLeftovers*>(&dialog);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QString("Orvintale Uninstaller - Leftovers"));
        // Each checkbox has a kind label at the same index, giving offered lines such as
        // "folder|<path>".
        QCOMPARE(form->ChkItems.size(), form->LblKinds.size());
        // Every box starts ticked here, and each must read to assistive tools as a checkbox named
        // by its path.
        for (qsizetype i = 0; i < form->ChkItems.size(); ++i) {
            QCheckBox* box = form->ChkItems[i];
            QVERIFY(box->isVisible());
            QVERIFY(box->isChecked());
            QCOMPARE(accessible(box), qMakePair(box->text(), QAccessible::CheckBox));
            QCOMPARE(accessible(form->LblKinds[i]).second, QAccessible::StaticText);
            offered.append(form->LblKinds[i]->text() + "|" + box->text());
        }
        QCOMPARE(accessible(form->CmdTrash), qMakePair(QString("Move to Trash"), QAccessible::Button));
        QCOMPARE(accessible(form->CmdKeep), qMakePair(QString("Keep"), QAccessible::Button));
        QCOMPARE(form->CmdTrash->text(), QString("Move to &Trash"));
        QCOMPARE(form->CmdKeep->text(), QString("&Keep"));
        // Unticks only the box whose text is the kept launcher's path; every other item stays
        // chosen.
        for (QCheckBox* box : std::as_const(form->ChkItems))
            if (box->text() == kept)
                box->click();
        click(form->CmdTrash);
    });
    // Its folder, shortcuts, launchers, file type and icons: what the
    // finder's own test lists, from the registry's values.
    QCOMPARE(offered.size(), 16);
    QCOMPARE(offered.first(), "folder|" + world.c("Program Files/Acme Tool"));
    QVERIFY(offered.contains("menu launcher|" + world.applications() + "/wine/Programs/Acme/Acme Tool.desktop"));
    QVERIFY(offered.contains("file type|" + world.applications() + "/wine-extension-acme.desktop"));
    QVERIFY(offered.contains("desktop launcher|" + kept));

    // The kept launcher keeps the icons it names (the menu launcher's too).
    QCOMPARE(messages_->requests.size(), 1);
    QCOMPARE(messages_->requests[0].text,
             QString("13 items were moved to the trash. They can be restored from the trash."));
    QCOMPARE(messages_->requests[0].icon, platform::MsgIcon::Information);
    // The trash holds each moved item with its .trashinfo; the menu has no
    // Acme left; nothing else changed.
    const QString trash = world.data() + "/Trash";
    // If several Icon= lines appear, the last one wins.
    QString keptIcon;  // the icon the kept launcher names
    for (const QString& line : QString::fromUtf8(readFile(kept)).split(u'\n'))
        if (line.startsWith("Icon="))
            keptIcon = line.mid(5);
    QVERIFY(!keptIcon.isEmpty());
    QStringList moved;
    for (const QString& item : std::as_const(offered)) {
        const QString path = item.section(u'|', 1);
        // completeBaseName drops only the last suffix, so "a/b/name.0.png" gives "name.0", matched
        // against the Icon= value; an item that stays must still exist, every other one must be
        // gone.
        if (path == kept || (item.startsWith("icon|") && QFileInfo(path).completeBaseName() == keptIcon)) {
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            continue;
        }
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        moved.append(path);
    }
    // The trash notes record exactly the moved paths, no more and no fewer.
    QCOMPARE(trashedPaths(trash), QSet<QString>(moved.cbegin(), moved.cend()));
    QVERIFY(!QFileInfo::exists(world.applications() + "/wine/Programs/Acme"));
    QVERIFY(QFileInfo::exists(world.applications() + "/wine/Programs/Other.desktop"));
    QStringList after = world.snapshot();
    QStringList expected = before;
    // Drops snapshot lines that the move or the removal changes: the trash, the rewritten
    // system.reg, the program's own folder where backups go, and each moved path itself or
    // anything under it.
    auto movedOrTrash = [&](const QString& line) {
        if (line.startsWith(trash) || line.startsWith(world.prefix + "/system.reg") ||
            line.startsWith(world.root() + "/program"))
            return true;
        for (const QString& path : std::as_const(moved))
            if (line.startsWith(path + " ") || line.startsWith(path + "/"))
                return true;
        return false;
    };
    expected.removeIf(movedOrTrash);
    after.removeIf(movedOrTrash);
    // With those set aside, the rest of the prefix and home must be unchanged.
    QCOMPARE(after, expected);
}

// The uninstaller deletes its own entry (and nothing else) before "Clear":
// there is nothing to back up, and the leftovers are found from the values
// noted when it started.
void TestLeftoversMain::uninstallerThatDeletedItsEntryStillLeavesItsValues()
{
    LeftoverWorld& world = *world_;
    QStringList offered;
    DialogScript dialogs;
    // The handler checks that the shell ran Acme's own uninstall string, deletes the key as the
    // uninstaller would, and only then asks to clear.
    dialogs.next("frmUninstall", [&](QDialog& dialog) {
        clickButtons(dialog, {"LblUninstall"});
        QCOMPARE(shell_->calls().winExecs, QStringList{acme().uninstallString});
        // The uninstaller deletes the registration.
        QCOMPARE(RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme"),
                 ERROR_SUCCESS);
        clickButtons(dialog, {"LblBersihkan"});
    });
    dialogs.next("FrmLeftovers", [&](QDialog& dialog) {
        // Keep is clicked, so only the offer matters here, not the trash.
        for (QCheckBox* box : std::as_const(static_cast<leftovers::FrmLeftovers&>(dialog).ChkItems))
            offered.append(box->text());
        click(static_cast<leftovers::FrmLeftovers&>(dialog).CmdKeep);
    });
    selectRow(*main_, "Acme");
    QVERIFY(choose(main_->menuBar(), "Uninstall/Uninstall"));
    QCOMPARE(dialogs.opened, (QStringList{"frmUninstall", "FrmLeftovers"}));
    // The folder is still found first, though the registry no longer has the entry.
    QCOMPARE(offered.value(0), world.c("Program Files/Acme Tool"));
    QVERIFY(offered.contains(world.applications() + "/wine/Programs/Acme/Acme Tool.desktop"));
    // With the entry already gone there was nothing to back up, so no backup file was written.
    QVERIFY(backups::BackupFolder::ofProgram().files().isEmpty());
    QCOMPARE(rowTexts(main_->list()), QStringList{"Other Program"});
}

void TestLeftoversMain::keepMovesNothing()
{
    const QStringList before = world_->snapshot();
    remove("Edit/Delete Entry", "FrmHapusEntry", {"LblHapus"}, [](QDialog& dialog) {
        click(static_cast<leftovers::FrmLeftovers&>(dialog).CmdKeep);
    });
    QVERIFY(messages_->requests.isEmpty());
    QStringList after = world_->snapshot();
    // The removal rewrites system.reg and writes its backup under the program folder; only those
    // may differ after Keep.
    auto registryOrProgram = [&](const QString& line) {
        return line.startsWith(world_->prefix + "/system.reg") || line.startsWith(world_->root() + "/program");
    };
    after.removeIf(registryOrProgram);
    QStringList expected = before;
    expected.removeIf(registryOrProgram);
    QCOMPARE(after, expected);
}

void TestLeftoversMain::nothingLeftShowsNoWindow()
{
    // The uninstaller did its work: the folder, shortcuts and launchers are gone.
    LeftoverWorld& world = *world_;
    // Removes the install folder, shortcuts, launchers and the file type, so the finder has
    // nothing to offer and no leftovers window may open.
    QVERIFY(QDir(world.c("Program Files/Acme Tool")).removeRecursively());
    QVERIFY(QDir(world.startMenu() + "/Acme").removeRecursively());
    QVERIFY(QFile::remove(world.c("users/me/Desktop/Acme Tool.lnk")));
    QVERIFY(QDir(world.applications() + "/wine/Programs/Acme").removeRecursively());
    QVERIFY(QFile::remove(world.desktop() + "/Acme Tool.desktop"));
    QVERIFY(QFile::remove(world.applications() + "/wine-extension-acme.desktop"));
    remove("Edit/Delete Entry", "FrmHapusEntry", {"LblHapus"}, nullptr);
    QVERIFY(messages_->requests.isEmpty());
    // The entry itself is still removed from the list.
    QCOMPARE(rowTexts(main_->list()), QStringList{"Other Program"});
}

void TestLeftoversMain::failedBackupStopsBeforeAnyScan()
{
    // A file sits where the backup folder should be, so the backup cannot be written; its parent
    // is made first so the file can be.
    const QString folder = backups::BackupFolder::ofProgram().path();
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    QVERIFY(writeFile(folder, "not a folder"));
    const QStringList before = world_->snapshot();
    DialogScript dialogs;
    dialogs.next("FrmHapusEntry", [&](QDialog& dialog) {
        clickButtons(dialog, {"LblHapus"});
        // Cancel is clicked after the remove button fails, leaving the window.
        click(child<controls::XPButton>(&dialog, "LblBatal"));
    });
    selectRow(*main_, "Acme");
    QVERIFY(choose(main_->menuBar(), "Edit/Delete Entry"));
    QCOMPARE(dialogs.opened, QStringList{"FrmHapusEntry"});  // no leftovers window
    QCOMPARE(messages_->requests.size(), 1);
    QVERIFY2(messages_->requests[0].text.contains("\"Acme\" was not removed"), qPrintable(messages_->requests[0].text));
    // No scan and no removal happened: the prefix, system.reg included, is byte for byte as
    // before, and Acme is still listed.
    QCOMPARE(world_->snapshot(), before);
    QVERIFY(rowTexts(main_->list()).contains("Acme Tool 2.1"));
}

void TestLeftoversMain::backupsAreKeptPerRegistry()
{
    remove("Edit/Delete Entry", "FrmHapusEntry", {"LblHapus"}, [](QDialog& dialog) {
        click(static_cast<leftovers::FrmLeftovers&>(dialog).CmdKeep);
    });
    // The prefix's backups are apart from the store's, and say which prefix.
    const backups::BackupFolder prefixFolder = backups::BackupFolder::ofProgram();
    // With the prefix as the current registry, the program's backup folder is that prefix's own
    // one, named under "Wine Prefix Backups".
    QCOMPARE(prefixFolder.path(), backups::BackupFolder::ofWinePrefix(world_->prefix).path());
    QVERIFY2(prefixFolder.path().startsWith(world_->root() + "/program/Wine Prefix Backups/prefix-"),
             qPrintable(prefixFolder.path()));
    QCOMPARE(prefixFolder.files().size(), 1);
    leftovers::RemovedProgram removed;
    QString error;
    // The single backup carries an origin note naming this prefix and the values the finder needs.
    QVERIFY2(leftovers::readRemovalBackup(prefixFolder.filePath(prefixFolder.files()[0]), removed, &error),
             qPrintable(error));
    QVERIFY(removed.hasOrigin);
    QCOMPARE(removed.origin, product::RegistryOrigin::winePrefix(world_->prefix));
    QCOMPARE(removed.values.installLocation, kAcmeFolder);
    QCOMPARE(removed.values.displayName, QString("Acme Tool 2.1"));
    // The note is a comment: the backup restores the entry.
    QVERIFY2(regfile::importRegFile(prefixFolder.filePath(prefixFolder.files()[0]), &error), qPrintable(error));
    main_->New_Refresh();
    QVERIFY(rowTexts(main_->list()).contains("Acme Tool 2.1"));

    // On the embedded store: "Backup Registry", recording the store.
    regapi::setRegistry(nullptr);
    // Switching to an embedded store moves the program's backup folder to "Backup Registry".
    TempRegistry store;
    QVERIFY(store.ok());
    const backups::BackupFolder storeFolder = backups::BackupFolder::ofProgram();
    QCOMPARE(storeFolder.path(), world_->root() + "/program/Backup Registry");
    HKEY key = 0;
    QCOMPARE(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zed", &key),
             ERROR_SUCCESS);
    RegCloseKey(key);
    // Zed's key is created, then its removal backup is taken directly, without going through a
    // window.
    main_->beforeEntryRemoved("Zed");
    QCOMPARE(storeFolder.files().size(), 1);
    QVERIFY(leftovers::readRemovalBackup(storeFolder.filePath(storeFolder.files()[0]), removed, &error));
    QVERIFY(removed.hasOrigin);
    QVERIFY(!removed.origin.isWinePrefix());
    // The store's backup went to its own folder; the prefix folder still holds just its one file.
    QCOMPARE(prefixFolder.files().size(), 1);
}

// QTEST_MAIN, unlike the other tests here, because this one shows widgets.
QTEST_MAIN(TestLeftoversMain)
#include "tst_leftovers_main.moc"
