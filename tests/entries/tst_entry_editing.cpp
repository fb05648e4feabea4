// Removing, editing and creating registrations through the real windows over
// a fake main window: what each button writes or deletes, the list
// reloaded after a change and never after "&Cancel", the remove window's
// hand-over to the uninstall flow, the edit window's "?" timer, and the
// new-entry checks.

#include "controls/XPButton.h"
#include "entries/EntryCommands.h"
#include "entries/FrmEditEntry.h"
#include "entries/FrmEntryBaru.h"
#include "entries/FrmHapusEntry.h"
#include "entries/FrmUninstall.h"
#include "EntryFixture.h"
#include "support/DialogScript.h"
#include "support/Gui.h"
#include "support/ListRows.h"
#include "support/MessageRecorder.h"
#include "support/ShellRecorder.h"
#include "support/TempRegistry.h"
#include "support/WindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace orv;
using namespace orv::entries;

namespace {

// Casts the scripted dialog to the expected form. On a mismatch it warns with the dialog's object
// name and returns null, which the following QVERIFY(form) turns into a failure.
template <typename Form>
Form* as(QDialog& dialog)
{
    auto* form = qobject_cast<Form*>(&dialog);
    if (!form)
        qWarning("unexpected window %s", qPrintable(dialog.objectName()));
    return form;
}

}  // namespace

// Drives the remove, edit and new-entry windows over EntryHost, with the registry, shell and
// messages provided by WindowFixture.
class TestEntryEditing : public QObject, public test::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void removeDeletesTheKeyAndReloads();
    void removeOfAKeyWithSubkeysLeavesItListed();
    void removeCancelChangesNothing();
    void removeWindowHandsOverToTheUninstallFlow_data();
    void removeWindowHandsOverToTheUninstallFlow();

    void editWritesBothValuesUnderTheSameKey();
    void editTurnsAnEmptyCommandIntoQuestionMark_data();
    void editTurnsAnEmptyCommandIntoQuestionMark();
    void editOkBeforeTheTickStoresAnEmptyCommand();
    void editEmptyDisplayNameDropsTheEntryFromTheList();
    void editCancelWritesNothing();

    void newEntryWithItsDefaults();
    void newEntryOverAnExistingKeyKeepsItsOtherValues();
    void newEntryKeyWithBackslashNests();
    void newEntryMessagesComeInOrder();
    void newEntryCancelWritesNothing();

private:
    std::unique_ptr<test::EntryHost> host_;
};

void TestEntryEditing::init()
{
    QVERIFY(setUpFixture());
    // "app" holds four values; the edit checks later expect that count to be unchanged.
    QVERIFY(test::addEntry("app", {{"DisplayName", "Sample App"},
                                   {"UninstallString", "/opt/sample/uninstall --all"},
                                   {"Publisher", "Sample Maker"},
                                   {"DisplayVersion", "1.2"}}));
    // "other" has only a display name, which gives the "?" test an entry with no command to clear.
    QVERIFY(test::addEntry("other", {{"DisplayName", "Other Tool"}}));
    host_ = std::make_unique<test::EntryHost>();
    QVERIFY(test::showActive(host_.get()));
    // Every test starts with "app" selected, since each command acts on the selected row.
    QVERIFY(host_->select("app"));
}

void TestEntryEditing::cleanup()
{
    host_.reset();
    QVERIFY(tearDownFixture());
}

