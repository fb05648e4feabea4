// The main window's commands through its real buttons, menu bar, list menu
// and list: every command reaches what it opens, the views (with the View
// menu's crossed icon items), the window state, the language message, the
// source code link, and errors ignored where the commands drop them.

#include "app/AppSettings.h"
#include "app/FrmMain.h"
#include "app/FrmPopup.h"
#include "controls/Check.h"
#include "controls/XPButton.h"
#include "MainWindowDriver.h"
#include "options/FrmOption.h"
#include "support/DialogScript.h"
#include "support/Gui.h"
#include "support/MainWindowFixture.h"
#include "support/MessageRecorder.h"
#include "support/ShellRecorder.h"
#include "support/TempRegistry.h"
#include "ui/ListView.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

using namespace orv;
using namespace orv::app;

namespace {

// The menu tree as lines of caption paths; "-" for separators.
void describe(const QWidget* holder, const QString& prefix, QStringList& lines)
{
    // Walks the actions in order. Each gets a path of prefix plus caption, "-" for a separator,
    // and a submenu's items are listed under "path/". For example, the Indonesia item becomes
    // "Tool/language/Indonesia".
    for (QAction* action : holder->actions()) {
        const QString path = prefix + (action->isSeparator() ? QStringLiteral("-") : action->text());
        lines.append(path);
        if (action->menu())
            describe(action->menu(), path + u'/', lines);
    }
}

// Starts the walk with an empty prefix, so top-level items carry no slash.
QStringList describe(const QWidget* holder)
{
    QStringList lines;
    describe(holder, QString(), lines);
    return lines;
}

}  // namespace

// Most tests open the main window with a RecordingTargets, so each command notes the window it
// would open instead of opening it. programTargetsOpenTheirWindows reopens it with the program's
// own targets.
class TestMainCommands : public QObject, public test::MainWindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menuBarHoldsEveryItemInOrder();
    void popupMenusHoldTheirItems();
    void popupFormLoadsOnFirstUse();

    void commandsReachTheirTargets_data();
    void commandsReachTheirTargets();
    void programTargetsOpenTheirWindows_data();
    void programTargetsOpenTheirWindows();

    void viewCommandsKeepRowsAndSelection_data();
    void viewCommandsKeepRowsAndSelection();
    void refreshReturnsToDetails();
    void refreshLeavesNoRowSelected();

    void rightClickOpensMenu_data();
    void rightClickOpensMenu();

    void minimizeAndRestore();
    void languageMessageOncePerClick();

    void ignoredErrorsStopAtTheCommand_data();
    void ignoredErrorsStopAtTheCommand();
    void otherCommandsShowTheirErrors_data();
    void otherCommandsShowTheirErrors();

    void exitUnloadsEveryWindow();

private:
    // Runs a command from its source: "button:<name>", "menu:<path>",
    // "popup:<path>" (right-click menu of the list), "popup2:<path>" (the
    // backup tree's menu) or "dblclick".
    void run(const QString& source);
    // Shared with the main window, so the test reads the calls the window's commands make.
    std::shared_ptr<test::RecordingTargets> targets_;
};

// Three entries before the window opens. Sorted by display name ("Alpha Suite", "Beta Tool",
// "gamma player"), the first row is alpha.
void TestMainCommands::init()
{
    QVERIFY(setUpFixture());
    QVERIFY(test::addSampleEntries());
    targets_ = std::make_shared<test::RecordingTargets>();
    QVERIFY(openMainWindow(targets_));
}

void TestMainCommands::cleanup()
{
    QVERIFY(tearDownFixture());
}

