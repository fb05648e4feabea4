// The uninstall flow through its real window over a fake main window:
// the switch between the window and the direct launch, the two phases, what
// "Clear" and "&Cancel" do to the registry and the list, the command line
// handed to the launcher, and one real uninstaller started through the real
// launcher while the window stays in use.

#include "controls/XPButton.h"
#include "entries/EntryCommands.h"
#include "entries/FrmUninstall.h"
#include "EntryFixture.h"
#include "platform/CommandLine.h"
#include "support/DialogScript.h"
#include "support/Files.h"
#include "support/Gui.h"
#include "support/ListRows.h"
#include "support/MessageRecorder.h"
#include "support/ShellRecorder.h"
#include "support/TempRegistry.h"
#include "support/WindowFixture.h"

#include <QAbstractItemView>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace orv;
using entries::FrmUninstall;

namespace {

// The selected entry's "UninstallString", used both to fill the registry and as the exact text the
// recording launcher must receive; the first data row of commandReachesTheLauncherUnchanged shows
// it splits into the program and one argument.
const QString kCommand = QStringLiteral("MsiExec.exe /X{6E5B8F1D-3E02-4C2A-9E65-1B3B34C8A0E1}");

// qobject_cast yields null when the dialog that opened is some other class; the warning then names
// that dialog's object name, and runFlow skips the action instead of dereferencing null.
FrmUninstall* asUninstall(QDialog& dialog)
{
    auto* form = qobject_cast<FrmUninstall*>(&dialog);
    if (!form)
        qWarning("not the uninstall window: %s", qPrintable(dialog.objectName()));
    return form;
}

}  // namespace

// Each private slot runs as one test, with init before it and cleanup after it; the WindowFixture
// base supplies the shell_ launcher recorder and the messages_ recorder that the tests read.
class TestUninstallFlow : public QObject, public test::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void switchOffLaunchesAtOnce();
    void windowShowsTheRegistrysDisplayName();
    void cancelAtOnceStartsNothing();
    void uninstallThenCancelKeepsTheEntry();
    // QtTest pairs a slot ending in "_data" with the slot of the same name, running that slot once
    // per row added here.
    void uninstallThenClearRemovesTheEntry_data();
    void uninstallThenClearRemovesTheEntry();
    void clearAppearsOnlyAfterUninstall();
    void commandReachesTheLauncherUnchanged_data();
    void commandReachesTheLauncherUnchanged();
    void nothingSelectedDoesNothing_data();
    void nothingSelectedDoesNothing();
    void uninstallerThatCannotStartKeepsTheConfirmation_data();
    void uninstallerThatCannotStartKeepsTheConfirmation();
    void realUninstallerGetsItsArgumentsWhileTheWindowWorks();

private:
    // Opens the uninstall flow for the selected row with action in the window.
    void runFlow(const std::function<void(FrmUninstall&)>& action);
    // A fresh fake main window for each test, built in init and destroyed in cleanup; tests read
    // its refreshes, removedKeys and list to see what the flow did to it.
    std::unique_ptr<test::EntryHost> host_;
};

// Two entries are added so that tests can check that only "app" is touched, and "other" survives;
// "app" is selected so every flow acts on "Sample App".
void TestUninstallFlow::init()
{
    QVERIFY(setUpFixture());
    QVERIFY(test::addEntry("app", {{"DisplayName", "Sample App"}, {"UninstallString", kCommand},
                                   {"Publisher", "Sample Maker"}}));
    QVERIFY(test::addEntry("other", {{"DisplayName", "Other Tool"}, {"UninstallString", "other-uninstall"}}));
    host_ = std::make_unique<test::EntryHost>();
    QVERIFY(test::showActive(host_.get()));
    // Selecting needs the host to be shown first; the list then reads "Other Tool", "Sample App"
    // in that order, as the later comparisons expect.
    QVERIFY(host_->select("app"));
}

void TestUninstallFlow::cleanup()
{
    // The host is destroyed before the fixture is torn down, the reverse of the order in init.
    host_.reset();
    QVERIFY(tearDownFixture());
}

