// The password set-up window through its real check box, password boxes and
// buttons: load, the check box's click, the rules of "&OK" with their
// messages, what is stored (a hash, never the password or its enciphered
// form), switching protection off, the old enciphered form, "&Cancel", and
// a save the registry refuses.

#include "controls/Check.h"
#include "controls/XPButton.h"
#include "protection/clsEncryption.h"
#include "protection/frmPassword.h"
#include "protection/PasswordHash.h"
#include "protection/ProtectionStore.h"
#include "support/DialogScript.h"
#include "support/FakeMainHost.h"
#include "support/ForwardingBackend.h"
#include "support/Gui.h"
#include "support/MessageRecorder.h"
#include "support/RegistryFixtures.h"
#include "support/TempRegistry.h"
#include "support/TextFit.h"
#include "support/WindowFixture.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOption>
#include <QTest>

using namespace orv;
using protection::frmPassword;

namespace {

const QString kDesktop = QStringLiteral("Control Panel\\Desktop");
// These are the exact texts the window shows. The tests compare them whole, so any change of
// wording in the window has to be made here as well.
const QString kApplied = QStringLiteral("Administrator password successfully applied...");
const QString kRemoved = QStringLiteral("Administrator password successfully removed...");
const QString kMismatch = QStringLiteral("Invalid password combination... please try again...");
// This text appears when both boxes agree but hold fewer than 6 characters. okRules counts
// characters against this limit, not UTF-16 units.
const QString kTooShort = QStringLiteral("A valid password must be 6 characters long...");

// Returns the raw type and bytes of the flag, or nothing when the value is absent. This lets a
// test tell a missing flag apart from a DWORD of 0.
std::optional<test::TypedData> flagValue()
{
    return test::readRaw(HKEY_CURRENT_USER, kDesktop, "Orvintale Uninstaller");
}

// Returns the stored password value as text, or nothing when it is absent. The refused-save tests
// depend on that empty optional to prove nothing was written.
std::optional<QString> passwordValue()
{
    return test::readString(HKEY_CURRENT_USER, kDesktop, "redzx yiw Zzigqgper");
}

// The store, refusing every write of one value name.
class RefusingBackend : public test::ForwardingBackend {
public:
    // Keeps the inner store for ForwardingBackend, along with the one value name whose writes must
    // fail.
    RefusingBackend(std::shared_ptr<platform::RegistryBackend> inner, std::string refused)
        : ForwardingBackend(std::move(inner)), refused_(std::move(refused))
    {
    }
    // The name is compared with refused_ without regard to letter case, since registry value names
    // work that way. A match returns ERROR_ACCESS_DENIED without passing the write on, so that
    // value keeps its old data. Every other name is handed to ForwardingBackend::setValue.
    LONG setValue(platform::KeyRef key, std::string_view name, DWORD type, std::string_view data) override
    {
        if (QString::fromUtf8(name.data(), qsizetype(name.size())).compare(QString::fromStdString(refused_),
                                                                           Qt::CaseInsensitive) == 0)
            return ERROR_ACCESS_DENIED;
        return ForwardingBackend::setValue(key, name, type, data);
    }

private:
    // Kept as std::string and converted on each call. The name given to setValue is a string_view
    // that is read as UTF-8.
    std::string refused_;
};

// Builds REG_DWORD data little-endian, lowest byte first. For example, dword(1) gives 01 00 00 00,
// which is what the tests expect readRaw to return for a flag of 1.
test::TypedData dword(quint32 value)
{
    QByteArray data(4, '\0');
    // Byte i takes bits 8i to 8i+7. For example, 0x00000100 gives 00 01 00 00.
    for (int i = 0; i < 4; ++i)
        data[i] = char((value >> (8 * i)) & 0xFF);
    return {REG_DWORD, data};
}

// Types text key by key; characters beyond ASCII arrive as a keyboard
// layout delivers them, as text without a key code of their own.
void typeInto(QLineEdit* box, const QString& text)
{
    // toUcs4 joins each surrogate pair, so an emoji is sent as one event carrying both UTF-16
    // units rather than as two separate halves.
    for (const char32_t c : text.toUcs4()) {
        // ASCII goes through keyClick with a real key code. Anything else goes as text with
        // Qt::Key_unknown, the way a keyboard layout delivers it.
        if (c < 0x80)
            QTest::keyClick(box, char(c));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
}

}  // namespace

// Each test opens the window through protection::showPassword over a fake main host and acts
// inside it from a DialogScript callback. registry_ and messages_ come from WindowFixture.
class TestFrmPassword : public QObject, public test::WindowFixture {
    Q_OBJECT
private slots:
    // The fixture must be set up before the host exists. The host is then shown and made active
    // before any test opens the window over it.
    void init();
    // The host goes first, then posted deletions run, then the fixture is torn down. This way no
    // widget waiting for deferred deletion outlives the registry and the message recorder.
    void cleanup();