// The kind is the text before the first colon and the rest is the path, which may hold more
// colons. For example, "menu:Tool/language/Indonesia" gives "menu" and "Tool/language/Indonesia".
// A failed QVERIFY in this helper returns only from the helper, so callers check
// QTest::currentTestFailed.
void TestMainCommands::run(const QString& source)
{
    const QString kind = source.section(u':', 0, 0);
    const QString what = source.section(u':', 1);
    if (kind == QStringLiteral("button")) {
        auto* button = main_->findChild<controls::XPButton*>(what);
        QVERIFY2(button, qPrintable(what));
        test::click(button);
    } else if (kind == QStringLiteral("menu")) {
        QVERIFY2(test::choose(main_->menuBar(), what), qPrintable(what));
    } else if (kind == QStringLiteral("popup")) {
        // Over the selected row, or over empty space when none is selected.
        const QPoint at = main_->list().SelectedItem() ? test::firstRow(*main_).center() : test::emptySpace(*main_);
        test::pressOnList(*main_, Qt::RightButton, at);
        // The list's right-click menu belongs to the popup form, which the right-click itself
        // loads.
        QMenu* menu = main_->Popup()->Menu;
        QTRY_VERIFY(menu->isVisible());
        QVERIFY2(test::choose(menu, what), qPrintable(what));
    } else if (kind == QStringLiteral("popup2")) {
        QMenu* menu = main_->Popup()->Menu2;
        // The backup tree's menu is not opened by a click here; it is shown directly at a point
        // inside the window.
        menu->popup(main_->mapToGlobal(QPoint(50, 50)));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY2(test::choose(menu, what), qPrintable(what));
    } else if (kind == QStringLiteral("dblclick")) {
        QWidget* viewport = main_->list().itemView()->viewport();
        // A double click on the first row, which is the selected row when the test selected one.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, test::firstRow(*main_).center());
    } else {
        QFAIL(qPrintable("unknown source " + source));
    }
}

void TestMainCommands::menuBarHoldsEveryItemInOrder()
{
    const QStringList expected = {
        "File", "File/Backup uninstal registry", "File/Report uninstaller", "File/-", "File/Exit",
        "Edit", "Edit/Edit Entry", "Edit/Delete Entry", "Edit/-", "Edit/New Entry",
        "View", "View/Details", "View/List", "View/Small Icon", "View/Large Icon", "View/-", "View/Minimize",
        "View/Restore",
        "Uninstall", "Uninstall/Uninstall", "Uninstall/-", "Uninstall/Information Details",
        "Tool", "Tool/language", "Tool/language/Indonesia", "Tool/-", "Tool/Options", "Tool/-",
        "Tool/Tweak Uninstaller", "Tool/-", "Tool/Request Uninstaller", "Tool/-", "Tool/Password",
        "&Download Source Code", "&About"};
    // Compares the full tree, so any added, missing, renamed or reordered item fails.
    QCOMPARE(describe(main_->menuBar()), expected);
    // The last two are commands on the bar itself.
    QVERIFY(!test::actionIn(main_->menuBar(), "&Download Source Code")->menu());
    QVERIFY(!test::actionIn(main_->menuBar(), "&About")->menu());
}

void TestMainCommands::popupMenusHoldTheirItems()
{
    QCOMPARE(describe(main_->Popup()->Menu),
             (QStringList{"Uninstall", "Information Details", "Report Information", "-", "Registry Entry",
                          "Registry Entry/Edit Entry", "Registry Entry/Delete Entry", "Registry Entry/-",
                          "Registry Entry/New Entry", "-", "Backup Uninstall Reg ...", "-", "Refresh"}));
    QCOMPARE(describe(main_->Popup()->Menu2),
             (QStringList{"Export Backup Registry", "Delete File Backup", "-", "Refresh"}));
}

// The popup form is made by the first right-click on the list and kept. A second right-click
// reuses it, and the form itself stays hidden while its menu shows.
void TestMainCommands::popupFormLoadsOnFirstUse()
{
    QVERIFY(!main_->findChild<FrmPopup*>());
    test::pressOnList(*main_, Qt::RightButton, test::emptySpace(*main_));
    auto* popup = main_->findChild<FrmPopup*>();
    QVERIFY(popup);
    QVERIFY(!popup->isVisible());  // the form itself is never shown
    QTRY_VERIFY(popup->Menu->isVisible());
    popup->Menu->close();
    test::pressOnList(*main_, Qt::RightButton, test::emptySpace(*main_));
    // Still exactly one form after the second right-click.
    QCOMPARE(main_->findChildren<FrmPopup*>().size(), 1);
    QCOMPARE(main_->Popup(), popup);
    popup->Menu->close();
}