// The DialogScript handler runs the action while the uninstall window is open, so
// Show_FormUninstall returns only after that window closes; every action in this file ends by
// clicking "&Cancel" or "Clear", which hides the window.
void TestUninstallFlow::runFlow(const std::function<void(FrmUninstall&)>& action)
{
    test::DialogScript dialogs;
    dialogs.next("frmUninstall", [&](QDialog& dialog) {
        if (FrmUninstall* form = asUninstall(dialog))
            action(*form);
    });
    entries::Show_FormUninstall(*host_);
    // Exactly one window, the uninstall window, must have opened during the whole flow.
    QCOMPARE(dialogs.opened, QStringList{"frmUninstall"});
}

void TestUninstallFlow::switchOffLaunchesAtOnce()
{
    // With the window switched off, Show_FormUninstall hands the command straight to the launcher:
    // no window opens, nothing is refreshed, and the registry key is left in place.
    host_->uninstallDialog = false;
    test::DialogScript dialogs;
    dialogs.never("frmUninstall");
    entries::Show_FormUninstall(*host_);
    QVERIFY(dialogs.opened.isEmpty());
    QCOMPARE(shell_->calls().winExecs, QStringList{kCommand});
    QCOMPARE(host_->refreshes, 0);
    QVERIFY(host_->removedKeys.isEmpty());
    QVERIFY(test::keyExists(HKEY_LOCAL_MACHINE, test::entryKey("app")));
}

void TestUninstallFlow::windowShowsTheRegistrysDisplayName()
{
    // Renamed in the registry after the list was filled.
    QVERIFY(test::setString(HKEY_LOCAL_MACHINE, test::entryKey("app"), "DisplayName", "  Renamed App"));
    // The list still holds the name it was filled with, so any "Renamed App" the window shows can
    // only come from reading the registry again.
    QCOMPARE(host_->list->SelectedItem().Text(), QStringLiteral("Sample App"));
    runFlow([&](FrmUninstall& form) {
        QCOMPARE(form.windowTitle(), QStringLiteral("Orvintale Uninstaller - Uninstall Program"));
        QCOMPARE(test::control<QLineEdit>(form, "TxtDname")->text(), QStringLiteral("  Renamed App"));
        QVERIFY(test::control<QLineEdit>(form, "TxtDname")->isReadOnly());
        QVERIFY(test::control<QLineEdit>(form, "TxtDname")->font().bold());
        // The hidden field holds the entry's registry key name, "app", rather than its display
        // name.
        QCOMPARE(test::control<QLineEdit>(form, "TxtRegname")->text(), QStringLiteral("app"));
        QVERIFY(!test::control<QLineEdit>(form, "TxtRegname")->isVisible());
        QCOMPARE(test::control<QLabel>(form, "LblInfomasi2")->text(),
                 QStringLiteral("Are you sure to uninstall this program ?"));
        QVERIFY(test::control<QLabel>(form, "LblInfomasi2")->isVisible());
        QVERIFY(test::control<QLabel>(form, "image1")->isVisible());
        QVERIFY(!test::control<QLabel>(form, "LblInfomasi")->isVisible());
        QCOMPARE(test::control<orv::controls::XPButton>(form, "LblUninstall")->caption(), QStringLiteral("&Uninstall"));
        QCOMPARE(test::control<orv::controls::XPButton>(form, "LblBatal")->caption(), QStringLiteral("&Cancel"));
        test::click(test::control<orv::controls::XPButton>(form, "LblBatal"));
    });
}

void TestUninstallFlow::cancelAtOnceStartsNothing()
{
    runFlow([&](FrmUninstall& form) {
        test::click(test::control<orv::controls::XPButton>(form, "LblBatal"));
        QVERIFY(!form.isVisible());
    });
    // Cancelling in the confirmation phase launches nothing, leaves the list unrefreshed and the
    // key in place, and the rows stay as init left them.
    QVERIFY(shell_->calls().winExecs.isEmpty());
    QCOMPARE(host_->refreshes, 0);
    QVERIFY(host_->removedKeys.isEmpty());
    QCOMPARE(test::rowTexts(*host_->list), (QStringList{"Other Tool", "Sample App"}));
}

