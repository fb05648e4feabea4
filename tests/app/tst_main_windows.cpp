// The main window's layout, its about box, and the options window it owns:
// opened from the main window, acting on its list at once, keeping its state
// across "&OK", and writing launchers for each shortcut place.

#include "app/FrmAbout.h"
#include "app/FrmMain.h"
#include "controls/Check.h"
#include "controls/XPButton.h"
#include "controls/XPFrame.h"
#include "MainWindowDriver.h"
#include "options/FrmOption.h"
#include "support/DialogScript.h"
#include "support/Gui.h"
#include "support/ListRows.h"
#include "support/MainWindowFixture.h"
#include "support/MessageRecorder.h"
#include "support/ShellRecorder.h"
#include "support/TempHome.h"
#include "support/TempRegistry.h"
#include "support/TextFit.h"
#include "ui/ListView.h"

#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace orv;
using namespace orv::app;

using test::rowTexts;

class TestMainWindows : public QObject, public test::MainWindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();

    void firstShowingIsCentredOnTheScreen();
    void everyTextShowsWhole();

    void aboutBoxClosesFromEachPart_data();
    void aboutBoxClosesFromEachPart();

    void optionsWindowStartsHiddenWithUninstallDialogOn();
    void optionsWindowKeepsItsStateAcrossOk();
    void optionViewsActOnTheListAtOnce_data();
    void optionViewsActOnTheListAtOnce();
    void sortDirectionFlipsTheRows();
    void shortcutLaunchersInEachPlace_data();
    void shortcutLaunchersInEachPlace();
    void unwritableShortcutPlaceReportsError();

private:
    // Opens the options window from the "Options" button and runs inside in it.
    void inOptions(const std::function<void(options::FrmOption*)>& inside);
};

void TestMainWindows::init()
{
    // Entries are added before the window opens, and the tests expect the list and status label to
    // show exactly these three entries.
    QVERIFY(setUpFixture());
    QVERIFY(test::addSampleEntries());
    QVERIFY(openMainWindow());
}

void TestMainWindows::cleanup()
{
    // Verified so that a failure to restore the fixture is reported against the test that just
    // ran.
    QVERIFY(tearDownFixture());
}

// Every caller here ends inside by clicking "cmdOK", so the dialog is closed before the click on
// "cmdoptions" returns.
void TestMainWindows::inOptions(const std::function<void(options::FrmOption*)>& inside)
{
    test::DialogScript dialogs;
    // Set before inside runs; QVERIFY inside a lambda only returns from the lambda, so this flag
    // is what proves the handler was reached at all.
    bool ran = false;
    dialogs.next("FrmOption", [&](QDialog& dialog) {
        auto* option = qobject_cast<options::FrmOption*>(&dialog);
        QVERIFY(option);
        ran = true;
        inside(option);
    });
    // The options dialog is opened through the "cmdoptions" button; the script handler runs while
    // it is shown.
    test::click(test::child<QWidget>(main_, "cmdoptions"));
    QVERIFY(ran);
    QVERIFY(!dialogs.activationFailed);
    // Exactly one dialog opened: inside opened no other dialog, and the button did not open a
    // second one.
    QCOMPARE(dialogs.opened, QStringList{"FrmOption"});
}

