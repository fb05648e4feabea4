// The entry windows reached from the real main window, as a user meets
// them: a row clicked, a command chosen, the window worked through its
// controls, and the main list and its count afterwards, with the automatic
// backup that a removal leaves.

#include "app/FrmMain.h"
#include "controls/Check.h"
#include "controls/XPButton.h"
#include "entries/FrmEditEntry.h"
#include "entries/FrmEntryBaru.h"
#include "entries/FrmHapusEntry.h"
#include "entries/FrmInformasi.h"
#include "entries/FrmUninstall.h"
#include "options/FrmOption.h"
#include "support/DialogScript.h"
#include "support/Files.h"
#include "support/Gui.h"
#include "support/ListRows.h"
#include "support/MainWindowFixture.h"
#include "support/MessageRecorder.h"
#include "support/RegistryFixtures.h"
#include "support/ShellRecorder.h"
#include "support/TempHome.h"
#include "support/TempRegistry.h"
#include "ui/ListView.h"

#include <QAbstractItemView>
#include <QDir>
#include <QStringDecoder>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

using namespace orv;

// Drives the real main window. MainWindowFixture supplies main_, home_ and shell_, which init sets
// up for each test and cleanup tears down.
class TestEntriesInMainWindow : public QObject, public test::MainWindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void uninstallThenClear();
    void uninstallWithoutItsWindowOnceSwitchedOff();
    void deleteFromListRemovesTheRow();
    void editEntryRenamesTheRow();
    void newEntryAddsARow();
    void detailsOfTheClickedRow();

private:
    // Clicks the row with this key; false when the list has none.
    bool clickRow(const QString& key);
    // The row texts in the list's current order.
    QStringList rows() const { return test::rowTexts(main_->list()); }
    // The registry files of the backup folder that hold the key of registration name.
    QStringList backupsOf(const QString& name) const;
    // The status label whose text reports how many programs are listed.
    QString status() const { return test::child<QLabel>(main_, "LblStatus")->text(); }
};

void TestEntriesInMainWindow::init()
{
    // The fixture must be ready before the registrations below are written into its temporary
    // registry.
    QVERIFY(setUpFixture());
    // The publisher is stored with spaces around it; detailsOfTheClickedRow expects the details
    // window to show it trimmed.
    QVERIFY(test::addEntry("editor", {{"DisplayName", "Text Editor"}, {"UninstallString", "/opt/editor/uninstall"},
                                      {"Publisher", " Editor Makers "}}));
    // The command quotes a path that contains a space, and uninstallThenClear expects it handed to
    // the shell exactly as stored.
    QVERIFY(test::addEntry("player", {{"DisplayName", "Media Player"},
                                      {"UninstallString", "\"/opt/media player/un\" --purge"}}));
    QVERIFY(openMainWindow());  // the program's own command targets
    // Rows appear in display-name order, not key order: "player" comes before "editor" here.
    QCOMPARE(rows(), (QStringList{"Media Player", "Text Editor"}));
}

void TestEntriesInMainWindow::cleanup()
{
    QVERIFY(tearDownFixture());
}

// Scans every .reg file in the backup folder of the temporary home, decodes it as UTF-16LE and
// keeps the files containing a key header that ends in "\Uninstall\<name>]". The closing bracket
// stops "editor" from also matching a key such as "editor2".
QStringList TestEntriesInMainWindow::backupsOf(const QString& name) const
{
    QStringList found;
    const QDir folder(home_->filePath("program/Backup Registry"));
    for (const QString& file : folder.entryList({"*.reg"}, QDir::Files)) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        const QString text = utf16(test::readFile(folder.filePath(file)));
        if (text.contains("\\Uninstall\\" + name + "]"))
            found << file;
    }
    return found;
}

bool TestEntriesInMainWindow::clickRow(const QString& key)
{
    auto& items = main_->list().ListItems();
    // The list's items are numbered from 1, so item i is model row i - 1.
    for (int i = 1; i <= items.Count(); ++i) {
        if (items(i).Key() != key)
            continue;
        QAbstractItemView* view = main_->list().itemView();
        // Through the window system, as a person's clicks come.
        const QPoint at = view->viewport()->mapTo(main_, view->visualRect(view->model()->index(i - 1, 0)).center());
        QTest::mouseClick(main_->windowHandle(), Qt::LeftButton, {}, at);
        // True only when the click really selected the row, so a click that missed fails the
        // caller's QVERIFY.
        return main_->list().SelectedItem().Key() == key;
    }
    return false;
}

