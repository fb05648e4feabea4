// The tweaks window driven through its real check boxes and buttons: what
// load shows for each stored value, what "&OK" writes or removes, the key
// created at load, the restart prompt owed at unload (answered in the real
// message box, with the real restart of the embedded store and of a Wine
// prefix), and no timer running while the pointer rests.

#include "controls/Check.h"
#include "controls/CheckPictures.h"
#include "controls/XPButton.h"
#include "controls/XPFrame.h"
#include "policies/frmtweak.h"
#include "support/DialogScript.h"
#include "support/FakeMainHost.h"
#include "support/Files.h"
#include "support/Gui.h"
#include "support/MessageRecorder.h"
#include "support/ParkedPointer.h"
#include "support/RegistryFixtures.h"
#include "support/ScopedEnv.h"
#include "support/ShellRecorder.h"
#include "support/TempRegistry.h"
#include "support/TextFit.h"
#include "support/WindowFixture.h"
#include "ui/UiPlatform.h"
#include "wine/WineShell.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace orv;
using policies::frmtweak;

namespace {

const QString kPolicies = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Uninstall");

// The boxes and their values, written out here independently of the code.
const QStringList kBoxes{"Check1", "Check2", "Check3", "Check4", "Check5", "Check6", "Check7", "Check8"};
const QStringList kCaptions{
    "Disable add/remove programs",
    "Disable change and remove programs",
    "Disable add programs",
    "Disable windows components wizard",
    "Hide \"Add a program from CD-ROM or disk\" option ",
    "Hide \"Add programs from Microsoft\" option",
    "Hide \"Add programs from your network\" option",
    "Disable Support Information",
};
const QStringList kValueNames{"NoAddRemovePrograms", "NoRemovePage",      "NoAddPage",        "NoWindowsSetupPage",
                              "NoAddFromCDorFloppy", "NoAddFromInternet", "NoAddFromNetwork", "NoSupportInfo"};

// Looks up the box of a row through kBoxes. The row must be 0 to 7, since QStringList::at does not
// accept an index outside the list.
controls::Check* box(QDialog& window, int row)
{
    return test::child<controls::Check>(&window, kBoxes.at(row));
}

// Returns every value under kPolicies as raw name, type and data. eachBoxWritesItsOwnValue
// compares the names in the order test::valuesOf returns them.
QList<test::RawValue> policyValues()
{
    return test::valuesOf(HKEY_CURRENT_USER, kPolicies);
}

// Encodes a value as the four little-endian bytes a REG_DWORD holds. For example, 1 gives 01 00 00
// 00 and 0x0102 gives 02 01 00 00.
QByteArray dword(quint32 value)
{
    QByteArray data(4, '\0');
    // Byte i takes bits 8i to 8i+7, so the least significant byte comes first.
    for (int i = 0; i < 4; ++i)
        data[i] = char((value >> (8 * i)) & 0xFF);
    return data;
}

// findChildren searches recursively, so a running timer anywhere below the window counts. A timer
// that is not parented to the window is not seen.
bool noActiveTimer(const QWidget& window)
{
    for (const QTimer* timer : window.findChildren<QTimer*>())
        if (timer->isActive())
            return false;
    return true;
}

// Escape as a person presses it: to the focused control, which passes it on.
void pressEscape(QDialog& window)
{
    // The key goes to the focused widget only when that widget belongs to this window. Otherwise
    // it goes to the window itself, so it never lands in the host or in another window.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == &window ? focus : &window, Qt::Key_Escape);
}

}  // namespace

// messages_ and shell_ come from WindowFixture: one records message requests and the other records
// restart prompts and started programs. Each slot runs with a newly shown FakeMainHost as the
// parent of the tweaks window.
class TestTweaks : public QObject, public test::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layout();
    void loadShowsStoredValues_data();
    void loadShowsStoredValues();
    void okWritesOneOrRemovesTheValue_data();
    void okWritesOneOrRemovesTheValue();
    void eachBoxWritesItsOwnValue();
    void missingKeyIsCreatedAtLoadEvenAfterCancel();
    void restartPromptAtUnloadOnlyAfterOk_data();
    void restartPromptAtUnloadOnlyAfterOk();
    void restartPromptAnswered_data();
    void restartPromptAnswered();
    void cancelWritesNothing();
    void noTimerRunsWhileThePointerRests();

