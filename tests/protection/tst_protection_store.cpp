// Password hashing and the stored protection: the hash's form and checks,
// what counts as a hash, the comparison of secrets, the cipher key setting,
// passwords stored in either form, and saves that the registry refuses.

#include "protection/clsEncryption.h"
#include "protection/PasswordHash.h"
#include "protection/ProtectionStore.h"
#include "support/RegistryFixtures.h"
#include "support/ScopedEnv.h"
#include "support/TempRegistry.h"

#include <QFile>
#include <QTest>

using namespace orv;
using namespace orv::protection;

namespace {

// Registry path under HKEY_CURRENT_USER that holds both the protection flag and the stored
// password in every test below.
const QString kDesktop = QStringLiteral("Control Panel\\Desktop");

}  // namespace

// QtTest runs each private slot as a test function, calling init before and cleanup after each
// one, so every test starts from a newly made TempRegistry; each _data slot fills rows that the
// slot of the same name reads with QFETCH, once per row.
class TestProtectionStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void hashForm();
    void hashChecks_data();
    void hashChecks();
    void whatCountsAsAHash_data();
    void whatCountsAsAHash();
    void sameSecret_data();
    void sameSecret();
    void cipherKeySetting();
    void storedPasswordInEitherForm_data();
    void storedPasswordInEitherForm();
    void saveCreatesTheMissingKey();
    void refusedSavesReportFailure();

private:
    // Held by unique_ptr so init can build a new one for each test and cleanup can destroy it
    // before the next test starts.
    std::unique_ptr<test::TempRegistry> registry_;
};

void TestProtectionStore::init()
{
    registry_ = std::make_unique<test::TempRegistry>();
    // A registry that failed to set up fails the current test here, so its body never runs against
    // a half-made store.
    QVERIFY(registry_->ok());
}

void TestProtectionStore::cleanup()
{
    registry_.reset();
}

void TestProtectionStore::hashForm()
{
    // Two hashes of one password, to show that the output differs while verification still
    // succeeds.
    const QString first = hashPassword(QStringLiteral("Secret 1!"));
    const QString second = hashPassword(QStringLiteral("Secret 1!"));
    // Argon2id with the interactive limits: 64 MiB, two passes.
    QVERIFY2(first.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")), qPrintable(first));
    // The plain text must not show up anywhere in the stored hash.
    QVERIFY(!first.contains(QStringLiteral("Secret")));
    QVERIFY(first != second);  // a fresh salt each time
    // Only the second hash is verified; if it matches, a differing output does not stop a hash
    // from verifying.
    QVERIFY(verifyPasswordHash(QStringLiteral("Secret 1!"), second));
}

void TestProtectionStore::hashChecks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("match");
    // Each row changes one thing about the typed text compared with the hashed password: letter
    // case, length, a trailing space, or nothing typed at all. Only the exact text matches.
    QTest::newRow("the same") << "p\u00E4ss w\u00F6rd, 1!" << true;
    QTest::newRow("letter case differs") << "P\u00E4ss w\u00F6rd, 1!" << false;
    QTest::newRow("a prefix") << "p\u00E4ss w\u00F6rd" << false;
    QTest::newRow("one more character") << "p\u00E4ss w\u00F6rd, 1!!" << false;
    QTest::newRow("trailing space") << "p\u00E4ss w\u00F6rd, 1! " << false;
    QTest::newRow("empty") << "" << false;
}

void TestProtectionStore::hashChecks()
{
    QFETCH(QString, typed);
    QFETCH(bool, match);
    // static, so the hash is computed once and every row of hashChecks checks against the same
    // stored value instead of hashing again for each row.
    static const QString hash = hashPassword(QStringLiteral("p\u00E4ss w\u00F6rd, 1!"));
    QCOMPARE(verifyPasswordHash(typed, hash), match);
}

