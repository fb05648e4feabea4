// The login gate through its real password box and buttons: the stored
// password (hashed or in the old enciphered form) opens the main window at
// the first, second or third attempt; three wrong ones give three messages,
// the lock-out message and the end of the program; Enter counts like
// "&OK"; "&Cancel" and Escape end the program without a message; the gate
// writes nothing.

#include "controls/XPButton.h"
#include "controls/XPFrame.h"
#include "protection/clsEncryption.h"
#include "protection/frmLogin.h"
#include "protection/PasswordHash.h"
#include "protection/ProtectionStore.h"
#include "support/Gui.h"
#include "support/MessageRecorder.h"
#include "support/RegistryFixtures.h"
#include "support/TempRegistry.h"
#include "support/TextFit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyleOption>
#include <QTest>

using namespace orv;
using protection::frmLogin;

namespace {

const QString kDesktop = QStringLiteral("Control Panel\\Desktop");
const QString kPassword = QStringLiteral("Secret 1!");
const QString kWrong = QStringLiteral("Invalid administrator password... please try again...");
const QString kLockedOut = QStringLiteral("You already try login 3 times!please contact your administrator.");

}  // namespace

class TestFrmLogin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layout();
    void attempts_data();
    void attempts();
    void oldFormWrittenOnWindows_data();
    void oldFormWrittenOnWindows();
    void wrongAttemptEmptiesTheBox();
    void leavingWithoutAPassword_data();
    void leavingWithoutAPassword();

private:
    // Stores kPassword in the given form and opens the gate.
    void openGate(const QString& form);
    // Protection on with this stored value, and the gate open.
    void openGateOn(const QString& stored);
    // Types text into the password box and confirms with "&OK" or Enter.
    void attempt(const QString& text, bool enter);

    std::unique_ptr<test::TempRegistry> registry_;
    std::unique_ptr<test::MessageRecorder> messages_;
    QPointer<frmLogin> gate_;
    int mainOpened_ = 0;
    int programEnded_ = 0;
};

void TestFrmLogin::init()
{
    registry_ = std::make_unique<test::TempRegistry>();
    QVERIFY(registry_->ok());
    messages_ = std::make_unique<test::MessageRecorder>();
    mainOpened_ = 0;
    programEnded_ = 0;
}

void TestFrmLogin::cleanup()
{
    if (gate_)
        delete gate_;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    messages_.reset();
    registry_.reset();
}

void TestFrmLogin::openGate(const QString& form)
{
    openGateOn(form == QStringLiteral("hash")
                   ? protection::hashPassword(kPassword)
                   : protection::clsEncryption().Cryption(kPassword, protection::passwordCipherKey(), true));
}

void TestFrmLogin::openGateOn(const QString& stored)
{
    QVERIFY(test::createKey(HKEY_CURRENT_USER, kDesktop));
    QVERIFY(test::setDword(HKEY_CURRENT_USER, kDesktop, "Orvintale Uninstaller", 1));
    QVERIFY(test::setString(HKEY_CURRENT_USER, kDesktop, "redzx yiw Zzigqgper", stored));
    gate_ = new frmLogin([this] { ++mainOpened_; }, [this] { ++programEnded_; });
    QVERIFY(test::showActive(gate_));
    QCOMPARE(QApplication::focusWidget(), test::control<QLineEdit>(*gate_, "txtPassword"));
}

void TestFrmLogin::attempt(const QString& text, bool enter)
{
    QTest::keyClicks(test::control<QLineEdit>(*gate_, "txtPassword"), text);
    if (enter)
        QTest::keyClick(test::control<QLineEdit>(*gate_, "txtPassword"), Qt::Key_Return);
    else
        test::click(test::control<orv::controls::XPButton>(*gate_, "cmdok"));
}