    void layout();
    void loadWithProtectionOn();
    void clickingTheBox_data();
    void clickingTheBox();
    void okRules_data();
    void okRules();
    void switchingOffStoresZeroAndEmptyText_data();
    void switchingOffStoresZeroAndEmptyText();
    void oldEncipheredFormBecomesAHashAtTheNextSave();
    void cancelWritesNothing();
    void refusedSaveIsNotReportedAsSuccess();
    void switchingOffWhenAWriteIsRefused_data();
    void switchingOffWhenAWriteIsRefused();

private:
    // Runs inside on the window while showPassword is still in its call. Afterwards, exactly one
    // frmPassword dialog must have opened and been activated.
    void open(const std::function<void(frmPassword&)>& inside);
    void protect(const QString& password);
    // The window's host. It is reset in cleanup before the fixture is torn down.
    std::unique_ptr<test::FakeMainHost> host_;
};

void TestFrmPassword::init()
{
    QVERIFY(setUpFixture());
    host_ = std::make_unique<test::FakeMainHost>();
    QVERIFY(test::showActive(host_.get()));
}

void TestFrmPassword::cleanup()
{
    host_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(tearDownFixture());
}

void TestFrmPassword::open(const std::function<void(frmPassword&)>& inside)
{
    test::DialogScript dialogs;
    // The callback is registered before showPassword is called, because the checks after that call
    // show showPassword has already returned by then.
    dialogs.next(QStringLiteral("frmPassword"), [&](QDialog& dialog) {
        auto* window = qobject_cast<frmPassword*>(&dialog);
        QVERIFY(window);
        inside(*window);
    });
    protection::showPassword(*host_);
    QCOMPARE(dialogs.opened, QStringList{"frmPassword"});
    QVERIFY(!dialogs.activationFailed);
    // Runs deferred deletions so the closed window is gone before the test reads the registry and
    // the recorded messages.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Protection on with this password, stored as a hash.
void TestFrmPassword::protect(const QString& password)
{
    // Writes flag 1 and hashPassword(password) directly, bypassing the window, so a load finds
    // protection already on.
    QVERIFY(test::createKey(HKEY_CURRENT_USER, kDesktop));
    QVERIFY(test::setDword(HKEY_CURRENT_USER, kDesktop, "Orvintale Uninstaller", 1));
    QVERIFY(test::setString(HKEY_CURRENT_USER, kDesktop, "redzx yiw Zzigqgper", protection::hashPassword(password)));
}

void TestFrmPassword::layout()
{
    open([](frmPassword& window) {
        QCOMPARE(window.windowTitle(), QStringLiteral("Orvintale Uninstaller - Set Password"));
        QCOMPARE(window.size(), QSize(253, 180));  // 3795 x 2700 twips
        QVERIFY(!(window.windowFlags() & Qt::WindowSystemMenuHint));
        QCOMPARE(test::control<orv::controls::Check>(window, "chkPassword")->caption(),
                 QStringLiteral("Enable Password Protection"));
        // A storedValue of 0 means the box is unchecked, since the fixture starts with nothing
        // stored.
        QCOMPARE(test::control<orv::controls::Check>(window, "chkPassword")->storedValue(), 0);
        QVERIFY(!test::control<QGroupBox>(window, "fraSetPassword")->isEnabled());
        QCOMPARE(test::control<QLabel>(window, "lblPassword1")->text(), QStringLiteral("New Password:"));
        QCOMPARE(test::control<QLabel>(window, "lblPassword2")->text(), QStringLiteral("Re-Type Password:"));
        for (QLineEdit* box :
             {test::control<QLineEdit>(window, "txtPassword1"), test::control<QLineEdit>(window, "txtPassword2")}) {
            QCOMPARE(box->echoMode(), QLineEdit::Password);
            QStyleOptionFrame option;
            option.initFrom(box);
            // The mask character here is a star, unlike the filled circle of the login gate.
            QCOMPARE(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, box), int(u'*'));
            QCOMPARE(box->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
            QCOMPARE(box->font().family(), QStringLiteral("Tahoma"));
            QVERIFY(box->text().isEmpty());
            // Each box's bottom-right corner, mapped into the window, must lie inside it, so
            // neither box is cut off at the edge.
            QVERIFY(window.rect().contains(box->mapTo(&window, box->rect().bottomRight())));
        }
        QCOMPARE(test::control<orv::controls::XPButton>(window, "cmdok")->caption(), QStringLiteral("&OK"));
        QCOMPARE(test::control<orv::controls::XPButton>(window, "cmdclose")->caption(), QStringLiteral("&Cancel"));
        QVERIFY(window.rect().contains(test::control<orv::controls::XPButton>(window, "cmdclose")->geometry()));
        // With the fonts this machine has, every label shows whole.
        QCOMPARE(test::textsThatDoNotFit(&window), QStringList());
        if (const QString shots = qEnvironmentVariable("ORV_TEST_SCREENSHOTS"); !shots.isEmpty())
            window.grab().save(shots + QStringLiteral("/frmPassword.png"));
    });
}

void TestFrmPassword::loadWithProtectionOn()
{
    protect(QStringLiteral("Secret 1!"));
    // The snapshot is taken after protect, so the later comparison checks only that loading and a
    // refused OK write nothing.
    const QList<test::RawValue> before = test::valuesOf(HKEY_CURRENT_USER, kDesktop);
    open([&](frmPassword& window) {
        // Checked, but set from code: the frame stays disabled, the boxes empty.
        QCOMPARE(test::control<orv::controls::Check>(window, "chkPassword")->storedValue(), 1);
        QVERIFY(!test::control<QGroupBox>(window, "fraSetPassword")->isEnabled());
        QVERIFY(test::control<QLineEdit>(window, "txtPassword1")->text().isEmpty());
        QVERIFY(test::control<QLineEdit>(window, "txtPassword2")->text().isEmpty());
        // OK at once: two empty texts are equal, then too short.
        test::click(test::control<orv::controls::XPButton>(window, "cmdok"));
        QVERIFY(window.isVisible());
    });
    // Exactly one message appears, the length one. Two equal empty texts pass the match rule and
    // then fail on length.
    QCOMPARE(messages_->requests.size(), 1);
    QCOMPARE(messages_->requests.first().text, kTooShort);
    QCOMPARE(messages_->requests.first().icon, platform::MsgIcon::Critical);
    QCOMPARE(messages_->requests.first().buttons, platform::MsgButtons::Ok);
    QCOMPARE(messages_->requests.first().title, QStringLiteral("Orvintale Uninstaller"));
    const QList<test::RawValue> after = test::valuesOf(HKEY_CURRENT_USER, kDesktop);
    // Same count and same data at each position means no value was added, removed or rewritten.
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(after[i].data, before[i].data);
}

void TestFrmPassword::clickingTheBox_data()
{
    QTest::addColumn<bool>("protectedBefore");
    QTest::newRow("protection off at load") << false;
    QTest::newRow("protection on at load") << true;
}

void TestFrmPassword::clickingTheBox()
{
    QFETCH(bool, protectedBefore);
    if (protectedBefore)
        protect(QStringLiteral("Secret 1!"));
    open([&](frmPassword& window) {
        if (protectedBefore) {
            test::click(test::control<orv::controls::Check>(window, "chkPassword"));  // off
            QCOMPARE(test::control<orv::controls::Check>(window, "chkPassword")->storedValue(), 0);
            QVERIFY(!test::control<QGroupBox>(window, "fraSetPassword")->isEnabled());
            // Unchecking the box moves the focus to OK.
            QCOMPARE(QApplication::focusWidget(), test::control<orv::controls::XPButton>(window, "cmdok"));
        }
        // Whatever this typing leaves must not survive the next click, which turns the box on.
        typeInto(test::control<QLineEdit>(window, "txtPassword1"), QStringLiteral("leftover"));
        test::click(test::control<orv::controls::Check>(window, "chkPassword"));  // on
        QCOMPARE(test::control<orv::controls::Check>(window, "chkPassword")->storedValue(), 1);
        QVERIFY(test::control<QGroupBox>(window, "fraSetPassword")->isEnabled());
        // The stored password is never shown: both boxes are empty.
        QVERIFY(test::control<QLineEdit>(window, "txtPassword1")->text().isEmpty());
        QVERIFY(test::control<QLineEdit>(window, "txtPassword2")->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), test::control<QLineEdit>(window, "txtPassword1"));
        typeInto(test::control<QLineEdit>(window, "txtPassword1"), QStringLiteral("typed"));
        typeInto(test::control<QLineEdit>(window, "txtPassword2"), QStringLiteral("typed"));
        test::click(test::control<orv::controls::Check>(window, "chkPassword"));  // off again: emptied, focus on OK
        QVERIFY(!test::control<QGroupBox>(window, "fraSetPassword")->isEnabled());
        QVERIFY(test::control<QLineEdit>(window, "txtPassword1")->text().isEmpty());
        QVERIFY(test::control<QLineEdit>(window, "txtPassword2")->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), test::control<orv::controls::XPButton>(window, "cmdok"));
        // The window is closed with Cancel. No message may appear at any step of this test.
        test::click(test::control<orv::controls::XPButton>(window, "cmdclose"));
    });
    QVERIFY(messages_->requests.isEmpty());
}