void TestProtectionStore::whatCountsAsAHash_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("hash");
    // A hash made by hashPassword and a foreign Argon2i encoding with other limits both count as
    // hashes, so recognition does not depend on this program's own parameters.
    QTest::newRow("a hash made here") << hashPassword(QStringLiteral("abcdef")) << true;
    QTest::newRow("Argon2i with other limits")
        << "$argon2i$v=19$m=4096,t=3,p=1$c29tZXNhbHRzb21lc2FsdA$Kk4U6HG4X/L07SRoxXpu3Q+jmO2+2mEm9hpB5YwCmVs" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("an enciphered password")
        << clsEncryption().Cryption(QStringLiteral("abcdef"), QStringLiteral("Palimbrot Saxophonies"), true) << false;
    QTest::newRow("the prefix alone") << "$argon2id$" << false;
    QTest::newRow("a damaged hash") << "$argon2id$v=19$m=65536,t=2,p=1$!!!$???" << false;
    QTest::newRow("another scheme") << "$2y$10$abcdefghijklmnopqrstuu1234567890123456789012345678901" << false;
}

void TestProtectionStore::whatCountsAsAHash()
{
    QFETCH(QString, stored);
    QFETCH(bool, hash);
    QCOMPARE(isPasswordHash(stored), hash);
    // Anything not taken for a hash must also fail verification, even the enciphered form of the
    // very text typed here.
    if (!hash)
        QVERIFY(!verifyPasswordHash(QStringLiteral("abcdef"), stored));
}

void TestProtectionStore::sameSecret_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << "Secret 1!" << "Secret 1!" << true;
    QTest::newRow("both empty") << "" << "" << true;
    QTest::newRow("letter case") << "Secret 1!" << "secret 1!" << false;
    QTest::newRow("a prefix") << "Secret 1!" << "Secret" << false;
    QTest::newRow("empty and not") << "" << "x" << false;
    QTest::newRow("last character") << "Secret 1!" << "Secret 1?" << false;
    // The single character é against the two characters Ã© that its UTF-8 bytes give when read as
    // Latin-1; they must count as different secrets.
    QTest::newRow("Latin-1 and its UTF-8 bytes") << "\u00E9" << "\u00C3\u00A9" << false;
}

void TestProtectionStore::sameSecret()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    // Checked in both argument orders, so each row also tests that the comparison is symmetric.
    QCOMPARE(protection::sameSecret(a, b), same);
    QCOMPARE(protection::sameSecret(b, a), same);
}

void TestProtectionStore::cipherKeySetting()
{
    {
        // The braces end this ScopedEnv before the next one is made; with the variable given no
        // value, the key is the built-in default.
        orv::test::ScopedEnv unset("ORVINTALE_PASSWORD_CIPHER_KEY", QByteArray());
        QCOMPARE(passwordCipherKey(), QStringLiteral("Palimbrot Saxophonies"));
    }
    // When set, the variable's value is taken as the key exactly as written.
    orv::test::ScopedEnv set("ORVINTALE_PASSWORD_CIPHER_KEY", "another key");
    QCOMPARE(passwordCipherKey(), QStringLiteral("another key"));
}

void TestProtectionStore::storedPasswordInEitherForm_data()
{
    QTest::addColumn<QString>("form");  // "hash", "enciphered", "enciphered, key from the setting", "missing"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("match");
    // Each stored form gets the same four typed texts; in every form only the exact password
    // matches.
    for (const char* form : {"hash", "enciphered", "enciphered, key from the setting"}) {
        QTest::addRow("%s, right", form) << form << "Old secret, 7!" << true;
        QTest::addRow("%s, letter case", form) << form << "old secret, 7!" << false;
        QTest::addRow("%s, a prefix", form) << form << "Old secret" << false;
        QTest::addRow("%s, empty", form) << form << "" << false;
    }
    // With no password stored at all, the empty text is what is stored.
    QTest::newRow("missing, empty") << "missing" << "" << true;
    QTest::newRow("missing, anything") << "missing" << "Old secret, 7!" << false;
}