void TestEntryEditing::removeDeletesTheKeyAndReloads()
{
    // The display name is changed after the host listed the row. The remove window shows "Read
    // Afresh", so it reads the registry when it opens.
    QVERIFY(test::setString(HKEY_LOCAL_MACHINE, test::entryKey("app"), "DisplayName", "Read Afresh"));
    test::DialogScript dialogs;
    dialogs.next("FrmHapusEntry", [&](QDialog& dialog) {
        auto* form = as<FrmHapusEntry>(dialog);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Orvintale Uninstaller - Remove Entry"));
        QCOMPARE(test::control<QLabel>(*form, "LblDname")->text(), QStringLiteral("Read Afresh"));
        QVERIFY(test::control<QLabel>(*form, "LblDname")->font().bold());
        QCOMPARE(test::control<QLineEdit>(*form, "TxtRegname")->text(), QStringLiteral("app"));
        // LblHapus deletes the key and closes the window.
        test::click(test::control<orv::controls::XPButton>(*form, "LblHapus"));
        QVERIFY(!form->isVisible());
    });
    MnuHapusEntry_Click(*host_);
    QCOMPARE(dialogs.opened, QStringList{"FrmHapusEntry"});
    QVERIFY(dialogs.leftOpen.isEmpty());
    // The host is told of the removal once, and EntryHost found the key still present at that
    // moment. The notice therefore comes before the delete, while the key can still be read.
    QCOMPARE(host_->removedKeys, QStringList{"app"});
    QCOMPARE(host_->keyPresentWhenRemoved, QList<bool>{true});
    QVERIFY(!test::keyExists(HKEY_LOCAL_MACHINE, test::entryKey("app")));
    // One reload after the delete, which leaves only the other row.
    QCOMPARE(host_->refreshes, 1);
    QCOMPARE(test::rowTexts(*host_->list), QStringList{"Other Tool"});
    // Removing never runs the uninstall command.
    QVERIFY(shell_->calls().winExecs.isEmpty());
}

void TestEntryEditing::removeOfAKeyWithSubkeysLeavesItListed()
{
    // A subkey under "app". After LblHapus the key still exists, the list is reloaded once all the
    // same, and both rows remain.
    QVERIFY(test::createKey(HKEY_LOCAL_MACHINE, test::entryKey("app") + "\\Parts"));
    test::DialogScript dialogs;
    dialogs.next("FrmHapusEntry",
                 [&](QDialog& dialog) { test::click(test::control<orv::controls::XPButton>(dialog, "LblHapus")); });
    MnuHapusEntry_Click(*host_);
    QVERIFY(test::keyExists(HKEY_LOCAL_MACHINE, test::entryKey("app")));
    QCOMPARE(host_->refreshes, 1);
    QCOMPARE(test::rowTexts(*host_->list), (QStringList{"Other Tool", "Sample App"}));
    QVERIFY(messages_->requests.isEmpty());  // not reported
}

void TestEntryEditing::removeCancelChangesNothing()
{
    test::DialogScript dialogs;
    dialogs.next("FrmHapusEntry", [&](QDialog& dialog) {
        // LblBatal closes the window. No key is removed and the list is not reloaded.
        test::click(test::control<orv::controls::XPButton>(dialog, "LblBatal"));
        QVERIFY(!dialog.isVisible());
    });
    MnuHapusEntry_Click(*host_);
    QVERIFY(test::keyExists(HKEY_LOCAL_MACHINE, test::entryKey("app")));
    QVERIFY(host_->removedKeys.isEmpty());
    QCOMPARE(host_->refreshes, 0);
}

void TestEntryEditing::removeWindowHandsOverToTheUninstallFlow_data()
{
    // The value sets host_->uninstallDialog: 1 routes the hand-over through the uninstall window,
    // and 0 launches the command directly.
    QTest::addColumn<int>("chkUninstall");
    QTest::newRow("with the uninstall window") << 1;
    QTest::newRow("direct launch") << 0;
}

