// The details window and the messenger removal request through their real
// windows: the eight fields as read and trimmed, the two link pictures with
// their "not found" messages, links opened through the shell, and the batch
// file started only after Yes, through the recorder and through the real
// shell with the desktop's opener replaced.

#include "controls/XPButton.h"
#include "entries/EntryCommands.h"
#include "entries/FrmInformasi.h"
#include "entries/FrmRequest.h"
#include "entries/LinkPicture.h"
#include "EntryFixture.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "support/DialogScript.h"
#include "support/Files.h"
#include "support/Gui.h"
#include "support/MessageRecorder.h"
#include "support/ShellRecorder.h"
#include "support/TempHome.h"
#include "support/TempRegistry.h"
#include "support/WindowFixture.h"

#include <QAccessible>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

using namespace orv;
using namespace orv::entries;

// Drives the entry windows over EntryHost rather than the real main window. WindowFixture supplies
// shell_, messages_ and home_, which the checks read.
class TestEntryDetails : public QObject, public test::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void detailsShowTheEightFields_data();
    void detailsShowTheEightFields();
    void linksOpenTheTrimmedText_data();
    void linksOpenTheTrimmedText();
    void linksWithNothingToOpenSaySo_data();
    void linksWithNothingToOpenSaySo();
    void linkPicturesAreLinksForAssistiveTechnology();

    void requestAnsweredNoStartsNothing();
    void requestAnsweredYesOpensTheBatchFileEachTime();
    void requestThroughTheRealShell();

private:
    // Opens the details window for key and runs action in it.
    void inDetails(const QString& key, const std::function<void(FrmInformasi&)>& action);
    // Opens the request window through showRequest and runs action inside it. Unlike inDetails, it
    // selects no row first.
    void inRequest(const std::function<void(FrmRequest&)>& action);
    // Created in init and reset in cleanup before tearDownFixture, so the host window is gone
    // before the fixture is taken down.
    std::unique_ptr<test::EntryHost> host_;
};

void TestEntryDetails::init()
{
    QVERIFY(setUpFixture());
    // The display name keeps its leading spaces in the details window, while the other fields of
    // "full" are trimmed.
    QVERIFY(test::addEntry("two", {{"DisplayName", "  Two Values"}, {"UninstallString", "/opt/two/un"}}));
    // Every value is present, mostly padded with spaces. A publisher of spaces only trims to
    // nothing, so the window shows "(Not available)" for it.
    QVERIFY(test::addEntry("full", {{"DisplayName", "Full Entry"},
                                    {"UninstallString", "\"/opt/full app/un\" -x"},
                                    {"Publisher", "   "},
                                    {"DisplayVersion", " 3.1 "},
                                    {"HelpLink", "  https://example.org/help  "},
                                    {"URLInfoAbout", "https://example.org/about"},
                                    {"Contact", " help desk "}}));
    // Links stored as "?" and " ? " count as missing, just like absent values.
    QVERIFY(test::addEntry("marks", {{"DisplayName", "Question Marks"}, {"HelpLink", "?"}, {"URLInfoAbout", " ? "}}));
    host_ = std::make_unique<test::EntryHost>();
    // The host must be shown and active before any entry window is opened over it.
    QVERIFY(test::showActive(host_.get()));
}

void TestEntryDetails::cleanup()
{
    host_.reset();
    QVERIFY(tearDownFixture());
}

void TestEntryDetails::inDetails(const QString& key, const std::function<void(FrmInformasi&)>& action)
{
    // The details window works on the host's selected row, so the selection has to succeed first.
    QVERIFY(host_->select(key));
    test::DialogScript dialogs;
    // The callback runs while the modal window is open, and DialogScript records the window's name
    // in opened.
    dialogs.next("frmInformasi", [&](QDialog& dialog) {
        auto* form = qobject_cast<FrmInformasi*>(&dialog);
        QVERIFY(form);
        action(*form);
    });
    showDetails(*host_);
    // Exactly one window opened, and it was the details window.
    QCOMPARE(dialogs.opened, QStringList{"frmInformasi"});
}

void TestEntryDetails::inRequest(const std::function<void(FrmRequest&)>& action)
{
    test::DialogScript dialogs;
    dialogs.next("frmrequest", [&](QDialog& dialog) {
        auto* form = qobject_cast<FrmRequest*>(&dialog);
        QVERIFY(form);
        action(*form);
    });
    showRequest(*host_);
    QCOMPARE(dialogs.opened, QStringList{"frmrequest"});
}

void TestEntryDetails::detailsShowTheEightFields_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("fields");
    // The text a box shows when its value is missing or trims to nothing.
    const QString na = "(Not available)";
    // The eight texts, in box order: key name, display name, uninstall command, publisher,
    // version, help link, about address and contact.
    QTest::newRow("only two values") << "two"
                                     << QStringList{"two", "  Two Values", "/opt/two/un", na, na, na, na, na};
    QTest::newRow("every value, trimmed where due")
        << "full"
        << QStringList{"full", "Full Entry", "\"/opt/full app/un\" -x", na, "3.1", "https://example.org/help",
                       "https://example.org/about", "help desk"};
}