// Each expected list joins four groups in a fixed order: recorded target calls, then windows the
// DialogScript saw open (such as FrmOption and FrmAbout, which are not targets), then message
// texts, then shell opens. Rows must list them in that order. The backup command makes two target
// calls, in order.
void TestMainCommands::commandsReachTheirTargets_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QStringList>("expected");

    // Expected calls in order, separated by "|".
    const QString backup = "Backup_Registry|FrmBackupRegistry";
    const QString message =
        "MsgBox:Data Tidak Dapat Di Temukan, File Indonesia.ini Hilang tolong install ulang Orvintale Uninstaller!.";
    const QList<std::tuple<const char*, QString>> withRow = {
        {"button:cmduninstall", "Show_FormUninstall"},
        {"button:cmddelete", "MnuHapusEntry_Click"},
        {"button:cmdinfo", "frmInformasi"},
        {"button:cmdreport", "FrmPilihLaporan"},
        {"button:cmdoptions", "FrmOption"},
        {"button:cmdtweak", "frmtweak"},
        {"menu:File/Backup uninstal registry", backup},
        {"menu:File/Report uninstaller", "FrmPilihLaporan"},
        {"menu:Edit/Edit Entry", "MnuEditEntry_Click"},
        {"menu:Edit/Delete Entry", "MnuHapusEntry_Click"},
        {"menu:Edit/New Entry", "FrmEntryBaru"},
        {"menu:Uninstall/Uninstall", "Show_FormUninstall"},
        {"menu:Uninstall/Information Details", "frmInformasi"},
        {"menu:Tool/language/Indonesia", message},
        {"menu:Tool/Options", "FrmOption"},
        {"menu:Tool/Tweak Uninstaller", "frmtweak"},
        {"menu:Tool/Request Uninstaller", "frmrequest"},
        {"menu:Tool/Password", "frmPassword"},
        {"menu:&Download Source Code", "open:https://orvintale.example/sourcecode"},
        {"menu:&About", "FrmAbout"},
        {"popup:Uninstall", "Show_FormUninstall"},
        {"popup:Information Details", "frmInformasi"},
        {"popup:Report Information", "FrmPilihLaporan"},
        {"popup:Registry Entry/Edit Entry", "MnuEditEntry_Click"},
        {"popup:Registry Entry/Delete Entry", "MnuHapusEntry_Click"},
        {"popup:Registry Entry/New Entry", "FrmEntryBaru"},
        {"popup:Backup Uninstall Reg ...", backup},
        {"popup2:Export Backup Registry", "kembalikan_registry"},
        {"popup2:Delete File Backup", "Hapus"},
        {"popup2:Refresh", "repaintBackupTree|panggil_Nodes"},
        {"dblclick", "Show_FormUninstall"},
    };
    // Each row is named after its source string.
    for (const auto& [source, expected] : withRow)
        QTest::addRow("%s", source) << QString(source) << true << expected.split(u'|');

    // Without a selected row the entry commands do nothing; the backup
    // commands still open the backup manager.
    const QList<std::tuple<const char*, QString>> withoutRow = {
        {"button:cmduninstall", ""},
        {"button:cmddelete", ""},
        {"button:cmdinfo", ""},
        {"menu:Edit/Edit Entry", ""},
        {"menu:Edit/Delete Entry", ""},
        {"menu:Uninstall/Information Details", ""},
        {"popup:Uninstall", ""},
        {"popup:Registry Entry/Edit Entry", ""},
        {"menu:File/Backup uninstal registry", backup},
        {"popup:Backup Uninstall Reg ...", backup},
        {"button:cmdreport", "FrmPilihLaporan"},
    };
    // An empty expectation becomes an empty list, because splitting an empty QString yields one
    // empty string, not none.
    for (const auto& [source, expected] : withoutRow)
        QTest::addRow("no row, %s", source) << QString(source) << false
                                            << (expected.isEmpty() ? QStringList() : expected.split(u'|'));
}