void TestEntryEditing::removeWindowHandsOverToTheUninstallFlow()
{
    QFETCH(int, chkUninstall);
    host_->uninstallDialog = chkUninstall == 1;
    // A QPointer becomes null when the remove window is destroyed, which tells the later checks
    // whether it was gone before the uninstall flow ran.
    QPointer<QDialog> removeWindow;
    test::DialogScript dialogs;
    dialogs.next("FrmHapusEntry", [&](QDialog& dialog) {
        removeWindow = &dialog;
        test::click(test::control<orv::controls::XPButton>(dialog, "LblUninstall"));
        // Closed at once; the uninstall flow follows once it is gone.
        QVERIFY(!dialog.isVisible());
        // At the moment of the click nothing has been launched and the uninstall window has not
        // been opened.
        QVERIFY(shell_->calls().winExecs.isEmpty());
        QVERIFY(!dialogs.opened.contains("frmUninstall"));
    });
    // Without the uninstall window the uninstaller starts at once.
    if (chkUninstall) {
        dialogs.next("frmUninstall", [&](QDialog& dialog) {
            // The remove window is already destroyed when the uninstall window appears.
            QVERIFY(removeWindow.isNull());
            auto* form = as<FrmUninstall>(dialog);
            QCOMPARE(test::control<QLineEdit>(*form, "TxtRegname")->text(), QStringLiteral("app"));
            // Uninstall launches the command, and LblBatal then closes the window without removing
            // the key.
            test::click(test::control<orv::controls::XPButton>(*form, "LblUninstall"));
            test::click(test::control<orv::controls::XPButton>(*form, "LblBatal"));
        });
    } else {
        // Fails the case if the uninstall window opens in the direct-launch row.
        dialogs.never("frmUninstall");
    }
    MnuHapusEntry_Click(*host_);
    QVERIFY(removeWindow.isNull());
    const QStringList opened =
        chkUninstall ? QStringList{"FrmHapusEntry", "frmUninstall"} : QStringList{"FrmHapusEntry"};
    QCOMPARE(dialogs.opened, opened);
    // In both rows the stored command is launched exactly once.
    QCOMPARE(shell_->calls().winExecs, QStringList{"/opt/sample/uninstall --all"});
    // The remove window deleted nothing.
    QVERIFY(test::keyExists(HKEY_LOCAL_MACHINE, test::entryKey("app")));
    QVERIFY(host_->removedKeys.isEmpty());
}

void TestEntryEditing::editWritesBothValuesUnderTheSameKey()
{
    test::DialogScript dialogs;
    dialogs.next("FrmEditEntry", [&](QDialog& dialog) {
        auto* form = as<FrmEditEntry>(dialog);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Orvintale Uninstaller - Edit Registry Entry"));
        QCOMPARE(test::control<QLabel>(*form, "LblRegName")->text(), QStringLiteral("app"));
        QVERIFY(test::control<QLabel>(*form, "LblRegName")->font().bold());
        QCOMPARE(test::control<QLineEdit>(*form, "TxtDname")->text(), QStringLiteral("Sample App"));
        QCOMPARE(test::control<QLineEdit>(*form, "TxtUString")->text(), QStringLiteral("/opt/sample/uninstall --all"));
        // typeInto replaces the whole text, and the spaces around "Renamed" are kept.
        test::typeInto(test::control<QLineEdit>(*form, "TxtDname"), "  Renamed  ");
        test::typeInto(test::control<QLineEdit>(*form, "TxtUString"), "\"/opt/new place/un\" -q");
        test::click(test::control<orv::controls::XPButton>(*form, "LblOK"));
        QVERIFY(!form->isVisible());
    });
    MnuEditEntry_Click(*host_);
    const QString key = test::entryKey("app");
    // Written as typed, not trimmed; the other values and the key name stay.
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, key, "DisplayName"), QString("  Renamed  "));
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, key, "UninstallString"), QString("\"/opt/new place/un\" -q"));
    // The display name is written as a plain string value.
    QCOMPARE(test::readRaw(HKEY_LOCAL_MACHINE, key, "DisplayName")->type, DWORD(REG_SZ));
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, key, "Publisher"), QString("Sample Maker"));
    // Still four values, so editing added and dropped none.
    QCOMPARE(test::valuesOf(HKEY_LOCAL_MACHINE, key).size(), 4);
    QCOMPARE(test::subKeyNames(HKEY_LOCAL_MACHINE, test::kUninstall), (QStringList{"app", "other"}));
    QCOMPARE(host_->refreshes, 1);
    // After the reload the row is selected again, and its text shows the untrimmed name.
    QVERIFY(host_->select("app"));
    QCOMPARE(host_->list->SelectedItem().Text(), QStringLiteral("  Renamed  "));
}

void TestEntryEditing::editTurnsAnEmptyCommandIntoQuestionMark_data()
{
    QTest::addColumn<bool>("storedCommand");  // whether the entry has a command to clear
    QTest::newRow("command cleared by the user") << true;
    QTest::newRow("entry without a command") << false;
}