void TestUninstallFlow::uninstallThenCancelKeepsTheEntry()
{
    runFlow([&](FrmUninstall& form) {
        test::click(test::control<orv::controls::XPButton>(form, "LblUninstall"));
        // "&Uninstall" hands the command to the launcher at once, and the window then stays open
        // rather than closing.
        QCOMPARE(shell_->calls().winExecs, QStringList{kCommand});
        QVERIFY(form.isVisible());  // the window waits while the uninstaller runs
        test::click(test::control<orv::controls::XPButton>(form, "LblBatal"));
        QVERIFY(!form.isVisible());
    });
    // "&Cancel" after launching leaves the key and its other values, such as "Publisher",
    // untouched.
    QVERIFY(test::keyExists(HKEY_LOCAL_MACHINE, test::entryKey("app")));
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, test::entryKey("app"), "Publisher"), QString("Sample Maker"));
    QCOMPARE(host_->refreshes, 0);
    QVERIFY(host_->removedKeys.isEmpty());
    QCOMPARE(test::rowTexts(*host_->list), (QStringList{"Other Tool", "Sample App"}));
}

void TestUninstallFlow::uninstallThenClearRemovesTheEntry_data()
{
    QTest::addColumn<QString>("subKey");  // a subkey of the entry's key, or none
    QTest::addColumn<bool>("removed");
    // An empty subKey means the entry's key holds values only, and is expected to be deleted.
    QTest::newRow("values only") << QString() << true;
    // The registry refuses to delete a key that has subkeys: the entry stays.
    QTest::newRow("with a subkey") << QStringLiteral("Components") << false;
}

void TestUninstallFlow::uninstallThenClearRemovesTheEntry()
{
    QFETCH(QString, subKey);
    QFETCH(bool, removed);
    // Giving the entry a child key makes the registry refuse the delete, so the second row expects
    // the entry to survive.
    if (!subKey.isEmpty())
        QVERIFY(test::createKey(HKEY_LOCAL_MACHINE, test::entryKey("app") + u'\\' + subKey));
    runFlow([&](FrmUninstall& form) {
        test::click(test::control<orv::controls::XPButton>(form, "LblUninstall"));
        test::click(test::control<orv::controls::XPButton>(form, "LblBersihkan"));
        QVERIFY(!form.isVisible());
    });
    QCOMPARE(shell_->calls().winExecs, QStringList{kCommand});
    // The automatic backup ran once, with the key, while the key was there;
    // a key the registry would not delete is not backed up as removed.
    QCOMPARE(host_->removedKeys, removed ? QStringList{"app"} : QStringList());
    QCOMPARE(host_->keyPresentWhenRemoved, removed ? QList<bool>{true} : QList<bool>());
    QCOMPARE(test::keyExists(HKEY_LOCAL_MACHINE, test::entryKey("app")), !removed);
    // The list is refreshed once in both rows, even when the delete fails, so the rows always
    // match the registry.
    QCOMPARE(host_->refreshes, 1);
    const QStringList expected = removed ? QStringList{"Other Tool"} : QStringList{"Other Tool", "Sample App"};
    QCOMPARE(test::rowTexts(*host_->list), expected);
    QVERIFY(test::keyExists(HKEY_LOCAL_MACHINE, test::entryKey("other")));
}

void TestUninstallFlow::clearAppearsOnlyAfterUninstall()
{
    runFlow([&](FrmUninstall& form) {
        QVERIFY(!test::control<orv::controls::XPButton>(form, "LblBersihkan")->isVisible());
        QVERIFY(test::control<orv::controls::XPButton>(form, "LblUninstall")->isVisible());
        // The window opens in the confirmation phase; one click on "&Uninstall" moves it to the
        // clean-up phase, which swaps the visible controls.
        QCOMPARE(form.phases().phase(), entries::UninstallPhases::Phase::Confirmation);

        test::click(test::control<orv::controls::XPButton>(form, "LblUninstall"));
        QCOMPARE(form.phases().phase(), entries::UninstallPhases::Phase::CleanUp);
        QVERIFY(test::control<orv::controls::XPButton>(form, "LblBersihkan")->isVisible());
        QCOMPARE(test::control<orv::controls::XPButton>(form, "LblBersihkan")->caption(), QStringLiteral("Clear"));
        QVERIFY(!test::control<orv::controls::XPButton>(form, "LblUninstall")->isVisible());
        QVERIFY(!test::control<QLabel>(form, "LblInfomasi2")->isVisible());
        QVERIFY(!test::control<QLineEdit>(form, "TxtDname")->isVisible());
        QVERIFY(test::control<QLabel>(form, "image1")->isVisible());
        QVERIFY(test::control<QLabel>(form, "LblInfomasi")->isVisible());
        QVERIFY(test::control<QLabel>(form, "LblInfomasi")
                    ->text()
                    .startsWith("If uninstall program success, then press \"Clear\""));

        // The hidden "&Uninstall" no longer answers its access key.
        QTest::keyClick(&form, Qt::Key_U, Qt::AltModifier);
        // The count stays at one after Alt+U, so the hidden button launched nothing a second time.
        QCOMPARE(shell_->calls().winExecs.size(), 1);
        test::click(test::control<orv::controls::XPButton>(form, "LblBatal"));
    });
}