// Checks the selection precondition first. The DialogScript is created before run so that modal
// windows opened by the command are answered and recorded.
void TestMainCommands::commandsReachTheirTargets()
{
    QFETCH(QString, source);
    QFETCH(bool, selected);
    QFETCH(QStringList, expected);

    if (selected) {
        test::selectFirstRow(*main_);
        QVERIFY(main_->list().SelectedItem());
    } else {
        QVERIFY(!main_->list().SelectedItem());
    }
    test::DialogScript dialogs;
    run(source);
    // Stops here if run failed, because run's own QVERIFY returned only from run.
    QVERIFY(!QTest::currentTestFailed());
    // The same grouping order the data rows use.
    QStringList calls = targets_->calls + dialogs.opened;
    for (const platform::MessageRequest& request : std::as_const(messages_->requests))
        calls.append("MsgBox:" + request.text);
    for (const platform::ShellExecuteRequest& request : std::as_const(shell_->calls().opens))
        calls.append("open:" + request.file);
    QCOMPARE(calls, expected);
    // Nothing is left open over the main window.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!QApplication::activePopupWidget());
}

// Uses the program's real targets. The uninstallDialog column sets the option that puts a dialog
// before the uninstall command. With it off, the command runs directly, and "WinExec:" is empty
// because alpha has no uninstall command.
void TestMainCommands::programTargetsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("uninstallDialog");  // "Show Uninstall Dialog !"
    QTest::addColumn<QStringList>("expected");  // windows opened, in order, then "WinExec:<command line>"

    const QList<std::tuple<const char*, QStringList>> withRow = {
        {"button:cmdreport", {"FrmPilihLaporan"}},
        {"menu:File/Report uninstaller", {"FrmPilihLaporan"}},
        {"popup:Report Information", {"FrmPilihLaporan"}},
        {"menu:File/Backup uninstal registry", {"FrmBackupRegistry"}},
        {"popup:Backup Uninstall Reg ...", {"FrmBackupRegistry"}},
        // The backup tree's menu acts in an open backup manager only.
        {"popup2:Export Backup Registry", {}},
        {"popup2:Delete File Backup", {}},
        {"popup2:Refresh", {}},
        {"button:cmdtweak", {"frmtweak"}},
        {"menu:Tool/Tweak Uninstaller", {"frmtweak"}},
        {"menu:Tool/Password", {"frmPassword"}},
        {"button:cmduninstall", {"frmUninstall"}},
        {"menu:Uninstall/Uninstall", {"frmUninstall"}},
        {"popup:Uninstall", {"frmUninstall"}},
        {"dblclick", {"frmUninstall"}},
        {"button:cmddelete", {"FrmHapusEntry"}},
        {"menu:Edit/Delete Entry", {"FrmHapusEntry"}},
        {"popup:Registry Entry/Delete Entry", {"FrmHapusEntry"}},
        {"menu:Edit/Edit Entry", {"FrmEditEntry"}},
        {"popup:Registry Entry/Edit Entry", {"FrmEditEntry"}},
        {"menu:Edit/New Entry", {"FrmEntryBaru"}},
        {"popup:Registry Entry/New Entry", {"FrmEntryBaru"}},
        {"button:cmdinfo", {"frmInformasi"}},
        {"menu:Uninstall/Information Details", {"frmInformasi"}},
        {"popup:Information Details", {"frmInformasi"}},
        {"menu:Tool/Request Uninstaller", {"frmrequest"}},
    };
    for (const auto& [source, expected] : withRow)
        QTest::addRow("%s", source) << QString(source) << true << true << expected;
    // With the uninstall dialog switched off the command starts at once
    // (the first row, "alpha", has no command).
    for (const char* source : {"button:cmduninstall", "menu:Uninstall/Uninstall", "popup:Uninstall", "dblclick"})
        QTest::addRow("direct, %s", source) << QString(source) << true << false << QStringList{"WinExec:"};

    // Without a selected row the entry commands open nothing but the
    // new-entry and messenger windows.
    const QList<std::tuple<const char*, QStringList>> withoutRow = {
        {"button:cmduninstall", {}},
        {"menu:Uninstall/Uninstall", {}},
        {"button:cmddelete", {}},
        {"menu:Edit/Edit Entry", {}},
        {"button:cmdinfo", {}},
        {"popup:Registry Entry/Delete Entry", {}},
        {"menu:Edit/New Entry", {"FrmEntryBaru"}},
        {"menu:Tool/Request Uninstaller", {"frmrequest"}},
    };
    for (const auto& [source, expected] : withoutRow)
        QTest::addRow("no row, %s", source) << QString(source) << false << true << expected;
    // With no row and no dialog, the uninstall button runs nothing at all.
    QTest::addRow("no row, direct") << "button:cmduninstall" << false << false << QStringList();
}