void TestMainWindows::layout_data()
{
    // Positions in the window's client area below the menu bar, in pixels
    // (twips / 15).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("caption");
    // Columns are object name, expected rectangle in client coordinates, and caption; an empty
    // caption is still compared for an XPButton but skipped for a QLabel.
    QTest::newRow("XPFrame1") << "XPFrame1" << QRect(8, 0, 129, 321) << "";
    QTest::newRow("cmduninstall") << "cmduninstall" << QRect(16, 24, 113, 25) << "&Uninstall...";
    QTest::newRow("cmddelete") << "cmddelete" << QRect(16, 64, 113, 25) << "Delete From List";
    QTest::newRow("cmdinfo") << "cmdinfo" << QRect(16, 104, 113, 25) << "Information Details";
    QTest::newRow("cmdreport") << "cmdreport" << QRect(16, 144, 113, 25) << "Report";
    QTest::newRow("cmdoptions") << "cmdoptions" << QRect(16, 184, 113, 25) << "Options";
    QTest::newRow("cmdtweak") << "cmdtweak" << QRect(16, 224, 113, 25) << "Tweak Uninstaller";
    QTest::newRow("Picture1") << "Picture1" << QRect(16, 256, 33, 33) << "";
    // The count matches the three sample entries added in init.
    QTest::newRow("LblStatus") << "LblStatus" << QRect(24, 296, 113, 17) << "3 Installed Programs";
    QTest::newRow("XPFrame2") << "XPFrame2" << QRect(144, 0, 457, 321) << "";
    // The list starts at x 152 and is 444 wide, so it ends at 596, inside XPFrame2, which runs
    // from 144 to 601.
    QTest::newRow("lstview") << "lstview" << QRect(152, 16, 444, 297) << "";
}