void TestEntriesInMainWindow::uninstallThenClear()
{
    test::DialogScript dialogs;
    // Runs while the uninstall window is modal. The window must show the clicked row's display
    // name. Uninstall hands the stored command to the shell recorder unchanged, and "LblBersihkan"
    // then removes the key.
    dialogs.next("frmUninstall", [&](QDialog& dialog) {
        auto* form = qobject_cast<entries::FrmUninstall*>(&dialog);
        QVERIFY(form);
        QCOMPARE(test::control<QLineEdit>(*form, "TxtDname")->text(), QStringLiteral("Media Player"));
        test::click(test::control<orv::controls::XPButton>(*form, "LblUninstall"));
        QCOMPARE(shell_->calls().winExecs, QStringList{"\"/opt/media player/un\" --purge"});
        test::click(test::control<orv::controls::XPButton>(*form, "LblBersihkan"));
    });
    QVERIFY(clickRow("player"));
    // The menu command acts on the row that clickRow selected.
    QVERIFY(test::choose(main_->menuBar(), "Uninstall/Uninstall"));
    QCOMPARE(dialogs.opened, QStringList{"frmUninstall"});
    QVERIFY(!test::keyExists(HKEY_LOCAL_MACHINE, test::kUninstall + "\\player"));
    QCOMPARE(backupsOf("player").size(), 1);  // the automatic backup, made before the key went
    QCOMPARE(rows(), QStringList{"Text Editor"});
    // The count follows the list: two rows minus the removed one gives "1 Installed Programs".
    QCOMPARE(status(), QStringLiteral("1 Installed Programs"));
}

void TestEntriesInMainWindow::uninstallWithoutItsWindowOnceSwitchedOff()
{
    test::DialogScript dialogs;
    // Clicking ChkUninstall switches it off (stored value 0), and cmdOK keeps that setting. From
    // then on the uninstall button skips its window.
    dialogs.next("FrmOption", [&](QDialog& dialog) {
        auto* option = qobject_cast<options::FrmOption*>(&dialog);
        test::click(test::control<orv::controls::Check>(*option, "ChkUninstall"));
        QCOMPARE(test::control<orv::controls::Check>(*option, "ChkUninstall")->storedValue(), 0);
        test::click(test::control<orv::controls::XPButton>(*option, "cmdOK"));
    });
    test::click(test::child<controls::XPButton>(main_, "cmdoptions"));
    QVERIFY(test::showActive(main_));  // the owner is active again, as the window manager makes it
    QVERIFY(clickRow("editor"));
    // With the option off, no window opens beyond FrmOption and the command goes straight to the
    // shell. The list keeps both rows because nothing was deleted.
    test::click(test::child<controls::XPButton>(main_, "cmduninstall"));
    QCOMPARE(dialogs.opened, QStringList{"FrmOption"});
    QCOMPARE(shell_->calls().winExecs, QStringList{"/opt/editor/uninstall"});
    QCOMPARE(rows(), (QStringList{"Media Player", "Text Editor"}));
}

void TestEntriesInMainWindow::deleteFromListRemovesTheRow()
{
    test::DialogScript dialogs;
    // The remove window names the selected program in LblDname, and "LblHapus" deletes its key.
    dialogs.next("FrmHapusEntry", [&](QDialog& dialog) {
        auto* form = qobject_cast<entries::FrmHapusEntry*>(&dialog);
        QCOMPARE(test::control<QLabel>(*form, "LblDname")->text(), QStringLiteral("Text Editor"));
        test::click(test::control<orv::controls::XPButton>(*form, "LblHapus"));
    });
    QVERIFY(clickRow("editor"));
    test::click(test::child<controls::XPButton>(main_, "cmddelete"));
    QCOMPARE(dialogs.opened, QStringList{"FrmHapusEntry"});
    // Deleting from the list also leaves exactly one automatic backup of the key.
    QCOMPARE(backupsOf("editor").size(), 1);
    QCOMPARE(rows(), QStringList{"Media Player"});
    QCOMPARE(status(), QStringLiteral("1 Installed Programs"));
    // Deleting never runs the program's uninstall command.
    QVERIFY(shell_->calls().winExecs.isEmpty());
}