void TestFrmLogin::layout()
{
    openGate(QStringLiteral("hash"));
    QCOMPARE(gate_->windowTitle(), QStringLiteral("Enter Password"));
    QCOMPARE(gate_->size(), QSize(272, 112));  // 4080 x 1680 twips
    QVERIFY(!gate_->parentWidget());            // no owner
    QVERIFY(!gate_->isModal());
    QVERIFY(!(gate_->windowFlags() & Qt::WindowSystemMenuHint));
    QCOMPARE(gate_->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(test::control<QLabel>(*gate_, "Label1")->text(), QStringLiteral("Administrator Password:"));
    QCOMPARE(test::control<QLineEdit>(*gate_, "txtPassword")->parentWidget(),
             test::control<orv::controls::XPFrame>(*gate_, "XPFrame1"));
    QCOMPARE(test::control<QLineEdit>(*gate_, "txtPassword")->echoMode(), QLineEdit::Password);
    QStyleOptionFrame option;
    option.initFrom(test::control<QLineEdit>(*gate_, "txtPassword"));
    QCOMPARE(test::control<QLineEdit>(*gate_, "txtPassword")
                 ->style()
                 ->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option,
                             test::control<QLineEdit>(*gate_, "txtPassword")),
             0x25CF);  // a filled circle
    QCOMPARE(test::control<QLineEdit>(*gate_, "txtPassword")->palette().color(QPalette::Base),
             QColor(0xE0, 0xE0, 0xE0));
    QCOMPARE(test::control<orv::controls::XPButton>(*gate_, "cmdok")->caption(), QStringLiteral("&OK"));
    QCOMPARE(test::control<orv::controls::XPButton>(*gate_, "cmdCancel")->caption(), QStringLiteral("&Cancel"));
    QVERIFY(gate_->rect().contains(test::control<orv::controls::XPButton>(*gate_, "cmdCancel")->geometry()));
    QVERIFY(gate_->rect().contains(test::control<orv::controls::XPFrame>(*gate_, "XPFrame1")->geometry()));
    // With the fonts this machine has, every label shows whole.
    QCOMPARE(test::textsThatDoNotFit(gate_), QStringList());
    if (const QString shots = qEnvironmentVariable("ORV_TEST_SCREENSHOTS"); !shots.isEmpty())
        gate_->grab().save(shots + QStringLiteral("/frmLogin.png"));
}

void TestFrmLogin::attempts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<bool>("opens");  // else the program ends
    for (const char* form : {"hash", "enciphered"}) {
        QTest::addRow("%s: right at the first", form) << form << QStringList{kPassword} << false << true;
        QTest::addRow("%s: wrong, then right", form) << form << QStringList{"nope", kPassword} << false << true;
        QTest::addRow("%s: right at the third", form) << form << QStringList{"nope", "", kPassword} << false << true;
        QTest::addRow("%s: three wrong", form) << form << QStringList{"nope", "Secret 1", "secret 1!"} << false
                                               << false;
    }
    QTest::newRow("letter case differs, with Enter") << "hash" << QStringList{"SECRET 1!", kPassword} << true << true;
    QTest::newRow("three wrong, with Enter") << "hash" << QStringList{"a", "b", "c"} << true << false;
}

void TestFrmLogin::attempts()
{
    QFETCH(QString, form);
    QFETCH(QStringList, typed);
    QFETCH(bool, enter);
    QFETCH(bool, opens);
    openGate(form);
    const QList<test::RawValue> before = test::valuesOf(HKEY_CURRENT_USER, kDesktop);
    int failures = 0;
    for (const QString& text : typed) {
        QVERIFY(gate_ && gate_->isVisible());
        attempt(text, enter);
        if (text != kPassword)
            ++failures;
        if (gate_)  // an unloaded gate may already be gone
            QCOMPARE(gate_->failedAttempts(), failures);
    }
    QStringList shown;
    for (const platform::MessageRequest& request : std::as_const(messages_->requests)) {
        shown.append(request.text);
        QCOMPARE(request.icon, platform::MsgIcon::Critical);
        QCOMPARE(request.buttons, platform::MsgButtons::Ok);
        QCOMPARE(request.title, QStringLiteral("Orvintale Uninstaller"));
    }
    QStringList expected;
    const qsizetype wrong = opens ? typed.size() - 1 : typed.size();
    for (qsizetype i = 0; i < wrong; ++i)
        expected.append(kWrong);
    if (!opens)
        expected.append(kLockedOut);
    QCOMPARE(shown, expected);
    QCOMPARE(mainOpened_, opens ? 1 : 0);
    QCOMPARE(programEnded_, opens ? 0 : 1);
    QVERIFY(!gate_ || !gate_->isVisible());  // the gate is unloaded either way
    if (!opens && gate_)
        QVERIFY(!test::control<QLineEdit>(*gate_, "txtPassword")->isEnabled());
    // The gate never writes.
    const QList<test::RawValue> after = test::valuesOf(HKEY_CURRENT_USER, kDesktop);
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(after[i].data, before[i].data);
}