void TestEntryDetails::detailsShowTheEightFields()
{
    QFETCH(QString, key);
    QFETCH(QStringList, fields);
    inDetails(key, [&](FrmInformasi& form) {
        QCOMPARE(form.windowTitle(), QStringLiteral("Orvintale Uninstaller -  Details Information"));
        // Listed in the same order as the fields of the data rows.
        QLineEdit* boxes[] = {
            test::control<QLineEdit>(form, "TxtRName"),    test::control<QLineEdit>(form, "TxtDName"),
            test::control<QLineEdit>(form, "TxtUString"),  test::control<QLineEdit>(form, "TxtPublisher"),
            test::control<QLineEdit>(form, "TxtDVersion"), test::control<QLineEdit>(form, "TxtHLink"),
            test::control<QLineEdit>(form, "TxtUIAbout"),  test::control<QLineEdit>(form, "TxtContact")};
        QStringList shown;
        for (QLineEdit* box : boxes) {
            shown << box->text();
            QVERIFY(box->isReadOnly());
            // Each locked box also shows the grey base colour 224, 224, 224.
            QCOMPARE(box->palette().color(QPalette::Base), QColor(224, 224, 224));
        }
        QCOMPARE(shown, fields);
        // Locked: typing changes nothing.
        test::click(test::control<QLineEdit>(form, "TxtDName"));
        QTest::keyClicks(test::control<QLineEdit>(form, "TxtDName"), "zz");
        // A read-only box keeps its text after typed keys.
        QCOMPARE(test::control<QLineEdit>(form, "TxtDName")->text(), fields[1]);
        test::click(test::control<orv::controls::XPButton>(form, "LblOK"));
        QVERIFY(!form.isVisible());
    });
    // Viewing details opens nothing, shows no message and never reloads the host's list.
    QVERIFY(shell_->calls().opens.isEmpty());
    QVERIFY(messages_->requests.isEmpty());
    QCOMPARE(host_->refreshes, 0);
}

void TestEntryDetails::linksOpenTheTrimmedText_data()
{
    // true clicks Image1, the help-link picture; false clicks Image2, the about-address picture.
    QTest::addColumn<bool>("help");
    QTest::addColumn<QString>("address");
    QTest::newRow("help link stored with spaces") << true << "https://example.org/help";
    QTest::newRow("about address") << false << "https://example.org/about";
}

void TestEntryDetails::linksOpenTheTrimmedText()
{
    QFETCH(bool, help);
    QFETCH(QString, address);
    inDetails("full", [&](FrmInformasi& form) {
        test::click(help ? test::control<QLabel>(form, "Image1") : test::control<QLabel>(form, "Image2"));
        QCOMPARE(shell_->calls().opens.size(), 1);
        const platform::ShellExecuteRequest& open = shell_->calls().opens.first();
        // The shell gets the trimmed text, so the help link stored with spaces on both sides
        // arrives without them.
        QCOMPARE(open.file, address);
        // Opened with the details window as owner, the home folder as working directory, no
        // operation or parameters, and a normal show command. The window stays open afterwards.
        QCOMPARE(open.owner, &form);
        QVERIFY(open.operation.isEmpty());
        QVERIFY(open.parameters.isEmpty());
        QCOMPARE(open.directory, QDir::homePath());
        QCOMPARE(open.showCmd, platform::SW_SHOWNORMAL);
        QVERIFY(form.isVisible());
    });
    QVERIFY(messages_->requests.isEmpty());
}

void TestEntryDetails::linksWithNothingToOpenSaySo_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("help");
    QTest::addColumn<QString>("message");
    // A missing value and a "?" (padded or not) lead to the same message for each picture.
    QTest::newRow("no help link") << "two" << true << "Information for Help Link Not found";
    QTest::newRow("no about address") << "two" << false << "Information for Url Info About not found";
    QTest::newRow("help link '?'") << "marks" << true << "Information for Help Link Not found";
    QTest::newRow("about address ' ? '") << "marks" << false << "Information for Url Info About not found";
}

void TestEntryDetails::linksWithNothingToOpenSaySo()
{
    QFETCH(QString, key);
    QFETCH(bool, help);
    QFETCH(QString, message);
    inDetails(key, [&](FrmInformasi& form) {
        test::click(help ? test::control<QLabel>(form, "Image1") : test::control<QLabel>(form, "Image2"));
        QVERIFY(form.isVisible());
    });
    // No shell call is made, and exactly one information message with an OK button appears.
    QVERIFY(shell_->calls().opens.isEmpty());
    QCOMPARE(messages_->requests.size(), 1);
    const platform::MessageRequest& shown = messages_->requests.first();
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.icon, platform::MsgIcon::Information);
    QCOMPARE(shown.buttons, platform::MsgButtons::Ok);
    QCOMPARE(shown.title, QStringLiteral("Detail Informasi"));
}