void TestEntryEditing::editTurnsAnEmptyCommandIntoQuestionMark()
{
    QFETCH(bool, storedCommand);
    // This row has no UninstallString, so the box opens empty without typing.
    if (!storedCommand)
        QVERIFY(host_->select("other"));
    const QString name = storedCommand ? "app" : "other";
    test::DialogScript dialogs;
    dialogs.next("FrmEditEntry", [&](QDialog& dialog) {
        auto* form = as<FrmEditEntry>(dialog);
        // Timer1 is already running with a 500 ms interval when the window opens.
        QVERIFY(test::control<QTimer>(*form, "Timer1")->isActive());
        QCOMPARE(test::control<QTimer>(*form, "Timer1")->interval(), 500);
        if (storedCommand)
            test::typeInto(test::control<QLineEdit>(*form, "TxtUString"), "");
        // QTRY_COMPARE waits for a tick to fill the empty box with "?".
        QTRY_COMPARE(test::control<QLineEdit>(*form, "TxtUString")->text(), QStringLiteral("?"));
        // A typed command is left alone by the following ticks.
        test::typeInto(test::control<QLineEdit>(*form, "TxtUString"), "x");
        // The spy starts after "x" is typed. Two ticks that leave "x" show that the timer fills
        // only an empty box.
        QSignalSpy ticks(test::control<QTimer>(*form, "Timer1"), &QTimer::timeout);
        QTRY_VERIFY(ticks.count() >= 2);
        QCOMPARE(test::control<QLineEdit>(*form, "TxtUString")->text(), QStringLiteral("x"));
        test::typeInto(test::control<QLineEdit>(*form, "TxtUString"), "");
        QTRY_COMPARE(test::control<QLineEdit>(*form, "TxtUString")->text(), QStringLiteral("?"));
        test::click(test::control<orv::controls::XPButton>(*form, "LblOK"));
    });
    MnuEditEntry_Click(*host_);
    // On OK, "?" is what gets stored.
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, test::entryKey(name), "UninstallString"), QString("?"));
}

void TestEntryEditing::editOkBeforeTheTickStoresAnEmptyCommand()
{
    test::DialogScript dialogs;
    dialogs.next("FrmEditEntry", [&](QDialog& dialog) {
        auto* form = as<FrmEditEntry>(dialog);
        // Restarting gives a full 500 ms before the next tick, so OK right after clearing sees the
        // box still empty.
        test::control<QTimer>(*form, "Timer1")->start();  // a whole interval before the next tick
        test::typeInto(test::control<QLineEdit>(*form, "TxtUString"), "");
        test::click(test::control<orv::controls::XPButton>(*form, "LblOK"));
    });
    MnuEditEntry_Click(*host_);
    const auto stored = test::readRaw(HKEY_LOCAL_MACHINE, test::entryKey("app"), "UninstallString");
    QVERIFY(stored);
    // The stored data is a single zero byte rather than "?".
    QCOMPARE(stored->data, QByteArray(1, '\0'));
}

void TestEntryEditing::editEmptyDisplayNameDropsTheEntryFromTheList()
{
    test::DialogScript dialogs;
    dialogs.next("FrmEditEntry", [&](QDialog& dialog) {
        auto* form = as<FrmEditEntry>(dialog);
        // With the display name emptied, the key stays but the reloaded list no longer shows the
        // row.
        test::typeInto(test::control<QLineEdit>(*form, "TxtDname"), "");
        test::click(test::control<orv::controls::XPButton>(*form, "LblOK"));
    });
    MnuEditEntry_Click(*host_);
    const auto stored = test::readRaw(HKEY_LOCAL_MACHINE, test::entryKey("app"), "DisplayName");
    QVERIFY(stored);
    QCOMPARE(stored->type, DWORD(REG_SZ));
    QCOMPARE(stored->data, QByteArray(1, '\0'));  // an empty text, stored with its NUL
    QVERIFY(test::keyExists(HKEY_LOCAL_MACHINE, test::entryKey("app")));
    QCOMPARE(test::rowTexts(*host_->list), QStringList{"Other Tool"});
}