void TestFrmPassword::okRules_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::newRow("5 characters twice") << "abcde" << "abcde" << kTooShort;
    QTest::newRow("6 characters twice") << "abcdef" << "abcdef" << kApplied;
    QTest::newRow("both empty") << "" << "" << kTooShort;
    // The match rule comes before the length rule: "abc" against "abcdefg" gives the mismatch
    // text, not the short one.
    QTest::newRow("different, one shorter than 6") << "abc" << "abcdefg" << kMismatch;
    // The two texts are compared with letter case counting.
    QTest::newRow("different only in letter case") << "Secret1" << "secret1" << kMismatch;
    // Spaces at both ends are kept. okRules later checks that the trimmed text no longer matches
    // the stored one.
    QTest::newRow("spaces and punctuation") << " a b,c!d;'\"\\ " << " a b,c!d;'\"\\ " << kApplied;
    QTest::newRow("letters beyond ASCII") << "\u00FCber-Gr\u00F6\u00DFe \u20AC" << "\u00FCber-Gr\u00F6\u00DFe \u20AC"
                                          << kApplied;
    // Characters are counted, not the UTF-16 units of those beyond U+FFFF.
    const QString emoji = QStringLiteral("\U0001F600");
    // Three emoji are 6 UTF-16 units but only 3 characters, so the length rule refuses them.
    QTest::newRow("three emoji: 3 characters") << emoji.repeated(3) << emoji.repeated(3) << kTooShort;
    QTest::newRow("four letters and an emoji: 5 characters") << "abcd" + emoji << "abcd" + emoji << kTooShort;
    QTest::newRow("five letters and an emoji: 6 characters") << "abcde" + emoji << "abcde" + emoji << kApplied;
    QTest::newRow("six emoji") << emoji.repeated(6) << emoji.repeated(6) << kApplied;
}