void TestFrmLogin::oldFormWrittenOnWindows_data()
{
    // Enciphered by hand with the default key (its codes add up to 2139):
    // code n at position j becomes ((n + 2139 + j - 1) mod 255) + 1. Windows
    // wrote the bytes through its ANSI calls, so those from 80 to 9F arrive
    // as the characters of Windows-1252 (the free 8D and 9D as C1 codes).
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("opens");
    // B7 CA C9 D9 CD DD 8A 9C 8D
    const QString secret = QStringLiteral("\u00B7\u00CA\u00C9\u00D9\u00CD\u00DD\u0160\u0153\u008D");
    QTest::newRow("Secret 1!: bytes 8A 9C 8D") << secret << kPassword << true;
    QTest::newRow("Secret 1!, typed wrong") << secret << QStringLiteral("Secret 1?") << false;
    // 95 97 99 9B 9D 9F A1 A3
    QTest::newRow("12345678: bytes 95 to 9F") << QStringLiteral("\u2022\u2014\u2122\u203A\u009D\u0178\u00A1\u00A3")
                                              << QStringLiteral("12345678") << true;
    // The password's own euro and trade mark signs are 80 and 99:
    // B4 C6 D9 DA E8 03 E1 CF.
    QTest::newRow("Pass\u20AC\u2122wd: signs of Windows-1252 typed")
        << QStringLiteral("\u00B4\u00C6\u00D9\u00DA\u00E8\u0003\u00E1\u00CF") << QStringLiteral("Pass\u20AC\u2122wd")
        << true;
}

void TestFrmLogin::oldFormWrittenOnWindows()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, opens);
    openGateOn(stored);
    for (const QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, test::control<QLineEdit>(*gate_, "txtPassword"), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
    QCOMPARE(test::control<QLineEdit>(*gate_, "txtPassword")->text(), typed);
    test::click(test::control<orv::controls::XPButton>(*gate_, "cmdok"));
    QCOMPARE(mainOpened_, opens ? 1 : 0);
    QCOMPARE(messages_->requests.size(), opens ? 0 : 1);
}

void TestFrmLogin::wrongAttemptEmptiesTheBox()
{
    openGate(QStringLiteral("hash"));
    attempt(QStringLiteral("nope"), false);
    QVERIFY(gate_->isVisible());
    QVERIFY(test::control<QLineEdit>(*gate_, "txtPassword")->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), test::control<QLineEdit>(*gate_, "txtPassword"));
    QCOMPARE(gate_->failedAttempts(), 1);
    QCOMPARE(mainOpened_ + programEnded_, 0);
}

void TestFrmLogin::leavingWithoutAPassword_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape in the password box") << "escape";
    QTest::newRow("Escape after a wrong attempt") << "wrong, escape";
    QTest::newRow("closed by the window manager") << "close";
}

void TestFrmLogin::leavingWithoutAPassword()
{
    QFETCH(QString, how);
    openGate(QStringLiteral("hash"));
    QTest::keyClicks(test::control<QLineEdit>(*gate_, "txtPassword"), kPassword);  // typed, but never confirmed
    if (how.startsWith(QStringLiteral("wrong"))) {
        test::control<QLineEdit>(*gate_, "txtPassword")->clear();
        attempt(QStringLiteral("nope"), true);
    }
    if (how.endsWith(QStringLiteral("escape")))
        QTest::keyClick(test::control<QLineEdit>(*gate_, "txtPassword"), Qt::Key_Escape);
    else if (how == QStringLiteral("cancel"))
        test::click(test::control<orv::controls::XPButton>(*gate_, "cmdCancel"));
    else
        gate_->close();
    QCOMPARE(programEnded_, 1);
    QCOMPARE(mainOpened_, 0);
    QVERIFY(!gate_ || !gate_->isVisible());
    QCOMPARE(messages_->requests.size(), how.startsWith(QStringLiteral("wrong")) ? 1 : 0);
}

QTEST_MAIN(TestFrmLogin)
#include "tst_frm_login.moc"