void TestEntryEditing::editCancelWritesNothing()
{
    // A snapshot of every value, compared position by position after the cancel.
    const auto before = test::valuesOf(HKEY_LOCAL_MACHINE, test::entryKey("app"));
    test::DialogScript dialogs;
    dialogs.next("FrmEditEntry", [&](QDialog& dialog) {
        auto* form = as<FrmEditEntry>(dialog);
        test::typeInto(test::control<QLineEdit>(*form, "TxtDname"), "Changed");
        test::typeInto(test::control<QLineEdit>(*form, "TxtUString"), "");
        // Waits for the timer's "?" so the cancel also covers a box the timer has already filled.
        QTRY_COMPARE(test::control<QLineEdit>(*form, "TxtUString")->text(), QStringLiteral("?"));
        test::click(test::control<orv::controls::XPButton>(*form, "LblBatal"));
        QVERIFY(!form->isVisible());
    });
    MnuEditEntry_Click(*host_);
    const auto after = test::valuesOf(HKEY_LOCAL_MACHINE, test::entryKey("app"));
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i)
        QCOMPARE(after[i].data, before[i].data);
    // No reload after a cancel.
    QCOMPARE(host_->refreshes, 0);
}

void TestEntryEditing::newEntryWithItsDefaults()
{
    test::DialogScript dialogs;
    dialogs.next("FrmEntryBaru", [&](QDialog& dialog) {
        auto* form = as<FrmEntryBaru>(dialog);
        QVERIFY(form);
        // The three boxes open with these default texts.
        QCOMPARE(form->windowTitle(), QStringLiteral("Orvintale Uninstaller - New Entry "));
        QCOMPARE(test::control<QLineEdit>(*form, "TxtRegName")->text(), QStringLiteral("Key Registry Name"));
        QCOMPARE(test::control<QLineEdit>(*form, "TxtDiplayName")->text(), QStringLiteral("Program Name"));
        QCOMPARE(test::control<QLineEdit>(*form, "TxtUninstallString")->text(), QStringLiteral("Command Uninstall"));
        // OK with the defaults writes them under a key named "Key Registry Name".
        test::click(test::control<orv::controls::XPButton>(*form, "LblOK"));
        QVERIFY(!form->isVisible());
    });
    showNewEntry(*host_);
    const QString key = test::entryKey("Key Registry Name");
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, key, "DisplayName"), QString("Program Name"));
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, key, "UninstallString"), QString("Command Uninstall"));
    QCOMPARE(host_->refreshes, 1);
    // The new row falls between the others in display-name order.
    QCOMPARE(test::rowTexts(*host_->list), (QStringList{"Other Tool", "Program Name", "Sample App"}));
    QVERIFY(messages_->requests.isEmpty());
    QVERIFY(host_->replacedKeys.isEmpty());  // a new key: nothing to back up
}

void TestEntryEditing::newEntryOverAnExistingKeyKeepsItsOtherValues()
{
    test::DialogScript dialogs;
    dialogs.next("FrmEntryBaru", [&](QDialog& dialog) {
        auto* form = as<FrmEntryBaru>(dialog);
        test::typeInto(test::control<QLineEdit>(*form, "TxtRegName"), "APP");  // the same key: names ignore case
        test::typeInto(test::control<QLineEdit>(*form, "TxtDiplayName"), "Replaced");
        test::typeInto(test::control<QLineEdit>(*form, "TxtUninstallString"), "/bin/replaced");
        test::click(test::control<orv::controls::XPButton>(*form, "LblOK"));
    });
    showNewEntry(*host_);
    const QString key = test::entryKey("app");
    // No second key appears. The existing "app" keeps its name, and Publisher and DisplayVersion
    // survive, because only the two typed values are written.
    QCOMPARE(test::subKeyNames(HKEY_LOCAL_MACHINE, test::kUninstall), (QStringList{"app", "other"}));
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, key, "DisplayName"), QString("Replaced"));
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, key, "UninstallString"), QString("/bin/replaced"));
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, key, "Publisher"), QString("Sample Maker"));
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, key, "DisplayVersion"), QString("1.2"));
    // The existing registration was handed to the automatic backup first.
    QCOMPARE(host_->replacedKeys, QStringList{"APP"});
    QVERIFY(host_->removedKeys.isEmpty());
}