void TestProtectionStore::storedPasswordInEitherForm()
{
    QFETCH(QString, form);
    QFETCH(QString, typed);
    QFETCH(bool, match);
    const QString password = QStringLiteral("Old secret, 7!");
    // optional, so the key override exists only for the "setting" rows and lasts until the end of
    // this row.
    std::optional<orv::test::ScopedEnv> key;
    if (form.endsWith(QStringLiteral("setting")))
        key.emplace("ORVINTALE_PASSWORD_CIPHER_KEY", "a key of our own");
    // The Desktop key is made for every form; the "missing" rows leave it without a password
    // value.
    QVERIFY(test::createKey(HKEY_CURRENT_USER, kDesktop));
    if (form == QStringLiteral("hash"))
        QVERIFY(test::setString(HKEY_CURRENT_USER, kDesktop, "redzx yiw Zzigqgper", hashPassword(password)));
    else if (form != QStringLiteral("missing"))
        QVERIFY(test::setString(HKEY_CURRENT_USER, kDesktop, "redzx yiw Zzigqgper",
                                clsEncryption().Cryption(password, passwordCipherKey(), true)));
    // One call has to accept the right password whether the stored value is a hash, text
    // enciphered with either key, or absent.
    QCOMPARE(storedPasswordMatches(typed), match);
}

void TestProtectionStore::saveCreatesTheMissingKey()
{
    // The fresh registry has no Desktop key, so saveProtectionOn has to create it before it
    // writes.
    QVERIFY(!test::keyExists(HKEY_CURRENT_USER, kDesktop));
    QVERIFY(saveProtectionOn(QStringLiteral("abcdef")));
    // The flag is stored as REG_DWORD 1 in little-endian bytes, not as text.
    QCOMPARE(test::readRaw(HKEY_CURRENT_USER, kDesktop, "Orvintale Uninstaller"),
             std::optional(test::TypedData{REG_DWORD, QByteArray("\x01\0\0\0", 4)}));
    // A new save stores the password as a hash, never in the enciphered form.
    QVERIFY(isPasswordHash(*test::readString(HKEY_CURRENT_USER, kDesktop, "redzx yiw Zzigqgper")));
    QCOMPARE(protectionFlag(), 1);
    QVERIFY(storedPasswordMatches(QStringLiteral("abcdef")));
}

void TestProtectionStore::refusedSavesReportFailure()
{
    // State before the refused saves: protection on, password abcdef stored as a hash.
    QVERIFY(test::createKey(HKEY_CURRENT_USER, kDesktop));
    QVERIFY(test::setDword(HKEY_CURRENT_USER, kDesktop, "Orvintale Uninstaller", 1));
    QVERIFY(test::setString(HKEY_CURRENT_USER, kDesktop, "redzx yiw Zzigqgper", hashPassword("abcdef")));
    // Snapshot of every value, so the refused saves can be shown to have changed nothing.
    const QList<test::RawValue> before = test::valuesOf(HKEY_CURRENT_USER, kDesktop);
    // The user file made read-only, for everyone.
    regapi::setRegistry(nullptr);
    QVERIFY(QFile::setPermissions(registry_->folder() + QStringLiteral("/user.db"),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(regapi::useRegistryFolder(registry_->folder()));

    // Turning protection on with a new password and turning it off must both report failure.
    QVERIFY(!saveProtectionOn(QStringLiteral("ghijkl")));
    QVERIFY(!saveProtectionOff(0));
    const QList<test::RawValue> after = test::valuesOf(HKEY_CURRENT_USER, kDesktop);
    // Same number of values and the same bytes in each, in enumeration order.
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(after[i].data, before[i].data);
    // The old password still matches, so no part of a refused save took effect.
    QVERIFY(storedPasswordMatches(QStringLiteral("abcdef")));
}

QTEST_GUILESS_MAIN(TestProtectionStore)
#include "tst_protection_store.moc"