void TestMainCommands::programTargetsOpenTheirWindows()
{
    QFETCH(QString, source);
    QFETCH(bool, selected);
    QFETCH(bool, uninstallDialog);
    QFETCH(QStringList, expected);
    // The program's own targets in place of the recorder.
    QVERIFY(closeMainWindow());
    QVERIFY(openMainWindow());
    // The option is set on the Option form's check box: 1 shows the uninstall dialog first, 0
    // skips it.
    test::control<orv::controls::Check>(*main_->Option(), "ChkUninstall")->setValue(uninstallDialog ? 1 : 0);
    if (selected)
        test::selectFirstRow(*main_);
    // Checks the selection state the data row asks for before running the command.
    QCOMPARE(bool(main_->list().SelectedItem()), selected);
    test::DialogScript dialogs;  // each window is closed as it opens
    run(source);
    QVERIFY(!QTest::currentTestFailed());
    QStringList seen = dialogs.opened;
    for (const QString& command : std::as_const(shell_->calls().winExecs))
        seen.append("WinExec:" + command);
    QCOMPARE(seen, expected);
    // Every window the script met must have been activated and answered.
    QVERIFY(!dialogs.activationFailed);
    QVERIFY(messages_->requests.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    // Each window was closed unanswered, so the list still holds all three rows.
    QCOMPARE(main_->list().ListItems().Count(), 3);  // nothing was changed
}

// Each start view differs from the resulting view, so the change shows.
void TestMainCommands::viewCommandsKeepRowsAndSelection_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("view");
    // The View menu's "Small Icon" shows the large icons and "Large Icon"
    // the small ones.
    QTest::newRow("View/Details") << "menu:View/Details" << ui::lvwIcon << ui::lvwReport;
    QTest::newRow("View/List") << "menu:View/List" << ui::lvwReport << ui::lvwList;
    QTest::newRow("View/Small Icon") << "menu:View/Small Icon" << ui::lvwReport << ui::lvwIcon;
    QTest::newRow("View/Large Icon") << "menu:View/Large Icon" << ui::lvwReport << ui::lvwSmallIcon;
}

// Switching view must keep the same rows, the selected key and ascending sort.
void TestMainCommands::viewCommandsKeepRowsAndSelection()
{
    QFETCH(QString, source);
    QFETCH(int, start);
    QFETCH(int, view);
    test::selectFirstRow(*main_);
    const QString selected = main_->list().SelectedItem().Key();
    QVERIFY(!selected.isEmpty());
    main_->list().setView(start);
    run(source);
    QCOMPARE(main_->list().View(), view);
    QCOMPARE(main_->list().ListItems().Count(), 3);
    QCOMPARE(main_->list().SelectedItem().Key(), selected);
    QCOMPARE(main_->list().SortOrder(), ui::lvwAscending);
}

// Alpha is selected and then deleted, so the refresh cannot keep its selection.
void TestMainCommands::refreshLeavesNoRowSelected()
{
    // After the list is rebuilt (an entry cleared, say) no row is selected,
    // even when the list has the focus: an entry command must not act on a
    // row the user did not pick.
    test::selectFirstRow(*main_);
    QCOMPARE(main_->list().SelectedItem().Key(), QStringLiteral("alpha"));
    main_->list().itemView()->setFocus();
    QVERIFY(test::keyExists(HKEY_LOCAL_MACHINE, test::kUninstall + "\\alpha"));
    QVERIFY(RegDeleteKeyA(HKEY_LOCAL_MACHINE, (test::kUninstall + "\\alpha").toUtf8().constData()) == ERROR_SUCCESS);
    main_->New_Refresh();
    QCOMPARE(main_->list().ListItems().Count(), 2);
    QVERIFY(main_->list().SelectedItem().isNull());
    // Also once a dialog closes and the focus comes back to the list.
    test::DialogScript dialogs;
    run("menu:&About");
    QCOMPARE(dialogs.opened, QStringList{"FrmAbout"});
    QVERIFY(test::showActive(main_));
    // Clearing the focus and setting it again with the active-window reason repeats what happens
    // when the dialog closes and the list gets the focus back.
    main_->list().itemView()->clearFocus();
    main_->list().itemView()->setFocus(Qt::ActiveWindowFocusReason);
    QVERIFY(main_->list().SelectedItem().isNull());
    // With no row selected the uninstall button must call nothing.
    run("button:cmduninstall");
    QVERIFY(targets_->calls.isEmpty());
}