void TestEntryDetails::linkPicturesAreLinksForAssistiveTechnology()
{
    inDetails("full", [&](FrmInformasi& form) {
        // Both pictures show a pointing-hand cursor.
        QCOMPARE(test::control<QLabel>(form, "Image1")->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(test::control<QLabel>(form, "Image2")->cursor().shape(), Qt::PointingHandCursor);
        // Image2 is exposed as a Link with a name and a press action. Pressing it opens the same
        // address a click would.
        QAccessibleInterface* link = QAccessible::queryAccessibleInterface(test::control<QLabel>(form, "Image2"));
        QVERIFY(link);
        QCOMPARE(link->role(), QAccessible::Link);
        QCOMPARE(link->text(QAccessible::Name), QStringLiteral("Open URL Info About"));
        QVERIFY(link->actionInterface());
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(shell_->calls().opens.size(), 1);
        QCOMPARE(shell_->calls().opens.first().file, QStringLiteral("https://example.org/about"));
        // The read-only help-link box carries the accessible name "Help Link".
        QCOMPARE(
            QAccessible::queryAccessibleInterface(test::control<QLineEdit>(form, "TxtHLink"))->text(QAccessible::Name),
            QStringLiteral("Help Link"));
    });
}

void TestEntryDetails::requestAnsweredNoStartsNothing()
{
    // The queued No is the answer given to the Yes/No question that the OK button asks.
    messages_->answers.enqueue(platform::MsgAnswer::No);
    inRequest([&](FrmRequest& form) {
        QCOMPARE(form.windowTitle(), QStringLiteral("Orvintale Uninstaller - Request Uninstaller"));
        // OK asks the question first. After No, the window stays open and the checks below find
        // nothing started.
        test::click(test::control<orv::controls::XPButton>(form, "LblOK"));
        QVERIFY(form.isVisible());
        QCOMPARE(messages_->requests.size(), 1);
        const platform::MessageRequest& asked = messages_->requests.first();
        QCOMPARE(asked.text, QStringLiteral("No Rollback if MSN Messenger Uninstalled then you hafto install it on "
                                            "your own if you needed later!?"));
        QCOMPARE(asked.icon, platform::MsgIcon::Question);
        QCOMPARE(asked.buttons, platform::MsgButtons::YesNo);
        QCOMPARE(asked.title, QStringLiteral("Warning..."));
        // LblBatal closes the window without starting anything.
        test::click(test::control<orv::controls::XPButton>(form, "LblBatal"));
        QVERIFY(!form.isVisible());
    });
    QVERIFY(shell_->calls().opens.isEmpty());
    QVERIFY(shell_->calls().winExecs.isEmpty());
}

void TestEntryDetails::requestAnsweredYesOpensTheBatchFileEachTime()
{
    inRequest([&](FrmRequest& form) {
        // Each OK click asks the question again and opens the batch file again, and the window
        // stays open between clicks.
        for (int times = 1; times <= 2; ++times) {
            test::click(test::control<orv::controls::XPButton>(form, "LblOK"));
            QCOMPARE(messages_->requests.size(), times);
            QCOMPARE(shell_->calls().opens.size(), times);
            QVERIFY(form.isVisible());
        }
    });
    // The batch file lives in the program folder of the temporary home.
    const QString batch = home_->filePath("program/unMSN.bat");
    for (const platform::ShellExecuteRequest& open : std::as_const(shell_->calls().opens)) {
        QCOMPARE(open.file, batch);
        // Opened with no owner, an empty operation and an empty directory, unlike the links, which
        // pass the window and the home folder.
        QVERIFY(!open.owner);
        QVERIFY(open.operation.isEmpty());
        QVERIFY(open.directory.isEmpty());
    }
    QCOMPARE(host_->refreshes, 0);
    QVERIFY(!QFile::exists(batch));  // never written by the program
}

void TestEntryDetails::requestThroughTheRealShell()
{
    // With the recorder gone, calls reach the real shell. The desktop opener is swapped for one
    // that only records, and it is restored after the window closes.
    shell_.reset();
    QList<QUrl> opened;
    const platform::DocumentOpener previous = platform::setDocumentOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    // At first this file does not exist.
    const QString batch = platform::programFile("unMSN.bat");
    inRequest([&](FrmRequest& form) {
        // No batch file: nothing opens and nothing is shown but the question.
        test::click(test::control<orv::controls::XPButton>(form, "LblOK"));
        // Without the file, nothing is opened even though the question was asked.
        QVERIFY(opened.isEmpty());
        QCOMPARE(messages_->requests.size(), 1);
        // Once the file is written, a second OK opens it as a local-file URL and asks the question
        // again.
        QVERIFY(test::writeFile(batch, "@echo off\r\nrem removal steps\r\n"));
        test::click(test::control<orv::controls::XPButton>(form, "LblOK"));
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(batch)});
        QCOMPARE(messages_->requests.size(), 2);
    });
    platform::setDocumentOpener(previous);
    // Opening the file did not change what was written into it.
    QCOMPARE(test::readFile(batch), QByteArray("@echo off\r\nrem removal steps\r\n"));
}

QTEST_MAIN(TestEntryDetails)
#include "tst_entry_details.moc"