private:
    // Opens the window from the host as the main window's command does and
    // runs inside while it is open; whatever inside leaves open is closed.
    void open(const std::function<void(frmtweak&)>& inside);
    // Created in init and destroyed in cleanup, so no test inherits a host or its children.
    std::unique_ptr<test::FakeMainHost> host_;
};

void TestTweaks::init()
{
    QVERIFY(setUpFixture());
    host_ = std::make_unique<test::FakeMainHost>();
    // A failure here ends the test before any window is opened from the host.
    QVERIFY(test::showActive(host_.get()));
}

void TestTweaks::cleanup()
{
    // The host goes first, and the posted deferred deletes are flushed, so objects scheduled with
    // deleteLater are gone before tearDownFixture runs.
    host_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(tearDownFixture());
}

void TestTweaks::open(const std::function<void(frmtweak&)>& inside)
{
    test::DialogScript dialogs;
    // The handler must run before showTweak returns. It captures inside by reference, and
    // dialogs.opened is checked right after the call.
    dialogs.next(QStringLiteral("frmtweak"), [&](QDialog& dialog) {
        auto* window = qobject_cast<frmtweak*>(&dialog);
        QVERIFY(window);
        inside(*window);
    });
    policies::showTweak(*host_);
    QCOMPARE(dialogs.opened, QStringList{"frmtweak"});
    QVERIFY(!dialogs.activationFailed);
    // Deletes the closed window now rather than at some later event loop pass, so the next test
    // starts without it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestTweaks::layout()
{
    open([](frmtweak& window) {
        QCOMPARE(window.windowTitle(), QStringLiteral("Orvintale Uninstaller - Tweaks"));
        QCOMPARE(window.size(), QSize(482, 274));  // 7230 x 4110 twips
        QVERIFY(!(window.windowFlags() & Qt::WindowSystemMenuHint));  // no control box
        QVERIFY(window.parentWidget() != nullptr);                   // owned by the main window
        auto* heading = test::child<QLabel>(&window, "Label1");
        QVERIFY(heading);
        QCOMPARE(heading->text(), QStringLiteral("Tweaks Add or Remove Programs...."));
        QVERIFY(heading->font().bold());
        QCOMPARE(heading->font().family(), QStringLiteral("Tahoma"));
        auto* frame = test::child<controls::XPFrame>(&window, "XPFrame1");
        QVERIFY(frame);
        // Each of the eight boxes must lie inside XPFrame1 and show its whole caption. Each starts
        // at 0 because the fixture's registry holds no policy values.
        for (int row = 0; row < 8; ++row) {
            controls::Check* check = box(window, row);
            QVERIFY2(check, qPrintable(kBoxes.at(row)));
            QCOMPARE(check->caption(), kCaptions.at(row));
            QCOMPARE(check->parentWidget(), frame);
            QVERIFY(frame->rect().contains(check->geometry()));
            QVERIFY2(check->sizeHint().width() <= check->width(), qPrintable(check->caption()));  // caption fits
            QCOMPARE(check->storedValue(), 0);
        }
        auto* ok = test::child<controls::XPButton>(&window, "cmdapply");
        auto* cancel = test::child<controls::XPButton>(&window, "cmdcancel");
        QVERIFY(ok && cancel);
        QCOMPARE(ok->caption(), QStringLiteral("&OK"));
        QCOMPARE(cancel->caption(), QStringLiteral("&Cancel"));
        QVERIFY(window.rect().contains(ok->geometry()));
        QVERIFY(window.rect().contains(cancel->geometry()));
        // With the fonts this machine has, every label shows whole.
        QCOMPARE(test::textsThatDoNotFit(&window), QStringList());
        // A screenshot is saved only when ORV_TEST_SCREENSHOTS names a directory. An unset or
        // empty variable skips it.
        if (const QString shots = qEnvironmentVariable("ORV_TEST_SCREENSHOTS"); !shots.isEmpty())
            window.grab().save(shots + QStringLiteral("/frmtweak.png"));
    });
}

void TestTweaks::loadShowsStoredValues_data()
{
    QTest::addColumn<int>("row");
    // shown is what storedValue must report and also selects the idle picture: 1 checked, 2
    // greyed, 0 no value.
    QTest::addColumn<int>("type");  // 0 nothing stored, else the registry type
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("shown");
    QTest::newRow("stored 1 is checked") << 0 << int(REG_DWORD) << dword(1) << 1;
    QTest::newRow("stored 0 is unchecked") << 4 << int(REG_DWORD) << dword(0) << 0;
    QTest::newRow("missing is unchecked") << 7 << 0 << QByteArray() << 0;
    QTest::newRow("stored 2 is greyed") << 5 << int(REG_DWORD) << dword(2) << 2;
    // The REG_SZ data is "enabled" plus its terminating NUL, 8 bytes. Text that is no number must
    // load as 0, unchecked.
    QTest::newRow("a long text cannot be read as a number") << 2 << int(REG_SZ) << QByteArray("enabled\0", 8) << 0;
}

void TestTweaks::loadShowsStoredValues()
{
    QFETCH(int, row);
    QFETCH(int, type);
    QFETCH(QByteArray, data);
    QFETCH(int, shown);
    // A type of 0 stores nothing, so the value is missing at load.
    if (type != 0)
        QVERIFY(test::setRaw(HKEY_CURRENT_USER, kPolicies, kValueNames.at(row), DWORD(type), data));
    open([&](frmtweak& window) {
        // Only the row's box may differ; every other box reads 0, since nothing else is stored.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(box(window, i)->storedValue(), i == row ? shown : 0);
        const controls::CheckPicture expected = shown == 1   ? controls::CheckPicture::IdleChecked
                                                : shown == 2 ? controls::CheckPicture::IdleGreyed
                                                             : controls::CheckPicture::IdleNoValue;
        controls::Check* check = box(window, row);
        // The grab is cropped to the picture area, and both images are converted to RGB32, so only
        // the pixels are compared and not the image formats.
        const QImage picture =
            check->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(check->pictureRect());
        QCOMPARE(picture, controls::checkPictureImage(expected).convertToFormat(QImage::Format_RGB32));
    });
}

void TestTweaks::okWritesOneOrRemovesTheValue_data()
{
    QTest::addColumn<int>("row");
    // The stored values include 0, 2 and an out-of-range 7. After "&OK", only a box that ends
    // checked leaves a value behind.
    QTest::addColumn<int>("stored");  // -1 nothing stored
    QTest::addColumn<bool>("clickBox");
    QTest::addColumn<bool>("present");  // a DWORD 1 after "&OK"; else removed
    QTest::newRow("stored 1, unchecked: removed, not set to 0") << 0 << 1 << true << false;
    QTest::newRow("stored 0, untouched: removed") << 1 << 0 << false << false;
    QTest::newRow("missing, checked: 1 written") << 2 << -1 << true << true;
    QTest::newRow("stored 1, untouched: stays 1") << 3 << 1 << false << true;
    QTest::newRow("stored 2, clicked to unchecked: removed") << 6 << 2 << true << false;
    QTest::newRow("stored 7, untouched: removed") << 5 << 7 << false << false;
}

void TestTweaks::okWritesOneOrRemovesTheValue()
{
    QFETCH(int, row);
    QFETCH(int, stored);
    QFETCH(bool, clickBox);
    QFETCH(bool, present);
    // A stored value of -1 means the value is missing before the window loads.
    if (stored >= 0)
        QVERIFY(test::setDword(HKEY_CURRENT_USER, kPolicies, kValueNames.at(row), quint32(stored)));
    open([&](frmtweak& window) {
        if (clickBox)
            test::click(box(window, row));
        test::click(test::control<orv::controls::XPButton>(window, "cmdapply"));
        QVERIFY(window.isVisible());  // "&OK" leaves the window open
        // At most the row's own value can exist, because nothing else was stored.
        const QList<test::RawValue> values = policyValues();
        if (present) {
            QCOMPARE(values.size(), 1);
            QCOMPARE(values.first().name, kValueNames.at(row));
            QCOMPARE(values.first().type, DWORD(REG_DWORD));
            QCOMPARE(values.first().data, dword(1));
        } else {
            QVERIFY(values.isEmpty());
        }
        // Closing with "&Cancel" after "&OK" still unloads the window, and messages_ must stay
        // empty: the restart prompt goes to the shell recorder, not to the message handler.
        test::click(test::control<orv::controls::XPButton>(window, "cmdcancel"));
    });
    // Removing the last value leaves the key itself in place.
    QVERIFY(test::keyExists(HKEY_CURRENT_USER, kPolicies));
    QVERIFY(messages_->requests.isEmpty());
}

void TestTweaks::eachBoxWritesItsOwnValue()
{
    // Every second box checked, then all of them flipped: each box reaches
    // exactly its own value name.
    for (int row = 0; row < 8; row += 2)
        QVERIFY(test::setDword(HKEY_CURRENT_USER, kPolicies, kValueNames.at(row), 1));
    open([&](frmtweak& window) {
        for (int row = 0; row < 8; ++row)
            QCOMPARE(box(window, row)->storedValue(), row % 2 == 0 ? 1 : 0);
        for (int row = 0; row < 8; ++row)
            test::click(box(window, row));
        test::click(test::control<orv::controls::XPButton>(window, "cmdapply"));
    });
    QStringList names;
    for (const test::RawValue& value : policyValues()) {
        names.append(value.name);
        QCOMPARE(value.data, dword(1));
    }
    // Rows 1, 3, 5 and 7 end checked, so only their names remain, in this order, each as DWORD 1.
    // The extra parentheses keep the braces' commas out of the macro's arguments.
    QCOMPARE(names, (QStringList{kValueNames[1], kValueNames[3], kValueNames[5], kValueNames[7]}));
}

void TestTweaks::missingKeyIsCreatedAtLoadEvenAfterCancel()
{
    // The test relies on the fixture starting without the policies key.
    QVERIFY(!test::keyExists(HKEY_CURRENT_USER, kPolicies));
    open([](frmtweak& window) {
        QVERIFY(test::keyExists(HKEY_CURRENT_USER, kPolicies));
        test::click(test::control<orv::controls::XPButton>(window, "cmdcancel"));
        QVERIFY(!window.isVisible());
    });
    QVERIFY(test::keyExists(HKEY_CURRENT_USER, kPolicies));
    QVERIFY(policyValues().isEmpty());
    // "&OK" was never pressed, so unload owes no restart prompt.
    QVERIFY(shell_->calls().restartPrompts.isEmpty());
}

void TestTweaks::restartPromptAtUnloadOnlyAfterOk_data()
{
    // Two presses of "&OK" show that the prompt is owed once, not once per press. The Escape rows
    // show that closing by key also unloads with the prompt.
    QTest::addColumn<int>("oks");
    QTest::addColumn<bool>("escape");  // closed by Escape instead of "&Cancel"
    QTest::newRow("OK twice, then Cancel") << 2 << false;
    QTest::newRow("OK once, then Escape") << 1 << true;
    QTest::newRow("Cancel alone") << 0 << false;
    QTest::newRow("Escape alone") << 0 << true;
}

void TestTweaks::restartPromptAtUnloadOnlyAfterOk()
{
    QFETCH(int, oks);
    QFETCH(bool, escape);
    open([&](frmtweak& window) {
        // Checking Check4 gives "&OK" one value to write, which the count of stored values checks
        // after unload.
        test::click(test::control<orv::controls::Check>(window, "Check4"));
        for (int i = 0; i < oks; ++i) {
            test::click(test::control<orv::controls::XPButton>(window, "cmdapply"));
            QVERIFY(shell_->calls().restartPrompts.isEmpty());  // not at "&OK"
        }
        if (escape)
            pressEscape(window);
        else
            test::click(test::control<orv::controls::XPButton>(window, "cmdcancel"));
        QVERIFY(!window.isVisible());
    });
    // Exactly one prompt after any number of "&OK" presses above zero, and none otherwise.
    QCOMPARE(shell_->calls().restartPrompts.size(), oks > 0 ? 1 : 0);
    if (oks > 0) {
        QCOMPARE(shell_->calls().restartPrompts.first(), QString());  // no prompt text of its own
        // Compares the restart type the window passes against the value recorded by the shell.
        QCOMPARE(shell_->calls().restartTypes.first(), 6u);
    }
    QCOMPARE(policyValues().size(), oks > 0 ? 1 : 0);
    // The recording shell starts no program.
    QVERIFY(shell_->calls().winExecs.isEmpty());
}

void TestTweaks::restartPromptAnswered_data()
{
    QTest::addColumn<bool>("winePrefix");
    QTest::addColumn<bool>("yes");  // else Enter
    QTest::addColumn<QByteArray>("restartCommand");
    // Each started script logs its own base name followed by its arguments. run is that line, or
    // empty when nothing may start.
    QTest::addColumn<QByteArray>("run");  // what was started, as "program arguments"
    // No is the default: Enter restarts nothing. On the embedded store no
    // restart command is set: Yes only closes the prompt.
    QTest::newRow("embedded store, Enter") << false << false << QByteArray() << QByteArray();
    QTest::newRow("embedded store, Yes") << false << true << QByteArray() << QByteArray();
    QTest::newRow("embedded store, Yes, a command set") << false << true << QByteArray("restart now")
                                                        << QByteArray("restart now");
    QTest::newRow("Wine prefix, Enter") << true << false << QByteArray() << QByteArray();
    // Only on a Wine prefix does Yes start a program without a command set, and it runs through
    // the wine named by ORVINTALE_WINE.
    QTest::newRow("Wine prefix, Yes") << true << true << QByteArray() << QByteArray("wine wineboot -r");
}

void TestTweaks::restartPromptAnswered()
{
    QFETCH(bool, winePrefix);
    QFETCH(bool, yes);
    QFETCH(QByteArray, restartCommand);
    QFETCH(QByteArray, run);
    // Every program the restart could start is a script that notes its
    // name and arguments: "systemctl" on the path, "wine", "restart".
    QTemporaryDir bin;
    // Every script appends to this one log, so a single read shows all that was started, in order.
    const QString log = bin.filePath(QStringLiteral("started.log"));
    for (const char* name : {"systemctl", "wine", "restart"}) {
        QFile script(bin.filePath(QString::fromLatin1(name)));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$(basename \"$0\") $*\" >> '" + QFile::encodeName(log) + "'\n");
        script.close();
        // Without the owner's execute permission the scripts could not be started.
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // bin comes first on PATH, so systemctl resolves to the logging script; the next line verifies
    // this.
    test::ScopedEnv path("PATH", QFile::encodeName(bin.path()) + ':' + qgetenv("PATH"));
    QCOMPARE(QStandardPaths::findExecutable(QStringLiteral("systemctl")), bin.filePath(QStringLiteral("systemctl")));
    test::ScopedEnv wine("ORVINTALE_WINE", QFile::encodeName(bin.filePath(QStringLiteral("wine"))));
    // This is empty in every row but one, where it names the restart script.
    test::ScopedEnv command("ORVINTALE_RESTART_COMMAND", restartCommand);
    QTemporaryDir prefix;
    // The prefix directory gets a drive_c subdirectory before WineShell is given it.
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("drive_c")));
    // Dropping the recorder lets the program's own restart services run. On a Wine prefix, a
    // WineShell on the temporary prefix replaces them.
    shell_.reset();  // the program's own restart
    if (winePrefix)
        platform::setShellServices(std::make_shared<wine::WineShell>(prefix.path()));
    messages_.reset();
    platform::setMessageHandler(ui::showMessageBox);  // the real message box

    QString title;
    bool noIsTheDefault = false;
    open([&](frmtweak& window) {
        test::click(test::control<orv::controls::Check>(window, "Check4"));
        test::click(test::control<orv::controls::XPButton>(window, "cmdapply"));
        // The prompt is modal and appears while the "&Cancel" click below is in progress. The
        // answer is therefore scheduled beforehand: 50 ms later the timer finds the active modal
        // box, notes its title and default button, and then presses Yes or Enter.
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            noIsTheDefault = box->defaultButton() == box->button(QMessageBox::No);
            if (yes)
                box->button(QMessageBox::Yes)->click();
            else
                QTest::keyClick(box, Qt::Key_Return);
        });
        test::click(test::control<orv::controls::XPButton>(window, "cmdcancel"));
        QVERIFY(!window.isVisible());
    });
    // Both are reset before the checks below, so a failing QCOMPARE, which returns early, does not
    // leave the real box or the WineShell installed.
    platform::setMessageHandler(nullptr);
    platform::setShellServices(nullptr);

    QCOMPARE(title, QStringLiteral("System Settings Change"));
    // When nothing may start, a fixed wait precedes the check for an empty log. When something
    // should start, the check polls until a whole line has been written.
    if (run.isEmpty())
        QTest::qWait(300);  // time enough for a started program to note itself
    else
        QTRY_VERIFY(test::readFile(log).endsWith('\n'));
    // Exactly one line, so no other program, systemctl included, was started.
    QCOMPARE(test::readFile(log), run.isEmpty() ? QByteArray() : run + '\n');
    QVERIFY(noIsTheDefault);
}

