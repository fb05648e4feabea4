// The two registry layers on a fresh store: what callers read back, the
// key path forms, and the deletions.
#include "registry/ModRegistry.h"
#include "registry/modRegistry1.h"
#include "support/MessageRecorder.h"
#include "support/RegistryFixtures.h"
#include "support/TempRegistry.h"

#include <QtTest>

#include <memory>

using namespace orv;
using namespace orv::modRegistry1;
using orv::test::keyExists;

namespace {

// The value's bytes, or "<no key>" / "<no value>".
QByteArray rawValue(HKEY root, const char* path, const char* name, DWORD* type = nullptr)
{
    // The key is checked before the value so that a missing key and a missing value in an existing
    // key give different markers, and tests can compare against either one.
    if (!orv::test::keyExists(root, path))
        return "<no key>";
    // readRaw yields the stored type and bytes together; an empty optional means the key exists
    // but has no value of that name.
    const std::optional<orv::test::TypedData> value = orv::test::readRaw(root, path, name);
    if (!value)
        return "<no value>";
    // type is an optional out-parameter and is written only when a value was found, so otherwise
    // the caller's starting value stays.
    if (type)
        *type = value->type;
    return value->data;
}

// kUninstall is the parent of kEntry, so listing the subkeys of kUninstall after writing under
// kEntry should give exactly one name, "App".
const char* const kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char* const kEntry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App";

}  // namespace