// Refresh from the list's menu rereads the registry and goes back to the details view. The added
// delta makes four rows.
void TestMainCommands::refreshReturnsToDetails()
{
    run("menu:View/Small Icon");
    QCOMPARE(main_->list().View(), ui::lvwIcon);
    QVERIFY(test::addEntry(QStringLiteral("delta"), {{"DisplayName", "Delta"}}));
    run("popup:Refresh");
    QCOMPARE(main_->list().View(), ui::lvwReport);
    QCOMPARE(main_->list().ListItems().Count(), 4);  // read again from the registry
    QCOMPARE(test::child<QLabel>(main_, "LblStatus")->text(), QStringLiteral("4 Installed Programs"));
}

// Only the right button opens the menu, over a row or over empty space. The left and middle
// buttons do not.
void TestMainCommands::rightClickOpensMenu_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("onRow");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right on a row") << int(Qt::RightButton) << true << true;
    QTest::newRow("right on empty space") << int(Qt::RightButton) << false << true;
    QTest::newRow("left on a row") << int(Qt::LeftButton) << true << false;
    QTest::newRow("left on empty space") << int(Qt::LeftButton) << false << false;
    QTest::newRow("middle on a row") << int(Qt::MiddleButton) << true << false;
}

void TestMainCommands::rightClickOpensMenu()
{
    QFETCH(int, button);
    QFETCH(bool, onRow);
    QFETCH(bool, opens);
    const QPoint at = onRow ? test::firstRow(*main_).center() : test::emptySpace(*main_);
    // Waiting for one MouseDown makes sure the list handled the press before the menu is checked.
    // Without it, the invisible-menu cases would pass before anything happened.
    QSignalSpy presses(&main_->list(), &ui::ListView::MouseDown);
    test::pressOnList(*main_, Qt::MouseButton(button), at);
    QTRY_COMPARE(presses.count(), 1);  // the list has handled the press
    QMenu* menu = main_->Popup()->Menu;
    if (opens) {
        QTRY_VERIFY(menu->isVisible());
        // At the pointer.
        const QPoint pointer = main_->list().itemView()->viewport()->mapToGlobal(at);
        // The menu's top-left corner must lie within 2 pixels (Manhattan distance) of the pointer
        // in screen coordinates.
        QVERIFY2((menu->pos() - pointer).manhattanLength() <= 2, qPrintable(QString("%1,%2").arg(menu->x()).arg(menu->y())));
        menu->close();
    } else {
        QVERIFY(!menu->isVisible());
    }
    if (button == Qt::LeftButton && onRow)
        QCOMPARE(main_->list().SelectedItem().Key(), QStringLiteral("alpha"));  // selects as usual
    // Opening the menu, or clicking without one, calls no target.
    QVERIFY(targets_->calls.isEmpty());
}

void TestMainCommands::minimizeAndRestore()
{
    // Minimize through the View menu, then Restore back to the normal state with the window still
    // visible.
    run("menu:View/Minimize");
    QVERIFY(main_->isMinimized());
    run("menu:View/Restore");
    QCOMPARE(main_->windowState(), Qt::WindowNoState);
    QVERIFY(main_->isVisible());
}

// Clicking twice must give exactly one message per click. The view, the selection and the menu
// captions stay as they were, so the item only shows a message.
void TestMainCommands::languageMessageOncePerClick()
{
    test::selectFirstRow(*main_);
    main_->list().setView(ui::lvwList);
    for (int clicks = 1; clicks <= 2; ++clicks) {
        run("menu:Tool/language/Indonesia");
        QCOMPARE(messages_->requests.size(), clicks);
    }
    const platform::MessageRequest& request = messages_->requests.last();
    QCOMPARE(request.icon, platform::MsgIcon::Information);
    QCOMPARE(request.buttons, platform::MsgButtons::Ok);
    QCOMPARE(request.title, QStringLiteral("Orvintale Uninstaller"));
    // Nothing else changes.
    QCOMPARE(main_->list().View(), ui::lvwList);
    QCOMPARE(main_->list().SelectedItem().Key(), QStringLiteral("alpha"));
    QCOMPARE(main_->menuBar()->actions().first()->text(), QStringLiteral("File"));
    QVERIFY(targets_->calls.isEmpty());
    QVERIFY(shell_->calls().opens.isEmpty());
}