void TestTweaks::cancelWritesNothing()
{
    QVERIFY(test::setDword(HKEY_CURRENT_USER, kPolicies, kValueNames.at(0), 1));
    QVERIFY(test::setDword(HKEY_CURRENT_USER, kPolicies, kValueNames.at(1), 0));
    // An unrelated string value and a stored 0, which "&OK" would remove, must both survive
    // "&Cancel" untouched.
    QVERIFY(test::setString(HKEY_CURRENT_USER, kPolicies, QStringLiteral("Other"), QStringLiteral("kept")));
    const QList<test::RawValue> before = policyValues();
    open([](frmtweak& window) {
        test::click(test::control<orv::controls::Check>(window, "Check1"));
        test::click(test::control<orv::controls::Check>(window, "Check2"));
        test::click(test::control<orv::controls::Check>(window, "Check8"));
        test::click(test::control<orv::controls::XPButton>(window, "cmdcancel"));
    });
    const QList<test::RawValue> after = policyValues();
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        QCOMPARE(after[i].name, before[i].name);
        QCOMPARE(after[i].type, before[i].type);
        QCOMPARE(after[i].data, before[i].data);
    }
    // "&Cancel" without "&OK" owes no prompt and asks for no message.
    QVERIFY(shell_->calls().restartPrompts.isEmpty());
    QVERIFY(messages_->requests.isEmpty());
}

