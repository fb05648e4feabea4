// The registry calls against the store: names, ordering, buffer rules,
// status codes and limits as callers of the Windows API rely on them.
#include "regapi/RegistryApi.h"
#include "regapi/RegistryBulk.h"
#include "support/ForwardingBackend.h"
#include "support/TempRegistry.h"

#include <QtTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Returns 0 for any failure status, so a caller can QVERIFY the handle directly.
HKEY create(HKEY root, const char* path)
{
    HKEY key = 0;
    const LONG status = RegCreateKeyA(root, path, &key);
    return status == ERROR_SUCCESS ? key : 0;
}

// Passes the string's bytes and size exactly, so a terminating NUL is stored only when the
// std::string holds one, as in std::string("one", 4).
LONG setBytes(HKEY key, const char* name, DWORD type, const std::string& bytes)
{
    return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                          static_cast<DWORD>(bytes.size()));
}

// Enumerates from index 0 and stops at the first status other than success; that is normally
// ERROR_NO_MORE_ITEMS, but a name too long for the 800-byte buffer ends the list there as well.
std::vector<std::string> subKeys(HKEY key)
{
    std::vector<std::string> names;
    char buffer[800];
    for (DWORD i = 0;; ++i) {
        // Reset on every pass because each call overwrites it with the length of the name it
        // returned, which excludes the NUL and is the length used for the name below.
        DWORD length = sizeof buffer;
        if (RegEnumKeyExA(key, i, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(buffer, length);
    }
    return names;
}

// Same loop as subKeys, but over value names with a 256-byte buffer; an empty value name comes
// back as an empty string.
std::vector<std::string> valueNames(HKEY key)
{
    std::vector<std::string> names;
    char buffer[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof buffer;
        if (RegEnumValueA(key, i, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(buffer, length);
    }
    return names;
}

// The subkeys of key with one value each, read one call per subkey.
std::vector<orv::platform::SubKeyValue> subKeysWithValueOneByOne(HKEY key, const char* valueName)
{
    std::vector<orv::platform::SubKeyValue> entries;
    for (const std::string& name : subKeys(key)) {
        orv::platform::SubKeyValue& entry = entries.emplace_back();
        entry.name = name;
        HKEY sub = 0;
        entry.status = RegOpenKeyExA(key, name.c_str(), 0, KEY_READ, &sub);
        if (entry.status != ERROR_SUCCESS)
            continue;
        DWORD size = 0;
        // First call with a null buffer only reports the size; the second call reads into a buffer
        // resized to exactly that size.
        entry.status = RegQueryValueExA(sub, valueName, nullptr, &entry.type, nullptr, &size);
        if (entry.status == ERROR_SUCCESS) {
            entry.data.resize(size);
            entry.status = RegQueryValueExA(sub, valueName, nullptr, &entry.type,
                                            reinterpret_cast<BYTE*>(entry.data.data()), &size);
        }
        RegCloseKey(sub);
    }
    return entries;
}

// Every value of a key in enumeration order: name, type and bytes.
QStringList valueDump(HKEY key)
{
    QStringList lines;
    char name[256];
    BYTE data[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name, size = sizeof data, type = 0;
        if (RegEnumValueA(key, i, name, &length, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        lines << QString::fromUtf8(name, length) + QStringLiteral(" %1 ").arg(type) +
                     QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(data), size).toHex());
    }
    return lines;
}

// RegEnumKeysWithValuesA's answer split by value name: for each name, the
// subkeys with that value, as RegEnumKeysWithValueA gives them; at most
// limit subkeys (the visitor then ends the call).
std::vector<std::vector<orv::platform::SubKeyValue>> subKeysWithValues(HKEY key, const std::vector<std::string>& names,
                                                                      LONG& status, std::size_t limit = SIZE_MAX)
{
    std::vector<std::string_view> views(names.begin(), names.end());
    std::vector<std::vector<orv::platform::SubKeyValue>> byName(names.size());
    std::size_t visited = 0;
    status = orv::regapi::RegEnumKeysWithValuesA(
        key, views, [&](std::string_view name, std::span<const orv::platform::ValueRead> values) {
            if (values.size() != names.size())
                return false;
            for (std::size_t i = 0; i < names.size(); ++i) {
                // A value that was not read keeps type REG_NONE and empty data, and only its
                // status is copied.
                orv::platform::SubKeyValue entry{std::string(name), values[i].status, REG_NONE, {}};
                if (values[i].status == ERROR_SUCCESS) {
                    entry.type = values[i].type;
                    entry.data = std::string(values[i].data);
                }
                byName[i].push_back(std::move(entry));
            }
            return ++visited < limit;
        });
    return byName;
}

// One line per entry, "name status type hex", so two results can be compared as QStringLists and
// any mismatch shows up readably.
QStringList describe(const std::vector<orv::platform::SubKeyValue>& entries)
{
    QStringList lines;
    for (const auto& entry : entries) {
        lines << QString::fromStdString(entry.name) + QStringLiteral(" %1 %2 ").arg(entry.status).arg(entry.type) +
                     QString::fromLatin1(QByteArray::fromStdString(entry.data).toHex());
    }
    return lines;
}

}  // namespace

// Each test opens a fresh TempRegistry in init and drops it in cleanup, so every test starts from
// empty roots; tests that install a ForwardingBackend set it up themselves.
class RegistryApiTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        registry_ = std::make_unique<orv::test::TempRegistry>();
        QVERIFY(registry_->ok());
    }
    void cleanup() { registry_.reset(); }

    void namesCompareWithoutCaseAndKeepTheirCase()
    {
        const HKEY base = create(HKEY_LOCAL_MACHINE, "Software\\Names");
        QVERIFY(base);
        HKEY b = 0;
        DWORD disposition = 0;
        // "b" is new on first creation; creating "B" afterwards opens that same key, as the
        // disposition shows.
        QCOMPARE(RegCreateKeyExA(base, "b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &b, &disposition), ERROR_SUCCESS);
        QCOMPARE(disposition, REG_CREATED_NEW_KEY);
        HKEY upperB = 0;
        QCOMPARE(RegCreateKeyExA(base, "B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &upperB, &disposition), ERROR_SUCCESS);
        QCOMPARE(disposition, REG_OPENED_EXISTING_KEY);
        QVERIFY(create(base, "c"));
        HKEY c = 0;
        // Opening "C" finds "c": lookup ignores case.
        QCOMPARE(RegOpenKeyExA(base, "C", 0, KEY_READ, &c), ERROR_SUCCESS);
        QVERIFY(create(base, "\xC3\x84rger"));  // "Ärger"
        HKEY umlaut = 0;
        // Case folding also covers the non-ASCII Ä and ä in their UTF-8 form.
        QCOMPARE(RegOpenKeyExA(base, "\xC3\xA4RGER", 0, KEY_READ, &umlaut), ERROR_SUCCESS);  // "äRGER"
        QVERIFY(create(base, "Stra\xC3\x9F" "e"));  // sharp s is not folded to "SS"
        HKEY strasse = 0;
        QCOMPARE(RegOpenKeyExA(base, "STRASSE", 0, KEY_READ, &strasse), ERROR_FILE_NOT_FOUND);

        // Names are listed in the case they were created with, in the upper-cased order the next
        // test checks: B, C, STRAßE, then ÄRGER, whose first UTF-8 byte is above every ASCII
        // letter.
        const std::vector<std::string> expected{"b", "c", "Stra\xC3\x9F" "e", "\xC3\x84rger"};
        QCOMPARE(subKeys(base), expected);

        QCOMPARE(setBytes(b, "Value", REG_SZ, std::string("one", 4)), ERROR_SUCCESS);
        // Writing "VALUE" through the second handle replaces "Value": one value remains, under its
        // first spelling, holding the second write's data.
        QCOMPARE(setBytes(upperB, "VALUE", REG_SZ, std::string("two", 4)), ERROR_SUCCESS);
        QCOMPARE(valueNames(b), std::vector<std::string>{"Value"});
        char data[8] = {};
        DWORD size = sizeof data;
        QCOMPARE(RegQueryValueExA(b, "vAlUe", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size), ERROR_SUCCESS);
        QCOMPARE(std::string(data), std::string("two"));
        // ß matches itself in either case of the other letters, but does not match "SS".
        QCOMPARE(setBytes(b, "Gr\xC3\xB6\xC3\x9F" "e", REG_SZ, "x"), ERROR_SUCCESS);  // "Größe"
        DWORD sizeOnly = 0;
        QCOMPARE(RegQueryValueExA(b, "GR\xC3\x96\xC3\x9F" "E", nullptr, nullptr, nullptr, &sizeOnly), ERROR_SUCCESS);
        QCOMPARE(RegQueryValueExA(b, "GR\xC3\x96SSE", nullptr, nullptr, nullptr, &sizeOnly), ERROR_FILE_NOT_FOUND);
        // Value names must match in full; neither a prefix nor a longer name finds the value.
        QCOMPARE(RegQueryValueExA(b, "Valu", nullptr, nullptr, nullptr, &sizeOnly), ERROR_FILE_NOT_FOUND);
        QCOMPARE(RegQueryValueExA(b, "Values", nullptr, nullptr, nullptr, &sizeOnly), ERROR_FILE_NOT_FOUND);
        // The five handles opened above are each closed successfully.
        for (HKEY key : {base, b, upperB, c, umlaut})
            QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);
    }

    void subkeysEnumerateInUpperCasedOrder()
    {
        const HKEY base = create(HKEY_LOCAL_MACHINE, "Order");
        // Created out of order, so the enumeration order cannot come from creation order.
        for (const char* name : {"_x", "b", "Z", "a", "B2", "10", "9"})
            QVERIFY(create(base, name));
        // Sorted by upper-cased bytes: "10" before "9" because '1' is less than '9', digits before
        // letters, "B" before "B2", and "_x" last because '_' (0x5F) sorts after 'Z' (0x5A) once
        // the letters are upper-cased.
        const std::vector<std::string> expected{"10", "9", "a", "b", "B2", "Z", "_x"};
        QCOMPARE(subKeys(base), expected);
    }

    void valuesKeepCreationOrderAndPlaceWhenRewritten()
    {
        const HKEY key = create(HKEY_CURRENT_USER, "Values");
        // The empty name is the default value and takes a position like any other name.
        for (const char* name : {"zeta", "Alpha", "", "mid"})
            QCOMPARE(setBytes(key, name, REG_SZ, std::string("x", 2)), ERROR_SUCCESS);
        // Rewriting "Alpha" as "ALPHA" with another type keeps its place and original case; only
        // the type and data change.
        QCOMPARE(setBytes(key, "ALPHA", REG_DWORD, std::string("\x01\0\0\0", 4)), ERROR_SUCCESS);
        const std::vector<std::string> expected{"zeta", "Alpha", "", "mid"};
        QCOMPARE(valueNames(key), expected);
        DWORD type = 0;
        QCOMPARE(RegQueryValueExA(key, "alpha", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
        QCOMPARE(type, REG_DWORD);
        // Deleting a value and writing it again moves it to the end of the order.
        QCOMPARE(RegDeleteValueA(key, "zeta"), ERROR_SUCCESS);
        QCOMPARE(setBytes(key, "zeta", REG_SZ, "y"), ERROR_SUCCESS);
        QCOMPARE(valueNames(key).back(), std::string("zeta"));
    }

    void queryFollowsTheBufferRules_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<uint>("type");
        QTest::addColumn<uint>("bufferSize");
        QTest::addColumn<int>("status");
        QTest::addColumn<uint>("reportedSize");
        // Each row stores the value and reads it back into a buffer of bufferSize bytes that
        // starts filled with 0xEE, so any byte the call did not write still shows as EE.
        QTest::addColumn<QByteArray>("buffer");  // the buffer afterwards, filled with 0xEE at first

        const QByteArray fill4(4, '\xEE');
        QTest::newRow("string with NUL") << QByteArray("abc", 4) << uint(REG_SZ) << 10u << 0 << 4u
                                         << QByteArray("abc\0", 4) + QByteArray(6, '\xEE');
        // Stored without a NUL: if there is room, one is written after the data, but the reported
        // size stays at 3.
        QTest::newRow("string without NUL, room for one") << QByteArray("abc") << uint(REG_SZ) << 10u << 0 << 3u
                                                          << QByteArray("abc\0", 4) + QByteArray(6, '\xEE');
        // With a buffer exactly the size of the data, no NUL is added and the call still succeeds.
        QTest::newRow("string without NUL, exact buffer") << QByteArray("abc") << uint(REG_SZ) << 3u << 0 << 3u
                                                          << QByteArray("abc");
        // Empty string data: a single NUL is written and the reported size is 0.
        QTest::newRow("empty data") << QByteArray() << uint(REG_SZ) << 4u << 0 << 0u << QByteArray("\0", 1) + QByteArray(3, '\xEE');
        // Buffer too small: ERROR_MORE_DATA, the size becomes the 4 bytes needed, and the buffer
        // is left untouched.
        QTest::newRow("string too long") << QByteArray("abc", 4) << uint(REG_SZ) << 3u << int(ERROR_MORE_DATA) << 4u
                                         << QByteArray(3, '\xEE');
        QTest::newRow("dword into 2 bytes") << QByteArray("\x01\x02\x03\x04", 4) << uint(REG_DWORD) << 2u
                                            << int(ERROR_MORE_DATA) << 4u << QByteArray(2, '\xEE');
        // A two-byte REG_DWORD comes back as stored, two bytes, with no padding to four.
        QTest::newRow("two-byte dword") << QByteArray("\x07\x00", 2) << uint(REG_DWORD) << 4u << 0 << 2u
                                        << QByteArray("\x07\x00", 2) + QByteArray(2, '\xEE');
        // Only string types get a terminator added; binary data is returned as is.
        QTest::newRow("binary is not terminated") << QByteArray("\x00\xFF", 2) << uint(REG_BINARY) << 4u << 0 << 2u
                                                  << QByteArray("\x00\xFF", 2) + QByteArray(2, '\xEE');
        // A type number the API does not define is stored and returned unchanged.
        QTest::newRow("unknown type kept") << QByteArray("\x10\x20\x30", 3) << 0x7FFF0001u << 3u << 0 << 3u
                                           << QByteArray("\x10\x20\x30", 3);
    }
    void queryFollowsTheBufferRules()
    {
        QFETCH(QByteArray, stored);
        QFETCH(uint, type);
        QFETCH(uint, bufferSize);
        QFETCH(int, status);
        QFETCH(uint, reportedSize);
        QFETCH(QByteArray, buffer);

        const HKEY key = create(HKEY_LOCAL_MACHINE, "Query");
        QCOMPARE(RegSetValueExA(key, "v", 0, type, reinterpret_cast<const BYTE*>(stored.constData()),
                                static_cast<DWORD>(stored.size())),
                 ERROR_SUCCESS);
        // Starts at 12345 so the test shows that a query with a null buffer replaces it with the
        // stored size.
        DWORD sizeOnly = 12345, typeOnly = 0;
        QCOMPARE(RegQueryValueExA(key, "v", nullptr, &typeOnly, nullptr, &sizeOnly), ERROR_SUCCESS);
        QCOMPARE(sizeOnly, DWORD(stored.size()));
        QCOMPARE(typeOnly, DWORD(type));

        QByteArray data(static_cast<qsizetype>(bufferSize), '\xEE');
        DWORD size = bufferSize;
        QCOMPARE(RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size), status);
        QCOMPARE(size, DWORD(reportedSize));
        QCOMPARE(data, buffer);
        RegCloseKey(key);
    }

    void enumerationStatuses()
    {
        const HKEY base = create(HKEY_LOCAL_MACHINE, "Enum");
        QVERIFY(create(base, "abcdef"));
        char name[4];
        DWORD length = sizeof name;
        // A 4-byte buffer cannot hold six characters plus NUL.
        QCOMPARE(RegEnumKeyExA(base, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
        char big[16];
        length = sizeof big;
        QCOMPARE(RegEnumKeyExA(base, 0, big, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        // The returned length leaves out the NUL.
        QCOMPARE(length, DWORD(6));
        length = sizeof big;
        QCOMPARE(RegEnumKeyExA(base, 1, big, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
        // For RegEnumKeyA the size includes the NUL: 6 bytes is one too few for "abcdef", 7 is
        // enough.
        QCOMPARE(RegEnumKeyA(base, 0, big, 6), ERROR_MORE_DATA);
        QCOMPARE(RegEnumKeyA(base, 0, big, 7), ERROR_SUCCESS);
        DWORD valueLength = sizeof big;
        // The key has subkeys but no values, so value enumeration ends at index 0.
        QCOMPARE(RegEnumValueA(base, 0, big, &valueLength, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    }

    void deletionStatuses()
    {
        const HKEY parent = create(HKEY_LOCAL_MACHINE, "Del\\Parent\\Child");
        QVERIFY(parent);
        // A key that still has a subkey is not deleted, and the refusal comes as
        // ERROR_ACCESS_DENIED; the child remains reachable afterwards.
        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Del\\Parent"), ERROR_ACCESS_DENIED);
        HKEY still = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Del\\Parent\\Child", 0, KEY_ALL_ACCESS, &still), ERROR_SUCCESS);
        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Del\\Missing"), ERROR_FILE_NOT_FOUND);
        QCOMPARE(RegDeleteValueA(parent, "nothing"), ERROR_FILE_NOT_FOUND);
        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Del\\Parent\\Child"), ERROR_SUCCESS);

        // A handle to a deleted key is dead for every later use.
        DWORD size = 0;
        QCOMPARE(RegQueryValueExA(still, "x", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
        QCOMPARE(setBytes(still, "x", REG_SZ, "y"), ERROR_KEY_DELETED);
        HKEY child = 0;
        QCOMPARE(RegCreateKeyA(still, "again", &child), ERROR_KEY_DELETED);
        // Closing a dead handle still succeeds once; a second close finds no handle.
        QCOMPARE(RegCloseKey(still), ERROR_SUCCESS);
        QCOMPARE(RegCloseKey(still), ERROR_INVALID_HANDLE);

        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED);  // a root stays
        QVERIFY(create(HKEY_LOCAL_MACHINE, "Tree\\a\\b\\c"));
        // RegDeleteTreeA removes the key with all its levels, and the path is matched without
        // case.
        QCOMPARE(RegDeleteTreeA(HKEY_LOCAL_MACHINE, "tree"), ERROR_SUCCESS);
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Tree", 0, KEY_READ, &still), ERROR_FILE_NOT_FOUND);
    }

    void limitsAndMalformedPaths_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("createStatus");
        // A key name of 255 characters is accepted and 256 is refused.
        QTest::newRow("255 characters") << QByteArray(255, 'k') << 0;
        QTest::newRow("256 characters") << QByteArray(256, 'k') << int(ERROR_INVALID_PARAMETER);
        // 255 two-byte characters make 510 bytes and are still accepted, so the limit counts
        // characters, not bytes.
        QTest::newRow("255 two-byte characters") << QByteArray("\xC3\xA9").repeated(255) << 0;
        // An empty level inside the path, or a leading backslash, is refused, while a single
        // trailing backslash is accepted.
        QTest::newRow("empty level") << QByteArray("a\\\\b") << int(ERROR_INVALID_PARAMETER);
        QTest::newRow("leading backslash") << QByteArray("\\a") << int(ERROR_INVALID_PARAMETER);
        QTest::newRow("one trailing backslash") << QByteArray("a\\b\\") << 0;
    }
    void limitsAndMalformedPaths()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, createStatus);
        HKEY key = 0;
        QCOMPARE(RegCreateKeyA(HKEY_LOCAL_MACHINE, path.constData(), &key), createStatus);
        // A refused path must leave HKEY_LOCAL_MACHINE with no subkeys at all, so no leading part
        // of it was created.
        if (createStatus == 0)
            QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);
        else
            QCOMPARE(subKeys(HKEY_LOCAL_MACHINE), std::vector<std::string>{});
    }

    void valueNameLimit()
    {
        const HKEY key = create(HKEY_CURRENT_USER, "Long");
        // A value name of 16383 characters is accepted and 16384 is refused; manyValuesInOneCall
        // relies on that limit.
        QCOMPARE(setBytes(key, std::string(16383, 'v').c_str(), REG_SZ, "x"), ERROR_SUCCESS);
        QCOMPARE(setBytes(key, std::string(16384, 'v').c_str(), REG_SZ, "x"), ERROR_INVALID_PARAMETER);
    }

    void accessRightsOfTheHandle()
    {
        QVERIFY(create(HKEY_LOCAL_MACHINE, "Rights"));
        HKEY readOnly = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Rights", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
        // The rights asked for when opening bind the handle: a read-only handle cannot write and a
        // write-only handle cannot query.
        QCOMPARE(setBytes(readOnly, "v", REG_SZ, "x"), ERROR_ACCESS_DENIED);
        HKEY writeOnly = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Rights", 0, KEY_WRITE, &writeOnly), ERROR_SUCCESS);
        QCOMPARE(setBytes(writeOnly, "v", REG_SZ, "x"), ERROR_SUCCESS);
        DWORD size = 0;
        QCOMPARE(RegQueryValueExA(writeOnly, "v", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
        QCOMPARE(RegQueryValueExA(readOnly, "v", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
        // A handle value that no call returned gives ERROR_INVALID_HANDLE.
        QCOMPARE(RegQueryValueExA(0x1234, "v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    }

    // Creating through a handle without the right to create subkeys only
    // opens keys that exist; a refused creation leaves no trace.
    void createWithoutTheCreateRight_data()
    {
        QTest::addColumn<uint>("access");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<uint>("disposition");
        QTest::newRow("new key, read access") << uint(KEY_READ) << QByteArray("New") << int(ERROR_ACCESS_DENIED) << 0u;
        // Even with Existing present, the new levels below it are refused as a whole.
        QTest::newRow("new path under an existing key")
            << uint(KEY_READ) << QByteArray("Existing\\New\\Deeper") << int(ERROR_ACCESS_DENIED) << 0u;
        QTest::newRow("new key, set-value access")
            << uint(KEY_SET_VALUE) << QByteArray("New") << int(ERROR_ACCESS_DENIED) << 0u;
        QTest::newRow("existing key, read access")
            << uint(KEY_READ) << QByteArray("existing") << int(ERROR_SUCCESS) << uint(REG_OPENED_EXISTING_KEY);
        // With the create right, both new levels are made at once and reported as a new key.
        QTest::newRow("new key, create right")
            << uint(KEY_CREATE_SUB_KEY) << QByteArray("New\\Deeper") << int(ERROR_SUCCESS) << uint(REG_CREATED_NEW_KEY);
    }
    void createWithoutTheCreateRight()
    {
        QFETCH(uint, access);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(uint, disposition);
        // Every row starts with Rights\Existing in place; the parent is opened with the row's
        // access mask.
        QVERIFY(create(HKEY_LOCAL_MACHINE, "Rights\\Existing"));
        HKEY parent = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Rights", 0, access, &parent), ERROR_SUCCESS);
        HKEY key = 0;
        DWORD result = 0;
        QCOMPARE(RegCreateKeyExA(parent, path.constData(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key,
                                 &result),
                 status);
        RegCloseKey(parent);
        if (status == ERROR_SUCCESS) {
            QCOMPARE(result, DWORD(disposition));
            RegCloseKey(key);
        }
        // What a second connection to the store sees: only what was allowed.
        const std::vector<std::string> expected =
            status == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY ? std::vector<std::string>{"Existing", "New"}
                                                                          : std::vector<std::string>{"Existing"};
        // The folder is opened again, so the subkey checks below see what the store actually holds
        // after the call.
        QVERIFY(orv::regapi::useRegistryFolder(registry_->folder()));
        const HKEY rights = create(HKEY_LOCAL_MACHINE, "Rights");
        QCOMPARE(subKeys(rights), expected);
        const HKEY existing = create(HKEY_LOCAL_MACHINE, "Rights\\Existing");
        // No row may leave a partial New under Existing, not even the refused deeper path.
        QVERIFY(subKeys(existing).empty());
        RegCloseKey(existing);
        RegCloseKey(rights);
    }

    // The subkeys of a key with one value each, in one call, give what one
    // call per subkey gives: the enumeration's order, the value found by any
    // case of its name, its type and bytes exactly. The SQLite store answers
    // with one query, a backend without its own answer through the default.
    void subKeysWithOneValueEach_data()
    {
        QTest::addColumn<QByteArray>("valueName");
        QTest::addColumn<int>("found");  // how many subkeys have it
        QTest::newRow("name as written") << QByteArray("DisplayName") << 5;
        QTest::newRow("name in other case") << QByteArray("DISPLAYNAME") << 5;
        QTest::newRow("default value") << QByteArray() << 1;
        QTest::newRow("non-ASCII name") << QByteArray("\xC3\x9Cml") << 1;
        QTest::newRow("missing everywhere") << QByteArray("Nowhere") << 0;
    }
    void subKeysWithOneValueEach()
    {
        QFETCH(QByteArray, valueName);
        QFETCH(int, found);
        const HKEY list = create(HKEY_LOCAL_MACHINE, "List");
        // Eight values spread over five subkeys, with the value name in mixed case, several types,
        // data with and without NUL, and an empty string; DisplayName is found in beta, Alpha,
        // zed, Über and Ärger (five), the default value only in Ärger, and "üML" matches "Üml" by
        // case folding.
        const struct {
            const char* key;
            const char* value;
            DWORD type;
            std::string data;
        } values[] = {
            {"beta", "DISPLAYNAME", REG_EXPAND_SZ, "beta without NUL"},
            {"Alpha", "DisplayName", REG_SZ, std::string("Alpha\0", 6)},
            {"Alpha", "Other", REG_SZ, std::string("other\0", 6)},
            {"zed", "displayname", REG_BINARY, std::string("\0\x01\xFF", 3)},
            {"\xC3\x9C" "ber", "DisplayName", REG_SZ, std::string()},
            {"\xC3\x9C" "ber", "\xC3\xBCML", REG_DWORD, std::string("\x04\0\0\0", 4)},
            {"\xC3\x84rger", "", REG_SZ, std::string("default\0", 8)},
            {"\xC3\x84rger", "DisplayName", REG_MULTI_SZ, std::string("one\0two\0\0", 9)},
        };
        for (const auto& v : values) {
            const HKEY key = create(list, v.key);
            QCOMPARE(setBytes(key, v.value, v.type, v.data), ERROR_SUCCESS);
            RegCloseKey(key);
        }
        // Gamma has no values and a subkey of its own, so it appears with a not-found status, and
        // Deeper does not appear at this level.
        RegCloseKey(create(list, "Gamma\\Deeper"));  // no values, a subkey of its own

        const std::vector<orv::platform::SubKeyValue> oneByOne = subKeysWithValueOneByOne(list, valueName.constData());
        const QStringList expected = describe(oneByOne);
        // Six subkeys: the five above plus Gamma, each listed whatever the status of its value.
        QCOMPARE(expected.size(), 6);
        QCOMPARE(std::count_if(oneByOne.begin(), oneByOne.end(), [](const auto& e) { return e.status == 0; }), found);
        // Upper-cased, ALPHA sorts before BETA, GAMMA and ZED, and before the names that start
        // with a UTF-8 byte above ASCII, so Alpha is first.
        QCOMPARE(QString::fromStdString(oneByOne.front().name), QStringLiteral("Alpha"));

        std::vector<orv::platform::SubKeyValue> bulk;
        // The one-call answer must match the per-subkey answer line for line, statuses included.
        QCOMPARE(orv::regapi::RegEnumKeysWithValueA(list, valueName.constData(), bulk), ERROR_SUCCESS);
        QCOMPARE(describe(bulk), expected);

        // Several names at once, the same name twice among them: each as
        // if asked alone; a visitor that stops ends the call there.
        const std::vector<std::string> names = {valueName.toStdString(), "OTHER", "", "missing",
                                                valueName.toStdString()};
        std::vector<QStringList> alone;
        for (const std::string& name : names)
            alone.push_back(describe(subKeysWithValueOneByOne(list, name.c_str())));
        auto checkSeveral = [&] {
            LONG status = -1;
            const auto several = subKeysWithValues(list, names, status);
            QCOMPARE(status, ERROR_SUCCESS);
            for (std::size_t i = 0; i < names.size(); ++i)
                QCOMPARE(describe(several[i]), alone[i]);
            const auto firstTwo = subKeysWithValues(list, names, status, 2);
            QCOMPARE(status, ERROR_SUCCESS);
            // With a limit of two, the first name's list is exactly the first two subkeys of its
            // one-by-one list.
            QCOMPARE(describe(firstTwo[0]), alone[0].mid(0, 2));
        };
        checkSeveral();

        // Wraps the current store in ForwardingBackend; the data stays the same, so every answer
        // below must equal the ones above.
        orv::regapi::setRegistry(std::make_shared<orv::test::ForwardingBackend>(orv::regapi::registry()));
        std::vector<orv::platform::SubKeyValue> byDefault;
        QCOMPARE(orv::regapi::RegEnumKeysWithValueA(list, valueName.constData(), byDefault), ERROR_SUCCESS);
        QCOMPARE(describe(byDefault), expected);
        checkSeveral();
        RegCloseKey(list);
    }

    void subKeysWithOneValueEachNeedsTheEnumerateRight()
    {
        RegCloseKey(create(HKEY_LOCAL_MACHINE, "List\\Entry"));
        HKEY list = 0;
        // The handle may query values but not enumerate subkeys, so both bulk calls are refused.
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "List", 0, KEY_QUERY_VALUE, &list), ERROR_SUCCESS);
        std::vector<orv::platform::SubKeyValue> entries;
        QCOMPARE(orv::regapi::RegEnumKeysWithValueA(list, "v", entries), ERROR_ACCESS_DENIED);
        QCOMPARE(orv::regapi::RegEnumKeysWithValueA(0x1234, "v", entries), ERROR_INVALID_HANDLE);
        // Failed calls leave the output vector empty.
        QVERIFY(entries.empty());
        const std::string_view names[] = {"v"};
        int visits = 0;
        // The visitor would count every visit; visits staying 0 shows that a refused call never
        // reaches it.
        const auto count = [&](std::string_view, std::span<const orv::platform::ValueRead>) { return ++visits > 0; };
        QCOMPARE(orv::regapi::RegEnumKeysWithValuesA(list, names, count), ERROR_ACCESS_DENIED);
        QCOMPARE(visits, 0);
        RegCloseKey(list);
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "List\\Entry", 0, KEY_READ, &list), ERROR_SUCCESS);
        // The open handle's key is deleted, so both bulk calls through it report
        // ERROR_KEY_DELETED.
        QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "List\\Entry"), ERROR_SUCCESS);
        QCOMPARE(orv::regapi::RegEnumKeysWithValueA(list, "v", entries), ERROR_KEY_DELETED);
        LONG status = -1;
        subKeysWithValues(list, {"v"}, status);
        QCOMPARE(status, ERROR_KEY_DELETED);
        RegCloseKey(list);
    }

    // Many values in one call end as the same values one call each would
    // leave: order, a name given again (in another case) keeping its first
    // place and case, types and bytes; a name too long stops the writing
    // there. The SQLite store writes several per statement; a backend without
    // its own answer goes through the default.
    void manyValuesInOneCall_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("tooLongAt");  // -1: none
        QTest::newRow("one") << 1 << -1;
        QTest::newRow("seven") << 7 << -1;
        QTest::newRow("eight") << 8 << -1;
        QTest::newRow("twenty, in pieces") << 20 << -1;
        QTest::newRow("name too long at 11") << 20 << 11;
        QTest::newRow("name too long first") << 3 << 0;
    }
    void manyValuesInOneCall()
    {
        QFETCH(int, count);
        QFETCH(int, tooLongAt);
        std::vector<std::string> names, data;
        for (int i = 0; i < count; ++i) {
            // Every fifth repeats an earlier name in capitals.
            names.push_back(i % 5 == 4 ? "V" + std::to_string(i - 3) : "v" + std::to_string(i));
            // i % 3 copies of 'x', then the index and a NUL: i = 5 gives "xx5\0".
            data.push_back(std::string(std::size_t(i % 3), 'x') + std::to_string(i) + '\0');
        }
        // A last entry rewrites the DWORD "existing" that prepared creates, so it keeps its first
        // place and lower case.
        names.push_back("Existing");
        data.push_back("rewritten");
        if (tooLongAt >= 0)
            names[std::size_t(tooLongAt)] = std::string(16384, 'n');
        std::vector<orv::platform::ValueWrite> values;
        for (std::size_t i = 0; i < names.size(); ++i)
            values.push_back({names[i], DWORD(i % 2 ? REG_BINARY : REG_SZ), data[i]});

        auto prepared = [&](const char* path) {
            const HKEY key = create(HKEY_LOCAL_MACHINE, path);
            setBytes(key, "existing", REG_DWORD, "\x01\0\0\0");
            return key;
        };
        const HKEY oneByOne = prepared("One");
        LONG expectedStatus = ERROR_SUCCESS;
        std::size_t expectedFailed = 0;
        // The reference writes one value per call and stops at the first failure; expectedFailed
        // is that failing index.
        for (std::size_t i = 0; i < values.size() && expectedStatus == ERROR_SUCCESS; ++i) {
            expectedStatus = setBytes(oneByOne, names[i].c_str(), values[i].type, data[i]);
            expectedFailed = i;
        }
        const QStringList expected = valueDump(oneByOne);
        QCOMPARE(expectedStatus, tooLongAt < 0 ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER);
        // count 20 with no long name: 20 minus four repeats gives 16 new values, plus existing, so
        // 17 lines. A long name at 11 leaves indexes 0 to 10 written: 11 minus two repeats gives
        // 9, plus existing, so 10. A long name first leaves only existing.
        QCOMPARE(expected.size(), 1 + (tooLongAt < 0 ? count - count / 5 : tooLongAt - tooLongAt / 5));
        QVERIFY(expected.front().startsWith(QStringLiteral("existing ")));
        RegCloseKey(oneByOne);

        for (bool byDefault : {false, true}) {
            if (byDefault)
                orv::regapi::setRegistry(std::make_shared<orv::test::ForwardingBackend>(orv::regapi::registry()));
            const HKEY key = prepared(byDefault ? "Default" : "Bulk");
            // Starts at 99 so a call that never sets it shows up.
            std::size_t failed = 99;
            QCOMPARE(orv::regapi::RegSetValuesA(key, values, &failed), expectedStatus);
            if (expectedStatus != ERROR_SUCCESS)
                QCOMPARE(failed, expectedFailed);
            // On failure, the values written before the failing name stay, exactly as with one
            // call each.
            QCOMPARE(valueDump(key), expected);
            RegCloseKey(key);
        }
    }

    void manyValuesNeedTheSetRight()
    {
        QVERIFY(create(HKEY_LOCAL_MACHINE, "Guarded"));
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Guarded", 0, KEY_READ, &key), ERROR_SUCCESS);
        const std::string data("x", 1);
        const orv::platform::ValueWrite value{"v", REG_SZ, data};
        std::size_t failed = 99;
        QCOMPARE(orv::regapi::RegSetValuesA(key, std::span(&value, 1), &failed), ERROR_ACCESS_DENIED);
        // The refusal is reported at index 0, and no value is written.
        QCOMPARE(failed, std::size_t(0));
        QVERIFY(valueDump(key).isEmpty());
        // A null failed pointer is accepted when the handle itself is bad.
        QCOMPARE(orv::regapi::RegSetValuesA(0x1234, std::span(&value, 1), nullptr), ERROR_INVALID_HANDLE);
        RegCloseKey(key);
    }

    // A walk over a subtree visits each key once, depth first in enumeration
    // order, with its values in order: across blocks of siblings, whether the
    // SQLite store reads many keys at once or a backend without its own walk
    // goes key by key. The visitor can end it.
    void walkTreeVisitsEveryKeyInOrder()
    {
        HKEY tree = create(HKEY_LOCAL_MACHINE, "Tree");
        QCOMPARE(setBytes(tree, "top", REG_SZ, std::string("t\0", 2)), ERROR_SUCCESS);
        for (int i = 149; i >= 0; --i) {  // created backwards: ids run against the order
            // 1000 + i with its first digit dropped gives three digits, and odd i get a lower-case
            // k: i = 7 gives "k007", i = 0 gives "K000". The mixed case checks that sibling order
            // ignores case.
            const std::string name = (i % 2 ? "k" : "K") + std::to_string(1000 + i).substr(1);
            const HKEY key = create(tree, name.c_str());
            // "second" is written before "first", so value order follows creation, not the name.
            QCOMPARE(setBytes(key, "second", REG_BINARY, std::string(std::size_t(i % 4), '\x7F')), ERROR_SUCCESS);
            QCOMPARE(setBytes(key, "first", REG_DWORD, std::string("\x01\0\0\0", 4)), ERROR_SUCCESS);
            // i = 0, 7, ..., 147 gives 22 keys, each with Sub and Sub\Deep.
            if (i % 7 == 0) {
                const HKEY deep = create(key, "Sub\\Deep");
                QCOMPARE(setBytes(deep, "", REG_SZ, std::string("d\0", 2)), ERROR_SUCCESS);
                RegCloseKey(deep);
            }
            RegCloseKey(key);
        }
        auto walk = [&](int stopAfter, LONG& status) {
            QStringList lines;
            status = orv::regapi::RegWalkTreeA(
                tree,
                [&](std::string_view path, const std::vector<orv::platform::NamedValue>& values) {
                    QString line = QString::fromUtf8(path.data(), qsizetype(path.size()));
                    for (const auto& value : values)
                        line += QStringLiteral("|%1 %2 ").arg(QString::fromStdString(value.name)).arg(value.type) +
                                QString::fromLatin1(QByteArray::fromStdString(value.data).toHex());
                    lines << line;
                    // The walk ends once the line count equals stopAfter; -1 is never reached, so
                    // that walk runs to the end.
                    return lines.size() != stopAfter;
                },
                nullptr);
            return lines;
        };
        LONG status = 0;
        const QStringList lines = walk(-1, status);
        QCOMPARE(status, ERROR_SUCCESS);
        // The root, the 150 children, and two lines for each of the 22 keys with Sub\Deep.
        QCOMPARE(lines.size(), 1 + 150 + 22 * 2);
        // The root's path is empty. Type 1 is REG_SZ, and "t\0" shows as 7400.
        QCOMPARE(lines[0], QStringLiteral("|top 1 7400"));
        // K000 has zero 0x7F bytes (0 % 4), then its DWORD; Sub follows its parent before k001,
        // depth first.
        QCOMPARE(lines[1], QStringLiteral("K000|second 3 |first 4 01000000"));
        QCOMPARE(lines[2], QStringLiteral("K000\\Sub"));
        // The default value has an empty name, so the line shows "|" followed directly by a space.
        QCOMPARE(lines[3], QStringLiteral("K000\\Sub\\Deep| 1 6400"));
        QCOMPARE(lines[4], QStringLiteral("k001|second 3 7f|first 4 01000000"));
        QCOMPARE(lines.back(), QStringLiteral("k149|second 3 7f|first 4 01000000"));
        QCOMPARE(walk(70, status).size(), 70);
        // A visitor that stops the walk makes it return ERROR_CANCELLED.
        QCOMPARE(status, ERROR_CANCELLED);

        orv::regapi::setRegistry(std::make_shared<orv::test::ForwardingBackend>(orv::regapi::registry()));
        RegCloseKey(tree);
        // The handle is reopened after the backend switch, so the walk below goes through
        // ForwardingBackend.
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Tree", 0, KEY_READ, &tree), ERROR_SUCCESS);
        QCOMPARE(walk(-1, status), lines);
        QCOMPARE(status, ERROR_SUCCESS);
        QCOMPARE(walk(70, status), lines.mid(0, 70));
        QCOMPARE(status, ERROR_CANCELLED);
        RegCloseKey(tree);

        HKEY valuesOnly = 0;
        // Without the right to enumerate subkeys, the walk is refused.
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Tree", 0, KEY_QUERY_VALUE, &valuesOnly), ERROR_SUCCESS);
        QCOMPARE(orv::regapi::RegWalkTreeA(valuesOnly, [](auto, const auto&) { return true; }, nullptr),
                 ERROR_ACCESS_DENIED);
        RegCloseKey(valuesOnly);
    }

    void userRootLivesApartFromMachineRoots()
    {
        QVERIFY(create(HKEY_CURRENT_USER, "Only\\User"));
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Only", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        QCOMPARE(RegOpenKeyExA(HKEY_USERS, "Only", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        // HKEY_CURRENT_USER keeps its own file, apart from the machine roots.
        QVERIFY(QFileInfo::exists(registry_->folder() + "/user.db"));
        QVERIFY(QFileInfo::exists(registry_->folder() + "/machine.db"));
        DWORD subKeyCount = 0, maxLen = 0;
        QCOMPARE(RegQueryInfoKeyA(HKEY_CURRENT_USER, nullptr, nullptr, nullptr, &subKeyCount, &maxLen, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr),
                 ERROR_SUCCESS);
        // The user root has one subkey, "Only", whose name has 4 characters.
        QCOMPARE(subKeyCount, DWORD(1));
        QCOMPARE(maxLen, DWORD(4));
    }

    void transactionIsAllOrNothing()
    {
        {
            orv::regapi::RegistryTransaction transaction;
            // A new transaction reports success before anything is written through it.
            QCOMPARE(transaction.status(), ERROR_SUCCESS);
            QVERIFY(create(HKEY_LOCAL_MACHINE, "Undone\\Deep"));
            QVERIFY(create(HKEY_CURRENT_USER, "UndoneToo"));
        }  // no commit
        HKEY key = 0;
        // Leaving the scope without commit undoes the writes in both roots, even though they live
        // in separate files.
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Undone", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        QCOMPARE(RegOpenKeyExA(HKEY_CURRENT_USER, "UndoneToo", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        {
            orv::regapi::RegistryTransaction transaction;
            QVERIFY(create(HKEY_LOCAL_MACHINE, "Kept"));
            // commit keeps what was written inside the transaction once it ends.
            QCOMPARE(transaction.commit(), ERROR_SUCCESS);
        }
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Kept", 0, KEY_READ, &key), ERROR_SUCCESS);
    }

private:
    // Replaced in init and released in cleanup, so no test sees another test's data.
    std::unique_ptr<orv::test::TempRegistry> registry_;
};

QTEST_GUILESS_MAIN(RegistryApiTest)
#include "tst_registry_api.moc"