void TestMainWindows::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QFETCH(QString, caption);
    // Positions are taken relative to the central widget, so the menu bar's height never shifts
    // them.
    QWidget* client = main_->centralWidget();
    auto* widget = client->findChild<QWidget*>(name);
    QVERIFY(widget);
    // mapTo walks through nested frames, so cmduninstall, though a child of XPFrame1, is compared
    // at (16, 24) in client coordinates, not relative to its frame.
    QCOMPARE(QRect(widget->mapTo(client, QPoint(0, 0)), widget->size()), rect);
    // Everything fits below the menu bar.
    QVERIFY(client->rect().contains(QRect(widget->mapTo(client, QPoint(0, 0)), widget->size())));
    QVERIFY(widget->isVisible());
    // Buttons are checked for caption and the designed font; a label is only checked when the row
    // gives a caption.
    if (auto* button = qobject_cast<controls::XPButton*>(widget)) {
        QCOMPARE(button->caption(), caption);
        QCOMPARE(button->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(button->font().pointSizeF(), 6.75);
    } else if (auto* label = qobject_cast<QLabel*>(widget); label && !caption.isEmpty()) {
        QCOMPARE(label->text(), caption);
    }
    // Window-level checks repeat for each row; they do not depend on the fetched widget.
    QCOMPARE(main_->windowTitle(), QStringLiteral("Orvintale Uninstaller Cleanup Deluxe v.3.0"));
    // The window may be minimized but not maximized.
    QVERIFY(!(main_->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(main_->windowFlags() & Qt::WindowMinimizeButtonHint);
}

void TestMainWindows::firstShowingIsCentredOnTheScreen()
{
    // The window from init is replaced by a freshly shown one, so its position is that of a first
    // showing.
    QVERIFY(closeMainWindow());
    main_ = showMainWindow();
    // Waiting for exposure lets the window system place the window before its geometry is read.
    QVERIFY(QTest::qWaitForWindowExposed(main_));
    const QPoint screenCentre = main_->screen()->availableGeometry().center();
    // Allows 2 pixels of Manhattan distance for rounding, e.g. an offset of (1, 1) passes; on
    // failure the window's top-left is printed.
    QVERIFY2((main_->frameGeometry().center() - screenCentre).manhattanLength() <= 2,
             qPrintable(QString("%1,%2").arg(main_->x()).arg(main_->y())));
}

void TestMainWindows::everyTextShowsWhole()
{
    // With the fonts this machine has (fontconfig substitutes the designed
    // Tahoma and Verdana), no label or button text is cut.
    QCOMPARE(test::textsThatDoNotFit(main_), QStringList());
    // Handlers registered with always run on every opening of that dialog, and cut collects texts
    // from both dialogs.
    test::DialogScript dialogs;
    QStringList cut;
    const auto check = [&](QDialog& dialog) { cut << test::textsThatDoNotFit(&dialog); };
    dialogs.always("FrmAbout", check);
    dialogs.always("FrmOption", check);
    QVERIFY(test::choose(main_->menuBar(), "&About"));
    QVERIFY(test::choose(main_->menuBar(), "Tool/Options"));
    // Both menu entries opened their own dialog, in menu order, and nothing else opened.
    QCOMPARE(dialogs.opened, (QStringList{"FrmAbout", "FrmOption"}));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
}

void TestMainWindows::aboutBoxClosesFromEachPart_data()
{
    QTest::addColumn<QString>("part");
    // Row names differ from the part values: row "&Close" runs the "button" case.
    QTest::newRow("&Close") << "button";
    QTest::newRow("label") << "label";
    QTest::newRow("background") << "background";
}

void TestMainWindows::aboutBoxClosesFromEachPart()
{
    QFETCH(QString, part);
    test::DialogScript dialogs;
    // Computed inside the handler right after the click, while the menu command is still running.
    bool closedByClick = false;
    // A QPointer becomes null when the dialog is deleted instead of dangling.
    QPointer<FrmAbout> shown;
    dialogs.next("FrmAbout", [&](QDialog& dialog) {
        auto* about = qobject_cast<FrmAbout*>(&dialog);
        QVERIFY(about);
        shown = about;
        QCOMPARE(about->windowTitle(), QStringLiteral("Orvintale Uninstaller- About"));
        QCOMPARE(about->size(), QSize(330, 106));
        QCOMPARE(about->palette().color(QPalette::Window), QColor(Qt::white));
        // No title-bar buttons, so the box can only be closed from its own contents.
        QVERIFY(!(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)));
        QVERIFY(test::control<QLabel>(*about, "Label1")->text().contains(QStringLiteral("Orvintale Uninstaller")));
        QCOMPARE(test::control<orv::controls::XPButton>(*about, "cmdClose")->caption(), QStringLiteral("&Close"));
        QVERIFY(!test::control<orv::controls::XPButton>(*about, "cmdClose")->focusRect());
        // Centred on its owner.
        QVERIFY((about->geometry().center() - main_->geometry().center()).manhattanLength() <= 2);
        // Each row clicks a different part: the button, the label's centre, or the dialog itself.
        if (part == "button")
            test::click(test::control<orv::controls::XPButton>(*about, "cmdClose"));
        else if (part == "label")
            test::click(test::control<QLabel>(*about, "Label1"),
                        test::control<QLabel>(*about, "Label1")->rect().center());
        else
            test::click(about, QPoint(20, 90));
        closedByClick = !shown || !shown->isVisible();  // closing may already have deleted it
    });
    QVERIFY(test::choose(main_->menuBar(), "&About"));
    QCOMPARE(dialogs.opened, QStringList{"FrmAbout"});
    // Nothing is recorded as still open once the menu command has returned.
    QVERIFY(dialogs.leftOpen.isEmpty());
    QVERIFY(closedByClick);
    // Runs pending deferred deletions so that a deleteLater issued on closing completes before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(shown.isNull());  // unloaded, not only hidden
}

void TestMainWindows::optionsWindowStartsHiddenWithUninstallDialogOn()
{
    // Read before the window was ever opened: created hidden with its start values.
    QCOMPARE(main_->showsUninstallDialog(), true);
    // Read from the window opened in init, whose options dialog has not been shown yet.
    options::FrmOption* option = main_->Option();
    QVERIFY(!option->isVisible());
    // Repeated calls return the same instance, kept as a child of the main window.
    QCOMPARE(main_->Option(), option);
    QCOMPARE(option->parentWidget(), main_.data());
    // Details is the starting view choice.
    QVERIFY(test::control<QRadioButton>(*option, "OptDetail")->isChecked());
}

void TestMainWindows::optionsWindowKeepsItsStateAcrossOk()
{
    // Stays non-null only if the dialog object survives closing.
    QPointer<options::FrmOption> first;
    inOptions([&](options::FrmOption* option) {
        first = option;
        QVERIFY(option->isModal());
        // Chooses the list view, unchecks the uninstall check, and picks place 2, all before
        // "&OK".
        test::click(test::control<QRadioButton>(*option, "OptList"));
        test::click(test::control<orv::controls::Check>(*option, "ChkUninstall"));
        test::click(test::control<QRadioButton>(*option, "Option1(2)"));
        test::click(test::control<orv::controls::XPButton>(*option, "cmdOK"));
        QVERIFY(!option->isVisible());
    });
    QVERIFY(first);  // "&OK" only hides it
    // Unchecking ChkUninstall is what turns this off once "&OK" is pressed.
    QCOMPARE(main_->showsUninstallDialog(), false);
    // A view chosen elsewhere is not shown by the options window.
    QVERIFY(test::choose(main_->menuBar(), "View/Details"));
    test::DialogScript dialogs;
    dialogs.next("FrmOption", [&](QDialog& dialog) {
        auto* option = qobject_cast<options::FrmOption*>(&dialog);
        // Reopening gives the very same dialog object, not a new one.
        QCOMPARE(option, first.data());
        QVERIFY(test::control<QRadioButton>(*option, "OptList")->isChecked());
        // storedValue reads 0 for the unchecked state.
        QCOMPARE(test::control<orv::controls::Check>(*option, "ChkUninstall")->storedValue(), 0);
        QVERIFY(test::control<QRadioButton>(*option, "Option1(2)")->isChecked());
        test::click(test::control<orv::controls::XPButton>(*option, "cmdOK"));
    });
    QVERIFY(test::choose(main_->menuBar(), "Tool/Options"));
    QCOMPARE(dialogs.opened, QStringList{"FrmOption"});
}

void TestMainWindows::optionViewsActOnTheListAtOnce_data()
{
    // button indexes the buttons array below; view is the list view that click must set.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("view");
    QTest::newRow("Details") << 0 << ui::lvwReport;
    QTest::newRow("List") << 1 << ui::lvwList;
    QTest::newRow("Small Icon") << 2 << ui::lvwSmallIcon;
    QTest::newRow("Large Icon") << 3 << ui::lvwIcon;
}

void TestMainWindows::optionViewsActOnTheListAtOnce()
{
    QFETCH(int, button);
    QFETCH(int, view);
    // Starts the list in another view than the target, so every click must change it: e.g. row
    // "List" starts at lvwReport and must end at lvwList.
    main_->list().setView(button == 0 ? ui::lvwList : ui::lvwReport);
    inOptions([&](options::FrmOption* option) {
        QRadioButton* buttons[] = {
            test::control<QRadioButton>(*option, "OptDetail"), test::control<QRadioButton>(*option, "OptList"),
            test::control<QRadioButton>(*option, "OptIconKecil"), test::control<QRadioButton>(*option, "OptIconBesar")};
        test::click(buttons[button]);
        // The view changes on the click itself, while the dialog is still open.
        QCOMPARE(main_->list().View(), view);  // before "&OK"
        test::click(test::control<orv::controls::XPButton>(*option, "cmdOK"));
    });
    // And "&OK" keeps the view that the click set.
    QCOMPARE(main_->list().View(), view);
}

void TestMainWindows::sortDirectionFlipsTheRows()
{
    // The row order shown after init, before any sort option is touched.
    const QStringList ascending = {"Alpha Suite", "Beta Tool", "gamma player"};
    QCOMPARE(rowTexts(main_->list()), ascending);
    // Each click on chkUrut toggles the order and re-sorts the list at once, without "&OK".
    inOptions([&](options::FrmOption* option) {
        test::click(test::control<orv::controls::Check>(*option, "chkUrut"));  // checked: ascending
        QCOMPARE(main_->list().SortOrder(), ui::lvwAscending);
        QCOMPARE(rowTexts(main_->list()), ascending);
        test::click(test::control<orv::controls::Check>(*option, "chkUrut"));  // unchecked: descending, at once
        QCOMPARE(main_->list().SortOrder(), ui::lvwDescending);
        // Descending gives the same three rows in reverse.
        QCOMPARE(rowTexts(main_->list()), (QStringList{"gamma player", "Beta Tool", "Alpha Suite"}));
        test::click(test::control<orv::controls::XPButton>(*option, "cmdOK"));
    });
}

void TestMainWindows::shortcutLaunchersInEachPlace_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("folder");
    // Folders are relative to the temporary home; place n selects radio "Option1(n)".
    QTest::newRow("Start Menu") << 0 << "data/applications";
    QTest::newRow("Desktop") << 1 << "Desktop";
    QTest::newRow("Quick Launch") << 2 << "program/Quick Launch";
    QTest::newRow("StartUp Windows") << 3 << "config/autostart";
}