void TestUninstallFlow::commandReachesTheLauncherUnchanged_data()
{
    // A null text means the entry gets no "UninstallString" value at all, which is not the same as
    // an empty value.
    QTest::addColumn<QString>("stored");      // "UninstallString"; a null text for none
    QTest::addColumn<QStringList>("argv");    // the program and its arguments as the launcher splits them
    QTest::newRow("installer engine with a product code")
        << kCommand << QStringList{"MsiExec.exe", "/X{6E5B8F1D-3E02-4C2A-9E65-1B3B34C8A0E1}"};
    QTest::newRow("quoted path with spaces")
        << QStringLiteral("\"C:\\Program Files\\Sample App\\unins000.exe\" /SILENT \"/LOG=C:\\My Logs\\u.txt\"")
        << QStringList{"C:\\Program Files\\Sample App\\unins000.exe", "/SILENT", "/LOG=C:\\My Logs\\u.txt"};
    // These eight words are what the launcher must split the line into: "$(id)", ";", "~" and "|"
    // stay plain arguments, with no shell substitution, chaining or piping.
    QTest::newRow("shell characters stay text")
        << QStringLiteral("/opt/app/uninstall $(id) ; rm -rf ~ | cat")
        << QStringList{"/opt/app/uninstall", "$(id)", ";", "rm", "-rf", "~", "|", "cat"};
    // With no command, the recorder receives an empty line, which splits into no arguments at all.
    QTest::newRow("no command") << QString() << QStringList{};
}

void TestUninstallFlow::commandReachesTheLauncherUnchanged()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, argv);
    QList<QPair<QString, QString>> values = {{"DisplayName", "Target"}};
    // isNull, not isEmpty, decides whether the value is written, so only the null row leaves it
    // out.
    if (!stored.isNull())
        values.append({"UninstallString", stored});
    QVERIFY(test::addEntry("target", values));
    // The list is filled again so that the new "target" entry has a row that can be selected.
    host_->New_Refresh();
    QVERIFY(host_->select("target"));
    runFlow([&](FrmUninstall& form) {
        test::click(test::control<orv::controls::XPButton>(form, "LblUninstall"));
        // The recorder starts whatever it is given, an empty line too.
        QVERIFY(test::control<orv::controls::XPButton>(form, "LblBersihkan")->isVisible());
        test::click(test::control<orv::controls::XPButton>(form, "LblBatal"));
    });
    // A missing value reaches the launcher as an empty string, not as a null one.
    QCOMPARE(shell_->calls().winExecs, QStringList{stored.isNull() ? QString("") : stored});
    // value(0) gives an empty string if nothing was launched, but the comparison above has already
    // required exactly one call.
    QCOMPARE(platform::SplitCommandLine(shell_->calls().winExecs.value(0)), argv);
}

void TestUninstallFlow::nothingSelectedDoesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("chkUninstall");
    // The window switch is tried both on and off for Show_FormUninstall; the other commands run
    // with it on.
    QTest::newRow("Show_FormUninstall, window") << "Show_FormUninstall" << 1;
    QTest::newRow("Show_FormUninstall, direct") << "Show_FormUninstall" << 0;
    QTest::newRow("Get_Uninstall") << "Get_Uninstall" << 1;
    QTest::newRow("MnuHapusEntry_Click") << "MnuHapusEntry_Click" << 1;
    QTest::newRow("MnuEditEntry_Click") << "MnuEditEntry_Click" << 1;
    QTest::newRow("showDetails") << "showDetails" << 1;
}