void TestFrmPassword::okRules()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, message);
    // Success is derived from the expected message alone. Every other message means the window
    // stays open.
    const bool applied = message == kApplied;
    open([&](frmPassword& window) {
        // The box is clicked on first, enabling the frame so the typing reaches both boxes.
        test::click(test::control<orv::controls::Check>(window, "chkPassword"));
        typeInto(test::control<QLineEdit>(window, "txtPassword1"), first);
        typeInto(test::control<QLineEdit>(window, "txtPassword2"), second);
        // Confirms that typeInto delivered every character, so the rules are tested on the
        // intended text.
        QCOMPARE(test::control<QLineEdit>(window, "txtPassword1")->text(), first);
        test::click(test::control<orv::controls::XPButton>(window, "cmdok"));
        // The window closes only when the password is applied.
        QCOMPARE(window.isVisible(), !applied);
        if (!applied) {
            // Both boxes emptied, the focus back in the first.
            QVERIFY(test::control<QLineEdit>(window, "txtPassword1")->text().isEmpty());
            QVERIFY(test::control<QLineEdit>(window, "txtPassword2")->text().isEmpty());
            QCOMPARE(QApplication::focusWidget(), test::control<QLineEdit>(window, "txtPassword1"));
            QVERIFY(test::control<QGroupBox>(window, "fraSetPassword")->isEnabled());
        }
    });
    QCOMPARE(messages_->requests.size(), 1);
    const platform::MessageRequest& shown = messages_->requests.first();
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.icon, applied ? platform::MsgIcon::Information : platform::MsgIcon::Critical);
    QCOMPARE(shown.title, QStringLiteral("Orvintale Uninstaller"));
    if (!applied) {
        // On any refusal the key holds no values at all, so nothing was written before a rule
        // failed.
        QVERIFY(test::valuesOf(HKEY_CURRENT_USER, kDesktop).isEmpty());
        return;
    }
    QCOMPARE(flagValue(), std::optional(dword(1)));
    const std::optional<QString> stored = passwordValue();
    QVERIFY(stored);
    // A hash: never the password itself, never its enciphered form.
    QVERIFY2(protection::isPasswordHash(*stored), qPrintable(*stored));
    QVERIFY(!stored->contains(first));
    QVERIFY(*stored != protection::clsEncryption().Cryption(first, protection::passwordCipherKey(), true));
    QVERIFY(protection::storedPasswordMatches(first));
    // Letter case and spaces count.
    if (first.toUpper() != first)
        QVERIFY(!protection::storedPasswordMatches(first.toUpper()));
    // Only the spaces row changes when trimmed, and its trimmed form must not match.
    if (first.trimmed() != first)
        QVERIFY(!protection::storedPasswordMatches(first.trimmed()));
}