void TestMainWindows::shortcutLaunchersInEachPlace()
{
    QFETCH(int, place);
    QFETCH(QString, folder);
    inOptions([&](options::FrmOption* option) {
        // Builds the object name from the row, e.g. place 2 gives "Option1(2)".
        test::click(test::control<QRadioButton>(*option, QStringLiteral("Option1(%1)").arg(place)));
        // "cmdApply" writes the launcher and reports one message; "cmdOK" then closes the dialog.
        test::click(test::control<orv::controls::XPButton>(*option, "cmdApply"));
        test::click(test::control<orv::controls::XPButton>(*option, "cmdOK"));
    });
    // messages_ records message box requests instead of showing them, so the text and title can be
    // compared.
    QCOMPARE(messages_->requests.size(), 1);
    QCOMPARE(messages_->requests[0].text, QStringLiteral("Success for Create Shortcut!"));
    QCOMPARE(messages_->requests[0].title, QStringLiteral("Orvintale Uninstaller"));

    // E.g. the Desktop row reads the launcher file under the home's Desktop folder.
    const QString path = home_->filePath(folder + "/orvintale-uninstaller.desktop");
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QString text = QString::fromUtf8(file.readAll());
    // The surrounding newlines force a whole-line match, so the key must start a line and the
    // value must end it.
    QVERIFY(text.contains("\nName=Orvintale Uninstaller\n"));
    // It starts this program.
    const QString program = QCoreApplication::applicationFilePath();
    // The program path is accepted either bare or in double quotes.
    QVERIFY2(text.contains("\nExec=" + program + "\n") || text.contains("\nExec=\"" + program + "\"\n"),
             qPrintable(text));
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    // Skipped only after the content checks, so they still count where the validator is missing.
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed");
    QProcess check;
    check.start(validator, {path});
    // waitForFinished returns false if the validator does not start or does not finish in time.
    QVERIFY(check.waitForFinished());
    // The validator's output is shown when it rejects the file.
    QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
}

void TestMainWindows::unwritableShortcutPlaceReportsError()
{
    // A file where the start menu folder should be: nothing can be written there.
    QVERIFY(QDir().mkpath(home_->filePath("data")));
    QFile blocker(home_->filePath("data/applications"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    bool stillOpen = false;
    inOptions([&](options::FrmOption* option) {
        test::click(test::control<QRadioButton>(*option, "Option1(0)"));
        test::click(test::control<orv::controls::XPButton>(*option, "cmdApply"));
        // Read before "&OK": a failed Apply leaves the dialog open.
        stillOpen = option->isVisible();
        test::click(test::control<orv::controls::XPButton>(*option, "cmdOK"));
    });
    QVERIFY(stillOpen);
    QCOMPARE(messages_->requests.size(), 1);
    QCOMPARE(messages_->requests[0].text, QStringLiteral("Error for Create Shortcut!"));
    // The error is reported without an icon.
    QCOMPARE(messages_->requests[0].icon, platform::MsgIcon::None);
    // The failure leaves the main window open.
    QVERIFY(main_->isVisible());
}

QTEST_MAIN(TestMainWindows)
#include "tst_main_windows.moc"