void TestEntriesInMainWindow::editEntryRenamesTheRow()
{
    test::DialogScript dialogs;
    // The label shows the key name. End followed by " Pro" appends to the current display name
    // instead of replacing it.
    dialogs.next("FrmEditEntry", [&](QDialog& dialog) {
        auto* form = qobject_cast<entries::FrmEditEntry*>(&dialog);
        QCOMPARE(test::control<QLabel>(*form, "LblRegName")->text(), QStringLiteral("editor"));
        test::click(test::control<QLineEdit>(*form, "TxtDname"));
        QTest::keyClick(test::control<QLineEdit>(*form, "TxtDname"), Qt::Key_End);
        QTest::keyClicks(test::control<QLineEdit>(*form, "TxtDname"), " Pro");
        test::click(test::control<orv::controls::XPButton>(*form, "LblOK"));
    });
    QVERIFY(clickRow("editor"));
    QVERIFY(test::choose(main_->menuBar(), "Edit/Edit Entry"));
    QCOMPARE(dialogs.opened, QStringList{"FrmEditEntry"});
    QCOMPARE(rows(), (QStringList{"Media Player", "Text Editor Pro"}));
    // The key names stay the same, because editing changes only the texts stored under the key.
    QCOMPARE(test::subKeyNames(HKEY_LOCAL_MACHINE, test::kUninstall), (QStringList{"editor", "player"}));
}

void TestEntriesInMainWindow::newEntryAddsARow()
{
    test::DialogScript dialogs;
    dialogs.next("FrmEntryBaru", [&](QDialog& dialog) {
        auto* form = qobject_cast<entries::FrmEntryBaru*>(&dialog);
        // Each box is emptied by select-all before typing, so the defaults the window fills in are
        // replaced rather than extended.
        for (auto [box, text] :
             {std::pair{test::control<QLineEdit>(*form, "TxtRegName"), "viewer"},
              std::pair{test::control<QLineEdit>(*form, "TxtDiplayName"), "Image Viewer"},
              std::pair{test::control<QLineEdit>(*form, "TxtUninstallString"), "/opt/viewer/uninstall"}}) {
            test::click(box);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, text);
        }
        test::click(test::control<orv::controls::XPButton>(*form, "LblOK"));
    });
    QVERIFY(test::choose(main_->menuBar(), "Edit/New Entry"));
    QCOMPARE(dialogs.opened, QStringList{"FrmEntryBaru"});
    // The new registration takes its place in display-name order, and the count rises to 3.
    QCOMPARE(rows(), (QStringList{"Image Viewer", "Media Player", "Text Editor"}));
    QCOMPARE(status(), QStringLiteral("3 Installed Programs"));
}

void TestEntriesInMainWindow::detailsOfTheClickedRow()
{
    test::DialogScript dialogs;
    // The details window shows the key name, the publisher trimmed of its spaces, and "(Not
    // available)" for the missing help link.
    dialogs.next("frmInformasi", [&](QDialog& dialog) {
        auto* form = qobject_cast<entries::FrmInformasi*>(&dialog);
        QCOMPARE(test::control<QLineEdit>(*form, "TxtRName")->text(), QStringLiteral("editor"));
        QCOMPARE(test::control<QLineEdit>(*form, "TxtPublisher")->text(), QStringLiteral("Editor Makers"));
        QCOMPARE(test::control<QLineEdit>(*form, "TxtHLink")->text(), QStringLiteral("(Not available)"));
        test::click(test::control<orv::controls::XPButton>(*form, "LblOK"));
    });
    QVERIFY(clickRow("editor"));
    // The toolbar button opens the details window for the row just clicked.
    test::click(test::child<controls::XPButton>(main_, "cmdinfo"));
    QCOMPARE(dialogs.opened, QStringList{"frmInformasi"});
}

QTEST_MAIN(TestEntriesInMainWindow)
#include "tst_entries_in_main_window.moc"