void TestFrmPassword::switchingOffStoresZeroAndEmptyText_data()
{
    QTest::addColumn<bool>("protectedBefore");
    QTest::newRow("protection was on") << true;
    QTest::newRow("nothing stored yet") << false;
}

void TestFrmPassword::switchingOffStoresZeroAndEmptyText()
{
    QFETCH(bool, protectedBefore);
    if (protectedBefore)
        protect(QStringLiteral("Secret 1!"));
    open([&](frmPassword& window) {
        // The box only needs a click when it loaded checked. Otherwise it is already 0.
        if (protectedBefore)
            test::click(test::control<orv::controls::Check>(window, "chkPassword"));
        QCOMPARE(test::control<orv::controls::Check>(window, "chkPassword")->storedValue(), 0);
        // OK with the box off removes protection and shows kRemoved, even when nothing had been
        // stored.
        test::click(test::control<orv::controls::XPButton>(window, "cmdok"));
        QVERIFY(!window.isVisible());
    });
    QCOMPARE(messages_->requests.size(), 1);
    QCOMPARE(messages_->requests.first().text, kRemoved);
    QCOMPARE(messages_->requests.first().icon, platform::MsgIcon::Information);
    // Both values stay present: the flag 0 and the empty text.
    QCOMPARE(flagValue(), std::optional(dword(0)));
    // An empty REG_SZ stored as its single terminating zero byte, not a missing value.
    QCOMPARE(test::readRaw(HKEY_CURRENT_USER, kDesktop, "redzx yiw Zzigqgper"),
             std::optional(test::TypedData{REG_SZ, QByteArray(1, '\0')}));
    // Exactly these two values exist under the key, and nothing else.
    QCOMPARE(test::valuesOf(HKEY_CURRENT_USER, kDesktop).size(), 2);
}

void TestFrmPassword::oldEncipheredFormBecomesAHashAtTheNextSave()
{
    const QString password = QStringLiteral("Old secret, 7!");
    const QString enciphered =
        protection::clsEncryption().Cryption(password, QStringLiteral("Palimbrot Saxophonies"), true);
    QVERIFY(test::createKey(HKEY_CURRENT_USER, kDesktop));
    QVERIFY(test::setDword(HKEY_CURRENT_USER, kDesktop, "Orvintale Uninstaller", 1));
    QVERIFY(test::setString(HKEY_CURRENT_USER, kDesktop, "redzx yiw Zzigqgper", enciphered));
    QVERIFY(protection::storedPasswordMatches(password));

    open([&](frmPassword& window) {
        test::click(test::control<orv::controls::Check>(window, "chkPassword"));  // off
        test::click(test::control<orv::controls::Check>(window, "chkPassword"));  // on again, empty boxes
        typeInto(test::control<QLineEdit>(window, "txtPassword1"), password);
        typeInto(test::control<QLineEdit>(window, "txtPassword2"), password);
        test::click(test::control<orv::controls::XPButton>(window, "cmdok"));
    });
    QCOMPARE(messages_->requests.size(), 1);
    QCOMPARE(messages_->requests.first().text, kApplied);
    const std::optional<QString> stored = passwordValue();
    // After the save, the value is a hash and no longer the enciphered text, yet the same password
    // still matches.
    QVERIFY(stored && protection::isPasswordHash(*stored));
    QVERIFY(*stored != enciphered);
    QVERIFY(protection::storedPasswordMatches(password));
}