void TestEntryEditing::newEntryKeyWithBackslashNests()
{
    test::DialogScript dialogs;
    dialogs.next("FrmEntryBaru", [&](QDialog& dialog) {
        auto* form = as<FrmEntryBaru>(dialog);
        // The backslash makes a nested key, "Inner" under a new "Outer" that holds no values.
        test::typeInto(test::control<QLineEdit>(*form, "TxtRegName"), "Outer\\Inner");
        test::typeInto(test::control<QLineEdit>(*form, "TxtDiplayName"), "Nested");
        test::click(test::control<orv::controls::XPButton>(*form, "LblOK"));
    });
    showNewEntry(*host_);
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, test::entryKey("Outer\\Inner"), "DisplayName"), QString("Nested"));
    // Only two boxes were typed into, so the command keeps its default text.
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, test::entryKey("Outer\\Inner"), "UninstallString"),
             QString("Command Uninstall"));
    QVERIFY(test::valuesOf(HKEY_LOCAL_MACHINE, test::entryKey("Outer")).isEmpty());
    // The first level has no display name, so it is not listed.
    QCOMPARE(test::rowTexts(*host_->list), (QStringList{"Other Tool", "Sample App"}));
}

void TestEntryEditing::newEntryMessagesComeInOrder()
{
    const QStringList keysBefore = test::subKeyNames(HKEY_LOCAL_MACHINE, test::kUninstall);
    test::DialogScript dialogs;
    dialogs.next("FrmEntryBaru", [&](QDialog& dialog) {
        auto* form = as<FrmEntryBaru>(dialog);
        QLineEdit* boxes[] = {test::control<QLineEdit>(*form, "TxtRegName"),
                              test::control<QLineEdit>(*form, "TxtDiplayName"),
                              test::control<QLineEdit>(*form, "TxtUninstallString")};
        // All three boxes are emptied before the first OK.
        for (QLineEdit* box : boxes)
            test::typeInto(box, "");
        const QStringList messages = {"Please Don't blank to Key registry Name !",
                                      "Please Don't blank to Program Name !",
                                      "Please Don't blank to Uninstall Command "};
        // One box is filled after each refusal. With all boxes empty, the first OK names the key
        // box; once "New Key" is in, the second names the display name; the third names the
        // command.
        const QStringList fills = {"New Key", "   ", "/bin/new"};
        for (int i = 0; i < 3; ++i) {
            test::click(test::control<orv::controls::XPButton>(*form, "LblOK"));
            QCOMPARE(messages_->requests.size(), i + 1);
            const platform::MessageRequest& shown = messages_->requests.last();
            QCOMPARE(shown.text, messages[i]);
            QCOMPARE(shown.icon, platform::MsgIcon::Critical);
            QCOMPARE(shown.buttons, platform::MsgButtons::Ok);
            QCOMPARE(shown.title, QStringLiteral("Error !!"));
            // The window stays open with its texts, and nothing is written.
            QVERIFY(form->isVisible());
            for (int j = 0; j < 3; ++j)
                QCOMPARE(boxes[j]->text(), j < i ? fills[j] : QString());
            // A refused OK writes no key and triggers no reload.
            QCOMPARE(test::subKeyNames(HKEY_LOCAL_MACHINE, test::kUninstall), keysBefore);
            QCOMPARE(host_->refreshes, 0);
            test::typeInto(boxes[i], fills[i]);
        }
        test::click(test::control<orv::controls::XPButton>(*form, "LblOK"));  // a display name of spaces is text
        QVERIFY(!form->isVisible());
    });
    showNewEntry(*host_);
    // No fourth message, because the final OK was accepted.
    QCOMPARE(messages_->requests.size(), 3);
    // The display name of three spaces is stored untrimmed.
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, test::entryKey("New Key"), "DisplayName"), QString("   "));
    QCOMPARE(host_->refreshes, 1);
}

void TestEntryEditing::newEntryCancelWritesNothing()
{
    test::DialogScript dialogs;
    dialogs.next("FrmEntryBaru", [&](QDialog& dialog) {
        auto* form = as<FrmEntryBaru>(dialog);
        test::typeInto(test::control<QLineEdit>(*form, "TxtRegName"), "Never");
        test::click(test::control<orv::controls::XPButton>(*form, "LblBatal"));
        QVERIFY(!form->isVisible());
    });
    showNewEntry(*host_);
    // Only the two original keys remain, so "Never" was not written.
    QCOMPARE(test::subKeyNames(HKEY_LOCAL_MACHINE, test::kUninstall), (QStringList{"app", "other"}));
    QCOMPARE(host_->refreshes, 0);
}

QTEST_MAIN(TestEntryEditing)
#include "tst_entry_editing.moc"