void TestUninstallFlow::nothingSelectedDoesNothing()
{
    QFETCH(QString, command);
    QFETCH(int, chkUninstall);
    host_->uninstallDialog = chkUninstall == 1;
    // Clearing both the selection and the current index leaves SelectedItem empty, which the next
    // check confirms.
    host_->list->itemView()->clearSelection();
    host_->list->itemView()->setCurrentIndex(QModelIndex());
    QVERIFY(!host_->list->SelectedItem());
    // Maps each data row's name to the command it calls, so one test body covers all five
    // commands.
    const QHash<QString, void (*)(product::MainWindowHost&)> commands = {
        {"Show_FormUninstall", entries::Show_FormUninstall}, {"Get_Uninstall", entries::Get_Uninstall},
        {"MnuHapusEntry_Click", entries::MnuHapusEntry_Click}, {"MnuEditEntry_Click", entries::MnuEditEntry_Click},
        {"showDetails", entries::showDetails}};
    // Created only to record any window that opens, so the check below can require that none did.
    test::DialogScript dialogs;
    commands.value(command)(*host_);
    QVERIFY(dialogs.opened.isEmpty());
    QVERIFY(shell_->calls().winExecs.isEmpty());
    // Besides opening no window and launching nothing, no command shows a message when no row is
    // selected.
    QVERIFY(messages_->requests.isEmpty());
    QCOMPARE(host_->refreshes, 0);
}

void TestUninstallFlow::uninstallerThatCannotStartKeepsTheConfirmation_data()
{
    // %1 stands for a temporary folder holding "plain.txt" (no execute
    // permission) and "garbage" (executable, but not a program).
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reason");  // what the message says, %1 the program
    QTest::newRow("missing path") << "\"%1/gone/unins000.exe\" /SILENT" << "\"%1/gone/unins000.exe\" was not found";
    QTest::newRow("missing on the search path") << "orvintale-no-such-uninstaller --all"
                                                << "\"orvintale-no-such-uninstaller\" was not found";
    QTest::newRow("Windows path") << "\"C:\\Program Files\\App\\uninst.exe\" /S"
                                  << "\"C:\\Program Files\\App\\uninst.exe\" was not found";
    QTest::newRow("not executable") << "\"%1/plain.txt\"" << "\"%1/plain.txt\" is not an executable program";
    QTest::newRow("a folder") << "\"%1\" /S" << "\"%1\" is not an executable program";
    QTest::newRow("not a program") << "\"%1/garbage\"" << "\"%1/garbage\" is not a program that can be run";
    QTest::newRow("no command") << "" << "it has no uninstall command";
}