void TestFrmPassword::cancelWritesNothing()
{
    open([](frmPassword& window) {
        test::click(test::control<orv::controls::Check>(window, "chkPassword"));
        typeInto(test::control<QLineEdit>(window, "txtPassword1"), QStringLiteral("abcdefgh"));
        typeInto(test::control<QLineEdit>(window, "txtPassword2"), QStringLiteral("abcdefgh"));
        test::click(test::control<orv::controls::XPButton>(window, "cmdclose"));
        QVERIFY(!window.isVisible());
    });
    // Cancel does not even create the key, which the fixture starts without.
    QVERIFY(!test::keyExists(HKEY_CURRENT_USER, kDesktop));
    QVERIFY(messages_->requests.isEmpty());
}

void TestFrmPassword::refusedSaveIsNotReportedAsSuccess()
{
    // The key is made first, so the later failure happens when writing values, not when creating
    // the key.
    QVERIFY(test::createKey(HKEY_CURRENT_USER, kDesktop));
    // Lets go of the current store, so the folder is opened again after its database file has been
    // made read-only.
    regapi::setRegistry(nullptr);
    // Read-only for everyone, so the reopened store can read user.db but cannot write to it.
    QVERIFY(QFile::setPermissions(registry_->folder() + QStringLiteral("/user.db"),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(regapi::useRegistryFolder(registry_->folder()));
    open([](frmPassword& window) {
        test::click(test::control<orv::controls::Check>(window, "chkPassword"));
        typeInto(test::control<QLineEdit>(window, "txtPassword1"), QStringLiteral("abcdefgh"));
        typeInto(test::control<QLineEdit>(window, "txtPassword2"), QStringLiteral("abcdefgh"));
        test::click(test::control<orv::controls::XPButton>(window, "cmdok"));
        QVERIFY(window.isVisible());  // nothing was saved: the window stays
        test::click(test::control<orv::controls::XPButton>(window, "cmdclose"));
    });
    QCOMPARE(messages_->requests.size(), 1);
    QCOMPARE(messages_->requests.first().icon, platform::MsgIcon::Critical);
    // Only the part of the text that names the failure is checked.
    QVERIFY(messages_->requests.first().text.contains(QStringLiteral("could not be saved")));
    // Neither value exists afterwards, so no partial write got through.
    QVERIFY(!flagValue());
    QVERIFY(!passwordValue());
}

void TestFrmPassword::switchingOffWhenAWriteIsRefused_data()
{
    QTest::addColumn<QByteArray>("refused");
    QTest::addColumn<quint32>("flagAfter");
    // The password is emptied only once the flag reads back as off: never
    // an empty password behind a flag that is still on.
    QTest::newRow("the flag") << QByteArray("Orvintale Uninstaller") << 1u;
    QTest::newRow("the password") << QByteArray("redzx yiw Zzigqgper") << 0u;
}

void TestFrmPassword::switchingOffWhenAWriteIsRefused()
{
    QFETCH(QByteArray, refused);
    QFETCH(quint32, flagAfter);
    protect(QStringLiteral("Secret 1!"));
    const std::optional<QString> hash = passwordValue();
    // Wraps the store already in use, so reads and the writes that are not refused reach the same
    // data.
    regapi::setRegistry(std::make_shared<RefusingBackend>(regapi::registry(), refused.toStdString()));
    open([](frmPassword& window) {
        test::click(test::control<orv::controls::Check>(window, "chkPassword"));  // off
        test::click(test::control<orv::controls::XPButton>(window, "cmdok"));
        QVERIFY(window.isVisible());  // not saved: the window stays
        test::click(test::control<orv::controls::XPButton>(window, "cmdclose"));
    });
    QCOMPARE(messages_->requests.size(), 1);
    QCOMPARE(messages_->requests.first().icon, platform::MsgIcon::Critical);
    QVERIFY(messages_->requests.first().text.contains(QStringLiteral("could not be saved")));
    // Refusing the flag leaves it at 1. Refusing the password leaves the flag written as 0. In
    // both cases the hash is untouched.
    QCOMPARE(flagValue(), std::optional(dword(flagAfter)));
    QVERIFY(passwordValue() == hash);
    // The old password still opens after the failed switch-off, whichever write was refused.
    QVERIFY(protection::storedPasswordMatches(QStringLiteral("Secret 1!")));
}

QTEST_MAIN(TestFrmPassword)
#include "tst_frm_password.moc"