// For these four commands the target's exception is caught and dropped: the call is noted, no
// message is shown, and the window stays.
void TestMainCommands::ignoredErrorsStopAtTheCommand_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::newRow("Delete From List") << "button:cmddelete" << "MnuHapusEntry_Click";
    QTest::newRow("Tweak Uninstaller button") << "button:cmdtweak" << "frmtweak";
    QTest::newRow("Tool/Tweak Uninstaller") << "menu:Tool/Tweak Uninstaller" << "frmtweak";
    QTest::newRow("Tool/Password") << "menu:Tool/Password" << "frmPassword";
}

void TestMainCommands::ignoredErrorsStopAtTheCommand()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    test::selectFirstRow(*main_);
    // RecordingTargets notes the call, then throws, for any name listed here.
    targets_->failing = {target};
    run(source);  // an error escaping here would end the test program
    QCOMPARE(targets_->calls, QStringList{target});
    QVERIFY(messages_->requests.isEmpty());  // dropped without a word
    QVERIFY(main_->isVisible());
}

// These commands show the target's exception as a critical message and then stop.
void TestMainCommands::otherCommandsShowTheirErrors_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    // The Edit menu's "Delete Entry" reaches the same dialog as the "Delete
    // From List" button, but does not drop its errors.
    QTest::newRow("Edit/Delete Entry") << "menu:Edit/Delete Entry" << "MnuHapusEntry_Click";
    QTest::newRow("double click") << "dblclick" << "Show_FormUninstall";
    QTest::newRow("popup Report Information") << "popup:Report Information" << "FrmPilihLaporan";
    // Backup_Registry fails, so FrmBackupRegistry, which follows it in the backup chain, is never
    // reached, and calls holds only the one name.
    QTest::newRow("Backup button chain") << "menu:File/Backup uninstal registry" << "Backup_Registry";
}

void TestMainCommands::otherCommandsShowTheirErrors()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    test::selectFirstRow(*main_);
    targets_->failing = {target};
    run(source);  // through the window system: an escaping error would end the test program
    QCOMPARE(targets_->calls, QStringList{target});  // the command stops at the error
    QCOMPARE(messages_->requests.size(), 1);
    const platform::MessageRequest& shown = messages_->requests.first();
    QCOMPARE(shown.text, "failure raised by " + target);
    QCOMPARE(shown.icon, platform::MsgIcon::Critical);
    QCOMPARE(shown.buttons, platform::MsgButtons::Ok);
    QCOMPARE(shown.title, QStringLiteral("Orvintale Uninstaller"));
    // The program goes on: the next command works.
    targets_->failing.clear();
    // Runs a command directly, not through the window system, to show the window still works after
    // the error.
    main_->runCommand(Command::InformationDetails);
    QCOMPARE(targets_->calls.last(), QStringLiteral("frmInformasi"));
    QVERIFY(main_->isVisible());
}

// File/Exit must destroy the main window, its Option and popup forms, and hide any other top-level
// window. QPointer turns null once its object is deleted.
void TestMainCommands::exitUnloadsEveryWindow()
{
    QPointer<QWidget> option(main_->Option());
    QPointer<FrmPopup> popup = main_->Popup();
    QWidget other;
    other.setObjectName("another window");
    other.show();
    run("menu:File/Exit");
    // Runs the deletions the exit queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Waits in case the window is deleted in a later pass of the event loop.
    QTRY_VERIFY(main_.isNull());
    QVERIFY(option.isNull());
    QVERIFY(popup.isNull());
    QVERIFY(!other.isVisible());
    // No main window instance remains after the exit.
    QVERIFY(FrmMain::instance() == nullptr);
}

QTEST_MAIN(TestMainCommands)
#include "tst_main_commands.moc"