// Every test function works on its own temporary registry and records message-box requests instead
// of showing them, so results never depend on an earlier test.
class RegistryLayersTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // init runs before each test function and before each data row, so every row starts from
        // an empty store; checking ok() stops the row early if that store could not be set up.
        registry_ = std::make_unique<orv::test::TempRegistry>();
        QVERIFY(registry_->ok());
        // The recorder collects message-box requests; the path-parsing tests check its requests
        // for the format-error dialog.
        messages_ = std::make_unique<orv::test::MessageRecorder>();
    }
    void cleanup()
    {
        // Torn down in reverse order of creation, so the recorder is released before the registry
        // it was used with.
        messages_.reset();
        registry_.reset();
    }

    // QByteArray("abc", 4) carries the terminating NUL, while QByteArray("abc") has none.
    // Non-string types go through the same cut: the dword 1 bytes 01 00 00 00 stop at the second
    // byte and give the single character U+0001, and dword 0 stops at once and gives an empty
    // string.
    void readRegValueTakesTextUpToFirstNul_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string with NUL") << uint(REG_SZ) << QByteArray("abc", 4) << "abc";
        QTest::newRow("string without NUL") << uint(REG_SZ) << QByteArray("abc") << "abc";
        QTest::newRow("empty string") << uint(REG_SZ) << QByteArray("", 1) << "";
        QTest::newRow("expandable, unexpanded") << uint(REG_EXPAND_SZ) << QByteArray("%WINDIR%\\x", 11) << "%WINDIR%\\x";
        QTest::newRow("multi-string gives first") << uint(REG_MULTI_SZ) << QByteArray("one\0two\0\0", 9) << "one";
        QTest::newRow("dword 1 as a character") << uint(REG_DWORD) << QByteArray("\x01\0\0\0", 4) << QString(QChar(1));
        QTest::newRow("dword 0 is empty") << uint(REG_DWORD) << QByteArray("\0\0\0\0", 4) << "";
        QTest::newRow("dword bytes as text") << uint(REG_DWORD) << QByteArray("DCBA") << "DCBA";
        // 0xFF 0x41 is not valid UTF-8, and the expected text is those two bytes read as Latin-1.
        QTest::newRow("non-UTF-8 bytes") << uint(REG_BINARY) << QByteArray("\xFF\x41", 2) << QString::fromLatin1("\xFF" "A");
        // Eight bytes: G, r, two two-byte UTF-8 sequences, e, and the NUL.
        QTest::newRow("UTF-8 text") << uint(REG_SZ) << QByteArray("Gr\xC3\xBC\xC3\x9F" "e\0", 8) << QString::fromUtf8("Grüße");
    }
    void readRegValueTakesTextUpToFirstNul()
    {
        QFETCH(uint, type);
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        // The value is written as "Contact" but read as "contact", so the lookup relies on
        // registry value names being case-insensitive.
        QVERIFY(orv::test::setRaw(HKEY_LOCAL_MACHINE, kEntry, "Contact", type, data));
        QCOMPARE(ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, kEntry, "contact"), expected);
        // The same text when every subkey is read with the enumeration.
        QStringList names, values;
        // The enumeration fills names and values side by side, one value per subkey name.
        ModRegistry::EnumRegSubKeysWithValue(HKEY_LOCAL_MACHINE, kUninstall, "contact", names, values);
        QCOMPARE(names, QStringList{"App"});
        QCOMPARE(values, QStringList{expected});
    }

    // Three kinds of absence: a missing value, a missing key, and a handle that is not a root. All
    // three must give an empty string, not an error marker.
    void readRegValueOfNothingIsEmpty()
    {
        QVERIFY(orv::test::setRaw(HKEY_LOCAL_MACHINE, kEntry, "Other", REG_SZ, "x"));
        QVERIFY(ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, kEntry, "Missing").isEmpty());
        QVERIFY(ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nowhere", "Other").isEmpty());
        QVERIFY(ModRegistry::ReadRegValue(0x12345678, kEntry, "Other").isEmpty());
    }

    // The empty and padded rows show that nothing is trimmed on the way in or out; the last row
    // checks the UTF-8 round trip.
    void writtenStringsReadBackUnchanged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Publisher Inc.";
        QTest::newRow("empty") << "";
        QTest::newRow("spaces") << "  padded  ";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Ünïcødé ✓");
    }
    void writtenStringsReadBackUnchanged()
    {
        QFETCH(QString, text);
        ModRegistry::WriteRegString(HKEY_LOCAL_MACHINE, kEntry, "DisplayName", text);
        // SetStringValue does not create a missing key, and the rawValue check right after
        // confirms that the key is still absent.
        SetStringValue("HKEY_CURRENT_USER\\Control Panel", "Wallpaper", text);  // key does not exist yet
        QCOMPARE(rawValue(HKEY_CURRENT_USER, "Control Panel", "Wallpaper"), QByteArray("<no key>"));
        // The key has to exist before the second SetStringValue call can store anything.
        CreateKey("HKEY_CURRENT_USER\\Control Panel");
        SetStringValue("HKEY_CURRENT_USER\\Control Panel", "Wallpaper", text);

        DWORD type = 0;
        const QByteArray stored = rawValue(HKEY_LOCAL_MACHINE, kEntry, "DisplayName", &type);
        QCOMPARE(type, REG_SZ);
        // The stored data is the UTF-8 text plus one NUL, so "Publisher Inc." with its 14 bytes is
        // stored as 15.
        QCOMPARE(stored, text.toUtf8() + QByteArray(1, '\0'));
        // Both write layers must leave byte-identical data and type.
        QCOMPARE(rawValue(HKEY_CURRENT_USER, "Control Panel", "Wallpaper"), stored);

        QCOMPARE(ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, kEntry, "DisplayName"), text);
        // QueryValueData works on an already open key handle, so the test opens the key itself and
        // closes it after the query.
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel", 0, KEY_READ, &key), ERROR_SUCCESS);
        QVariant value;
        DWORD queried = 0;
        QCOMPARE(QueryValueData(key, "Wallpaper", value, queried), ERROR_SUCCESS);
        RegCloseKey(key);
        QCOMPARE(value.toString(), text);
        QCOMPARE(queried, REG_SZ);
    }

    // DeleteRegKey removes only a key without subkeys. Parent survives while Child exists, and
    // removing Child leaves Parent in place.
    void deleteRegKeyLeavesKeysWithSubkeys()
    {
        ModRegistry::WriteRegString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Parent\\Child", "v", "x");
        ModRegistry::DeleteRegKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Parent");
        QVERIFY(keyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Parent\\Child"));
        ModRegistry::DeleteRegKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Parent\\Child");
        QVERIFY(!keyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Parent\\Child"));
        QVERIFY(keyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Parent"));
    }

    // The long names reach 255 characters; the é run takes 510 bytes in UTF-8, so name buffers
    // must not be sized by character count.
    void enumRegSubKeysListsEveryName()
    {
        const QString base = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
        const QString longAscii(255, u'm');
        const QString longWide(255, QChar(0x00E9));  // 255 characters of two bytes each
        for (const QString& name : {QString("a"), longAscii, longWide, QString("{GUID-1}")})
            ModRegistry::WriteRegString(HKEY_LOCAL_MACHINE, base + name, "DisplayName", name);

        // The list starts with "kept" to show that EnumRegSubKeys appends after what is there
        // rather than clearing it. The expected order is the store's enumeration order, not the
        // order of writing.
        QStringList names{"kept"};
        ModRegistry::EnumRegSubKeys(HKEY_LOCAL_MACHINE, base, names);
        QCOMPARE(names, (QStringList{"kept", "a", longAscii, "{GUID-1}", longWide}));

        // A key without subkeys and a missing key both leave the list as it was.
        QStringList none;
        ModRegistry::EnumRegSubKeys(HKEY_LOCAL_MACHINE, base + "a", none);
        ModRegistry::EnumRegSubKeys(HKEY_LOCAL_MACHINE, "SOFTWARE\\Missing", none);
        QVERIFY(none.isEmpty());

        // With one value each: the same names, and each value as ReadRegValue
        // reads it, empty where a subkey lacks it.
        ModRegistry::WriteRegString(HKEY_LOCAL_MACHINE, base + "{GUID-1}", "Publisher", "Brekmoss");
        // Both output lists are seeded to show that each is appended to. The value name is given
        // as "publisher" against the stored "Publisher".
        QStringList withValue{"kept"}, values{"kept value"};
        ModRegistry::EnumRegSubKeysWithValue(HKEY_LOCAL_MACHINE, base, "publisher", withValue, values);
        QCOMPARE(withValue, names);
        // Only {GUID-1}, index 3 in the names, has Publisher; every other subkey contributes an
        // empty string, so the two lists stay the same length.
        QCOMPARE(values, (QStringList{"kept value", "", "", "Brekmoss", ""}));
        // Starts at 1 to skip the seeded "kept" entry, which has no subkey behind it.
        for (qsizetype i = 1; i < names.size(); ++i)
            QCOMPARE(values[i], ModRegistry::ReadRegValue(HKEY_LOCAL_MACHINE, base + names[i], "Publisher"));
        // The same list is passed for both outputs; with no subkeys or no key, nothing is added to
        // it.
        ModRegistry::EnumRegSubKeysWithValue(HKEY_LOCAL_MACHINE, base + "a", "Publisher", none, none);
        ModRegistry::EnumRegSubKeysWithValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Missing", "Publisher", none, none);
        QVERIFY(none.isEmpty());
    }

    // The "HKEY_" prefix must match exactly, but the name after it need not be known. An unknown
    // or lower-case root is still accepted and gives handle 0, with the rest split off as usual.
    void parseKeyPath_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<uint>("root");
        QTest::addColumn<QString>("rest");
        QTest::newRow("root alone") << "HKEY_CURRENT_USER" << true << uint(HKEY_CURRENT_USER) << "";
        QTest::newRow("root and path") << "HKEY_CURRENT_USER\\Control Panel\\Desktop" << true << uint(HKEY_CURRENT_USER)
                                       << "Control Panel\\Desktop";
        QTest::newRow("every root") << "HKEY_DYN_DATA\\x" << true << uint(HKEY_DYN_DATA) << "x";
        QTest::newRow("unknown root") << "HKEY_NOWHERE\\x" << true << 0u << "x";
        QTest::newRow("lower-case root") << "HKEY_local_machine\\x" << true << 0u << "x";
        // A bare root name is accepted, but a root followed by a backslash and nothing more is
        // rejected.
        QTest::newRow("trailing backslash") << "HKEY_CURRENT_USER\\" << false << 0u << "";
        QTest::newRow("no root") << "Software\\Test" << false << 0u << "";
        QTest::newRow("lower-case prefix") << "hkey_current_user\\x" << false << 0u << "";
    }
    void parseKeyPath()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(uint, root);
        QFETCH(QString, rest);
        QString path = text;
        HKEY handle = 0;
        // On success ParseKeyPath rewrites path in place to the part after the root.
        QCOMPARE(ParseKeyPath(path, handle), accepted);
        if (accepted) {
            QCOMPARE(handle, HKEY(root));
            QCOMPARE(path, rest);
            QVERIFY(messages_->requests.isEmpty());
        } else {
            // On rejection path keeps its text and exactly one Ok-only dialog is requested, whose
            // text is "Incorrect Format:", a blank line, and the input.
            QCOMPARE(path, text);
            QCOMPARE(messages_->requests.size(), 1);
            QCOMPARE(messages_->requests[0].text, "Incorrect Format:\n\n" + text);
            QCOMPARE(messages_->requests[0].title, QString("Orvintale Uninstaller"));
            QCOMPARE(messages_->requests[0].buttons, orv::platform::MsgButtons::Ok);
        }
    }

    // Each of the four calls on a malformed path requests one dialog, so two paths give 2 × 4 = 8
    // requests.
    void malformedPathsTouchNothing()
    {
        for (const QString& bad : {QString("HKEY_CURRENT_USER\\"), QString("Software\\Test")}) {
            CreateKey(bad);
            SetDWordValue(bad, "v", 1);
            SetStringValue(bad, "v", "x");
            // A malformed path gives an invalid QVariant, distinct from the "Error" string
            // returned for a missing value.
            QCOMPARE(GetValue(bad, "v"), QVariant());
        }
        QCOMPARE(messages_->requests.size(), 8);
        // Both counters start at 1, so a failed query cannot pass as an empty root. A sum of zero
        // shows that no key or value was created anywhere.
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            DWORD subKeys = 1, values = 1;
            RegQueryInfoKeyA(root, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr);
            QCOMPARE(subKeys + values, DWORD(0));
        }
    }

    // Four-byte data is read as a signed little-endian int, so FF FF FF FF is -1. "abc" plus its
    // NUL also fits in four bytes and reads as 61 62 63 00, which is 0x00636261. "abcd" with its
    // NUL is five bytes and gives "Error".
    void getValue_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("dword 1") << uint(REG_DWORD) << QByteArray("\x01\0\0\0", 4) << QVariant(1);
        QTest::newRow("dword -1") << uint(REG_DWORD) << QByteArray("\xFF\xFF\xFF\xFF", 4) << QVariant(-1);
        QTest::newRow("string of 3 characters fits") << uint(REG_SZ) << QByteArray("abc\0", 4) << QVariant(0x00636261);
        QTest::newRow("string longer than 3") << uint(REG_SZ) << QByteArray("abcd", 5) << QVariant("Error");
    }
    void getValue()
    {
        QFETCH(uint, type);
        QFETCH(QByteArray, data);
        QFETCH(QVariant, expected);
        QVERIFY(orv::test::setRaw(HKEY_CURRENT_USER, "Control Panel\\Desktop", "Orvintale Uninstaller", type, data));
        const QVariant value = GetValue("HKEY_CURRENT_USER\\Control Panel\\Desktop", "Orvintale Uninstaller");
        QCOMPARE(value, expected);
    }

    // A missing value gives "Error" whether or not the key exists. An unknown root gives an
    // invalid QVariant and, unlike a malformed path, requests no dialog.
    void getValueFailures()
    {
        QCOMPARE(GetValue("HKEY_CURRENT_USER\\Control Panel\\Desktop", "Missing"), QVariant("Error"));
        CreateKey("HKEY_CURRENT_USER\\Control Panel\\Desktop");
        QCOMPARE(GetValue("HKEY_CURRENT_USER\\Control Panel\\Desktop", "Missing"), QVariant("Error"));
        QCOMPARE(GetValue("HKEY_NOWHERE\\Control Panel", "x"), QVariant());
        QVERIFY(messages_->requests.isEmpty());
    }

    // Data shorter than four bytes reads as its bytes with zeros above them,
    // whatever an earlier read left in the buffer.
    void getValueOfShortData_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("no bytes") << QByteArray() << QVariant(0);
        QTest::newRow("one byte") << QByteArray("\x66", 1) << QVariant(0x66);
        QTest::newRow("two bytes") << QByteArray("\x66\x55", 2) << QVariant(0x5566);
        QTest::newRow("three bytes") << QByteArray("\x66\x55\x77", 3) << QVariant(0x775566);
    }
    void getValueOfShortData()
    {
        QFETCH(QByteArray, data);
        QFETCH(QVariant, expected);
        // "four" is written and read first so that its bytes 44 33 22 11 would show through if the
        // short read kept stale buffer contents.
        QVERIFY(orv::test::setRaw(HKEY_CURRENT_USER, "Short", "four", REG_DWORD, QByteArray("\x44\x33\x22\x11", 4)));
        QVERIFY(orv::test::setRaw(HKEY_CURRENT_USER, "Short", "short", REG_DWORD, data));
        QCOMPARE(GetValue("HKEY_CURRENT_USER\\Short", "four"), QVariant(0x11223344));
        // For example, the two bytes 66 55 must give 0x5566, not 0x11225566.
        QCOMPARE(GetValue("HKEY_CURRENT_USER\\Short", "short"), expected);
    }

    void setDWordValueNeedsAnExistingKey()
    {
        // With neither the key nor its parent present, nothing is created.
        SetDWordValue("HKEY_LOCAL_MACHINE\\Software\\Brekmoss Software", "FirstRun", 0);
        QVERIFY(!keyExists(HKEY_LOCAL_MACHINE, "Software\\Brekmoss Software"));
        CreateKey("HKEY_LOCAL_MACHINE\\Software\\Brekmoss Software\\Orvintale Uninstaller");
        SetDWordValue("HKEY_LOCAL_MACHINE\\Software\\Brekmoss Software\\Orvintale Uninstaller", "FirstRun", 7);
        DWORD type = 0;
        // 7 is stored as four little-endian bytes with type REG_DWORD.
        QCOMPARE(rawValue(HKEY_LOCAL_MACHINE, "Software\\Brekmoss Software\\Orvintale Uninstaller", "FirstRun", &type),
                 QByteArray("\x07\0\0\0", 4));
        QCOMPARE(type, REG_DWORD);
    }

    // Empty parts add no separator, slashes become backslashes, and runs of backslashes shrink to
    // one. The last row shows that a slash beside a backslash still leaves two backslashes, as if
    // runs were shrunk before slashes were converted.
    void joinKeyPath_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("joined");
        QTest::newRow("doubled backslash") << "Software\\" << "Sub" << "" << "Software\\Sub";
        QTest::newRow("all empty") << "" << "" << "" << "";
        QTest::newRow("only third") << "" << "" << "Desktop" << "Desktop";
        QTest::newRow("three parts") << "Control Panel" << "" << "Desktop" << "Control Panel\\Desktop";
        QTest::newRow("slash") << "a/b" << "" << "" << "a\\b";
        QTest::newRow("run of backslashes") << "a\\\\\\b" << "c" << "" << "a\\b\\c";
        QTest::newRow("slash beside backslash stays doubled") << "a/\\b" << "" << "" << "a\\\\b";
    }
    void joinKeyPath()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, c);
        QFETCH(QString, joined);
        QCOMPARE(JoinKeyPath(a, b, c), joined);
    }

    // The two lookups know different roots. The any-case lookup finds local machine, current user
    // and current config but not performance data; the exact-case lookup finds performance data
    // but rejects "hkey_local_machine" and "Hkey_Current_Config".
    void rootNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("anyCase");
        QTest::addColumn<uint>("exactCase");
        QTest::newRow("lower-case machine") << "hkey_local_machine" << uint(HKEY_LOCAL_MACHINE) << 0u;
        QTest::newRow("user") << "HKEY_CURRENT_USER" << uint(HKEY_CURRENT_USER) << uint(HKEY_CURRENT_USER);
        QTest::newRow("config") << "Hkey_Current_Config" << uint(HKEY_CURRENT_CONFIG) << 0u;
        QTest::newRow("performance data") << "HKEY_PERFORMANCE_DATA" << 0u << uint(HKEY_PERFORMANCE_DATA);
        QTest::newRow("unknown") << "HKLM" << 0u << 0u;
    }
    void rootNames()
    {
        QFETCH(QString, name);
        QFETCH(uint, anyCase);
        QFETCH(uint, exactCase);
        QCOMPARE(RootKeyFromNameAnyCase(name), HKEY(anyCase));
        QCOMPARE(RootKeyFromName(name), HKEY(exactCase));
        // The reverse lookup gives the upper-case name for each root the any-case lookup found.
        if (anyCase)
            QCOMPARE(RootNameFromKey(anyCase), name.toUpper());
        // HKEY_DYN_DATA has no name in the reverse lookup, although ParseKeyPath accepts it.
        QCOMPARE(RootNameFromKey(HKEY_DYN_DATA), QString(""));
    }

    // Whitespace-only text, multi-strings, zero-length strings and dwords longer than four bytes
    // give the default. Padded text is kept untrimmed. Big-endian dword bytes are read unswapped,
    // so 01 00 00 00 is 1. Binary data becomes upper-case hex pairs separated by spaces, e.g. 0A
    // FF 10.
    void getValueOrDefault_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("spaces only") << uint(REG_SZ) << QByteArray("   \0", 4) << QVariant("dflt");
        QTest::newRow("multi-string") << uint(REG_MULTI_SZ) << QByteArray("a\0\0", 3) << QVariant("dflt");
        QTest::newRow("zero-length string") << uint(REG_SZ) << QByteArray() << QVariant("dflt");
        QTest::newRow("padded text kept") << uint(REG_SZ) << QByteArray(" x \0", 4) << QVariant(" x ");
        QTest::newRow("string without NUL") << uint(REG_SZ) << QByteArray("secret") << QVariant("secret");
        QTest::newRow("dword 0") << uint(REG_DWORD) << QByteArray("\0\0\0\0", 4) << QVariant(0);
        QTest::newRow("big-endian dword unchanged") << uint(REG_DWORD_BIG_ENDIAN) << QByteArray("\x01\0\0\0", 4) << QVariant(1);
        QTest::newRow("dword too long") << uint(REG_DWORD) << QByteArray(8, '\x01') << QVariant("dflt");
        QTest::newRow("binary") << uint(REG_BINARY) << QByteArray("\x00\x7F", 2) << QVariant("00 7F");
        QTest::newRow("binary hex") << uint(REG_BINARY) << QByteArray("\x0A\xFF\x10", 3) << QVariant("0A FF 10");
    }
    void getValueOrDefault()
    {
        QFETCH(uint, type);
        QFETCH(QByteArray, data);
        QFETCH(QVariant, expected);
        QVERIFY(orv::test::setRaw(HKEY_CURRENT_USER, "Control Panel\\Desktop", "redzx yiw Zzigqgper", type, data));
        // The arguments address Control Panel\Desktop under the current user, the key setRaw wrote
        // to.
        const QVariant value =
            GetValueOrDefault("", "Desktop", "redzx yiw Zzigqgper", "dflt", HKEY_CURRENT_USER, "Control Panel", false);
        QCOMPARE(value, expected);
    }

    // The default comes back both when the key is missing and when the key exists without the
    // value, with the last flag false and true.
    void getValueOrDefaultOfNothing()
    {
        QCOMPARE(GetValueOrDefault("", "Desktop", "v", "dflt", HKEY_CURRENT_USER, "Control Panel", false), QVariant("dflt"));
        CreateKey("HKEY_CURRENT_USER\\Control Panel\\Desktop");
        QCOMPARE(GetValueOrDefault("", "Desktop", "v", "dflt", HKEY_CURRENT_USER, "Control Panel", true), QVariant("dflt"));
    }

    // A multi-string gives status -1 but still reports its type. An eight-byte dword gives
    // ERROR_MORE_DATA. A missing value gives ERROR_FILE_NOT_FOUND and leaves type untouched, which
    // the 99 sentinel proves. After each failed read value is an empty string.
    void queryValueDataStatuses()
    {
        QVERIFY(orv::test::setRaw(HKEY_CURRENT_USER, "Q", "multi", REG_MULTI_SZ, QByteArray("a\0\0", 3)));
        QVERIFY(orv::test::setRaw(HKEY_CURRENT_USER, "Q", "long", REG_DWORD, QByteArray(8, '\x01')));
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_CURRENT_USER, "Q", 0, KEY_READ, &key), ERROR_SUCCESS);
        QVariant value;
        DWORD type = 0;
        QCOMPARE(QueryValueData(key, "multi", value, type), -1);
        QCOMPARE(type, REG_MULTI_SZ);
        QCOMPARE(value, QVariant(QString("")));
        QCOMPARE(QueryValueData(key, "long", value, type), ERROR_MORE_DATA);
        QCOMPARE(value, QVariant(QString("")));
        type = 99;
        QCOMPARE(QueryValueData(key, "missing", value, type), ERROR_FILE_NOT_FOUND);
        QCOMPARE(type, DWORD(99));
        RegCloseKey(key);
    }

    // Value names match without regard to case, and a second delete of the same value returns
    // false.
    void deleteValueOrKey()
    {
        const char* policies = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Uninstall";
        QVERIFY(orv::test::setRaw(HKEY_CURRENT_USER, policies, "NoAddRemovePrograms", REG_DWORD, QByteArray("\x01\0\0\0", 4)));
        QVERIFY(DeleteValueOrKey("", "", "noaddremoveprograms", HKEY_CURRENT_USER, policies));
        QVERIFY(!DeleteValueOrKey("", "", "NoAddRemovePrograms", HKEY_CURRENT_USER, policies));
        // The call returns false because the value is absent, but it leaves
        // Software\Created\Uninstall behind, so the key it opens is created on the way.
        QVERIFY(!DeleteValueOrKey("Uninstall", "", "Nothing", HKEY_CURRENT_USER, "Software\\Created"));
        QVERIFY(keyExists(HKEY_CURRENT_USER, "Software\\Created\\Uninstall"));

        QVERIFY(orv::test::setRaw(HKEY_LOCAL_MACHINE, "Tree\\a\\b\\c", "v", REG_SZ, "x"));
        QVERIFY(orv::test::setRaw(HKEY_LOCAL_MACHINE, "Tree\\a2", "v", REG_SZ, "x"));
        QVERIFY(orv::test::setRaw(HKEY_LOCAL_MACHINE, "TreeSibling", "v", REG_SZ, "x"));
        // An empty value name deletes the whole key, nested subkeys included, while TreeSibling,
        // which only shares the prefix, survives. Deleting the same key again returns false.
        QVERIFY(DeleteValueOrKey("", "", "", HKEY_LOCAL_MACHINE, "Tree"));
        QVERIFY(!keyExists(HKEY_LOCAL_MACHINE, "Tree"));
        QVERIFY(keyExists(HKEY_LOCAL_MACHINE, "TreeSibling"));
        QVERIFY(!DeleteValueOrKey("", "", "", HKEY_LOCAL_MACHINE, "Tree"));

        // A root is never emptied, and a root the lister does not know keeps its subtree.
        QVERIFY(!DeleteValueOrKey("", "", "", HKEY_LOCAL_MACHINE, ""));
        QVERIFY(keyExists(HKEY_LOCAL_MACHINE, "TreeSibling"));
        QVERIFY(orv::test::setRaw(HKEY_PERFORMANCE_DATA, "Perf\\Sub", "v", REG_SZ, "x"));
        QVERIFY(!DeleteValueOrKey("", "", "", HKEY_PERFORMANCE_DATA, "Perf"));
        QVERIFY(keyExists(HKEY_PERFORMANCE_DATA, "Perf\\Sub"));
    }

    void listSubKeysWithFlags()
    {
        QVERIFY(orv::test::setRaw(HKEY_CURRENT_USER, "List\\leaf", "v", REG_SZ, "x"));
        QVERIFY(orv::test::setRaw(HKEY_CURRENT_USER, "List\\Branch\\Deeper", "v", REG_SZ, "x"));
        QStringList names{"stale"};
        // Both lists are seeded with stale entries to show that ListSubKeys replaces them rather
        // than appending.
        QList<bool> flags{true, true};
        QString path = "List/";
        // The root name matches in any case, and path is rewritten in place with its slash turned
        // into a backslash.
        ListSubKeys(names, flags, "hkey_current_user", path, true);
        QCOMPARE(path, QString("List\\"));
        QCOMPARE(names, (QStringList{"Branch", "leaf"}));
        // Branch, which has a subkey of its own, is flagged true; leaf is flagged false.
        QCOMPARE(flags, (QList<bool>{true, false}));
        // With the last argument false, names are still filled but flags are cleared.
        ListSubKeys(names, flags, "HKEY_CURRENT_USER", path, false);
        QCOMPARE(names.size(), 2);
        QVERIFY(flags.isEmpty());
        // An unknown root empties names.
        ListSubKeys(names, flags, "HKEY_NOWHERE", path, false);
        QVERIFY(names.isEmpty());
    }

private:
    std::unique_ptr<orv::test::TempRegistry> registry_;
    std::unique_ptr<orv::test::MessageRecorder> messages_;
};

// The test runs without a GUI application object, so dialogs can only be observed through the
// recorder.
QTEST_GUILESS_MAIN(RegistryLayersTest)
#include "tst_registry_layers.moc"