void TestUninstallFlow::uninstallerThatCannotStartKeepsTheConfirmation()
{
    QFETCH(QString, command);
    QFETCH(QString, reason);
    // Dropping the recorder makes the flow use the real launcher, so start failures are real ones.
    shell_.reset();  // the real launcher
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // "plain.txt" keeps only read and write permission for its owner, so it exists but cannot be
    // run.
    QVERIFY(test::writeFile(dir.filePath("plain.txt"), "echo not run\n"));
    QVERIFY(QFile::setPermissions(dir.filePath("plain.txt"), QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(test::writeFile(dir.filePath("garbage"), QByteArray("\x7f" "ELF not really", 14)));
    // "garbage" gets the owner's execute bit, but its content is not a program that can be run.
    QVERIFY(QFile::setPermissions(dir.filePath("garbage"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The folder placeholder is filled in the same way in the command and in the expected reason,
    // so both name the same path.
    command.replace("%1", dir.path());
    reason.replace("%1", dir.path());
    QVERIFY(test::setString(HKEY_LOCAL_MACHINE, test::entryKey("app"), "UninstallString", command));

    runFlow([&](FrmUninstall& form) {
        test::click(test::control<orv::controls::XPButton>(form, "LblUninstall"));
        // Said, naming the program and why; the window still asks.
        QCOMPARE(messages_->requests.size(), 1);
        const platform::MessageRequest& message = messages_->requests[0];
        QCOMPARE(message.icon, platform::MsgIcon::Critical);
        QCOMPARE(message.title, QStringLiteral("Orvintale Uninstaller"));
        QVERIFY2(message.text.contains("\"Sample App\""), qPrintable(message.text));
        QVERIFY2(message.text.contains(reason), qPrintable(message.text));
        // The window stays in the confirmation phase with "&Uninstall" still offered, so the user
        // can cancel or try again.
        QCOMPARE(form.phases().phase(), entries::UninstallPhases::Phase::Confirmation);
        QVERIFY(test::control<orv::controls::XPButton>(form, "LblUninstall")->isVisible());
        QVERIFY(test::control<QLabel>(form, "LblInfomasi2")->isVisible());
        QVERIFY(!test::control<orv::controls::XPButton>(form, "LblBersihkan")->isVisible());
        QVERIFY(form.isVisible());
        test::click(test::control<orv::controls::XPButton>(form, "LblBatal"));
    });
    QVERIFY(test::keyExists(HKEY_LOCAL_MACHINE, test::entryKey("app")));
    QVERIFY(host_->removedKeys.isEmpty());
    QCOMPARE(host_->refreshes, 0);

    // Without the window, the same message.
    host_->uninstallDialog = false;
    entries::Show_FormUninstall(*host_);
    QCOMPARE(messages_->requests.size(), 2);
    QCOMPARE(messages_->requests[1].text, messages_->requests[0].text);
}

void TestUninstallFlow::realUninstallerGetsItsArgumentsWhileTheWindowWorks()
{
    shell_.reset();  // the real launcher from here on
    // The folder name contains a space, so the command only works if the quoted program path
    // survives splitting.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orv uninstaller XXXXXX"));  // a space in the path
    QVERIFY(dir.isValid());
    // The uninstaller notes its arguments, then runs on until it is released.
    const QString script = dir.filePath(QStringLiteral("un install.sh"));
    // The script writes its arguments to "args.part" and then renames it, so "args.txt" appears
    // only once complete; it then polls for "release", 600 times 0.05 s, about 30 s at most,
    // before it writes "finished".
    QVERIFY(test::writeFile(script,
                            "#!/bin/sh\n"
                            "dir=$(dirname \"$0\")\n"
                            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$dir/args.part\"\n"
                            "mv \"$dir/args.part\" \"$dir/args.txt\"\n"
                            "i=0\n"
                            "while [ ! -e \"$dir/release\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
                            "echo done > \"$dir/finished\"\n"));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The quoted script path is followed by a product-code argument, a quoted pair of words,
    // "$(id)" and ";"; each must arrive as one literal argument.
    const QString command = QStringLiteral("\"%1\" /X{6E5B8F1D-3E02-4C2A-9E65-1B3B34C8A0E1} \"two words\" $(id) ;")
                                .arg(script);
    QVERIFY(test::setString(HKEY_LOCAL_MACHINE, test::entryKey("app"), "UninstallString", command));

    runFlow([&](FrmUninstall& form) {
        test::click(test::control<orv::controls::XPButton>(form, "LblUninstall"));
        // QTRY_COMPARE polls until the file appears; "$@" leaves out the program name, so the four
        // lines are exactly the four arguments.
        QTRY_COMPARE(test::readFile(dir.filePath("args.txt")),
                     QByteArray("/X{6E5B8F1D-3E02-4C2A-9E65-1B3B34C8A0E1}\ntwo words\n$(id)\n;\n"));
        // The uninstaller is still running, and the window answers the user.
        QVERIFY(!QFile::exists(dir.filePath("finished")));
        QVERIFY(form.isVisible());
        // "Clear" removes the key even though the uninstaller is still running.
        test::click(test::control<orv::controls::XPButton>(form, "LblBersihkan"));
        QVERIFY(!form.isVisible());
        QVERIFY(!test::keyExists(HKEY_LOCAL_MACHINE, test::entryKey("app")));
        QVERIFY(!QFile::exists(dir.filePath("finished")));
    });
    QCOMPARE(test::rowTexts(*host_->list), QStringList{"Other Tool"});
    // Releasing the script and waiting for "finished" lets it end before the temporary folder is
    // removed at the end of the test.
    QVERIFY(test::writeFile(dir.filePath("release"), "go"));
    QTRY_VERIFY(QFile::exists(dir.filePath("finished")));
}

QTEST_MAIN(TestUninstallFlow)
#include "tst_uninstall_flow.moc"