void TestTweaks::noTimerRunsWhileThePointerRests()
{
    open([](frmtweak& window) {
        // Moves the pointer away from the controls while the window opens, so no box starts in
        // mouseover.
        QVERIFY(test::openWithPointerParked(window));
        QWindow* handle = window.windowHandle();
        const QPoint over =
            test::control<orv::controls::Check>(window, "Check3")
                ->mapTo(&window, test::control<orv::controls::Check>(window, "Check3")->pictureRect().center());
        // Moving from one pixel off onto the centre gives the box a real entry into its picture
        // area.
        QTest::mouseMove(handle, over - QPoint(1, 1));
        QTest::mouseMove(handle, over);
        QTRY_COMPARE(test::control<orv::controls::Check>(window, "Check3")->picture(),
                     std::optional(controls::CheckPicture::MouseoverNoValue));
        // Once the mouseover picture shows, every timer must stop. The events are then processed
        // again to show that none restarts.
        QTRY_VERIFY(noActiveTimer(window));
        QCoreApplication::processEvents();
        QVERIFY(noActiveTimer(window));
        QCOMPARE(test::control<orv::controls::Check>(window, "Check3")->picture(),
                 std::optional(controls::CheckPicture::MouseoverNoValue));
        // Leaving brings the idle picture back, without a timer either.
        const QPoint away = test::control<orv::controls::XPButton>(window, "cmdapply")->mapTo(&window, QPoint(4, 4));
        QTest::mouseMove(handle, away);
        QTRY_COMPARE(test::control<orv::controls::Check>(window, "Check3")->picture(),
                     std::optional(controls::CheckPicture::IdleNoValue));
        QTRY_VERIFY(noActiveTimer(window));
    });
}

QTEST_MAIN(TestTweaks)
#include "tst_frmtweak.moc"
