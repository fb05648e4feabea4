// Export and import against a real (temporary) store, in-process.

#include "regapi/CurrentRegistry.h"
#include "regfile/RegFileStore.h"
#include "regfile/RegFileWriter.h"
#include "support/Files.h"
#include "support/ForwardingBackend.h"
#include "support/RegistryFixtures.h"
#include "support/TempRegistry.h"
#include "support/UnwritableFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <csignal>
#include <memory>

using namespace orv;
using namespace orv::regfile;
using namespace std::string_literals;
using orv::test::createKey;
using orv::test::keyExists;
using orv::test::readFile;


namespace {

// The folder of the .reg fixture files, given by the build; test file names are appended to it.
const QString kData = QStringLiteral(ORV_REGFILE_DATA);

// Copies with the explicit size, so NUL bytes in file contents survive.
std::string toStd(const QByteArray& b) { return std::string(b.constData(), static_cast<std::size_t>(b.size())); }

// Returns the exported bytes, or an empty string after a warning when the export fails, so callers
// can test with empty() or compare directly.
std::string exportOrEmpty(HKEY root, const std::string& path)
{
    std::string bytes;
    QString error;
    if (!exportKey(root, path, bytes, &error))
        qWarning("export failed: %s", qPrintable(error));
    return bytes;
}

// Everything in the store, for "unchanged" checks.
std::string snapshot()
{
    // Concatenates whole-root exports of five roots; comparing two snapshots shows whether an
    // import changed anything under them.
    std::string all;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT, HKEY_USERS, HKEY_CURRENT_CONFIG})
        all += exportOrEmpty(root, "");
    return all;
}

// While it lives, writing a file beyond the given size fails as a full disk
// does (the write returns an error instead of raising a signal).
class FileSizeLimit {
public:
    // Saves the current limit, ignores SIGXFSZ so a write past the limit fails instead of ending
    // the process, then lowers only the soft limit; the hard limit is left as it was, so the
    // destructor can raise the soft limit back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is restored before the old handler, so that handler is back only once no write
        // can pass the lowered limit.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // Copying is deleted, since two copies would each restore the limit and handler when
    // destroyed.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

// A backend that passes every call to the real store but refuses to set a
// value named "refuse": an import that fails half-way.
class RefusingBackend : public test::ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    // Only setValue is overridden; every other call and every other name reaches the real store
    // unchanged.
    LONG setValue(platform::KeyRef key, std::string_view name, DWORD type, std::string_view data) override
    {
        if (name == "refuse")
            return ERROR_ACCESS_DENIED;
        return ForwardingBackend::setValue(key, name, type, data);
    }
};

}  // namespace

// Tests export and import against a temporary store that init replaces for each test, so no test
// sees another's keys.
class TestRegFileStore : public QObject {
    Q_OBJECT

private:
    // Owns the temporary store; destroying it ends that store.
    std::unique_ptr<test::TempRegistry> store_;

    // The old store is destroyed before the new one is made, so two never exist at once; a failed
    // QVERIFY here returns from this helper only, while the failure is still recorded.
    void freshStore()
    {
        store_.reset();
        store_ = std::make_unique<test::TempRegistry>();
        QVERIFY(store_->ok());
    }

    // Every kind of value and name the round trip must carry.
    void fillEveryKind(HKEY root, const char* base)
    {
        // 6000 bytes so the binary value wraps over many lines; (i * 131) >> 3 gives varied byte
        // values.
        std::string kilobytes(6000, '\0');
        for (std::size_t i = 0; i < kilobytes.size(); ++i)
            kilobytes[i] = static_cast<char>((i * 131) >> 3);
        const std::string b = base;
        QVERIFY(orv::test::setRaw(root, base, "", REG_SZ, "default\0"s));
        QVERIFY(orv::test::setRaw(root, base, "plain", REG_SZ, "Hello, world\0"s));
        // The name and data hold backslash, double quote and =, each of which needs escaping in a
        // quoted string.
        QVERIFY(orv::test::setRaw(root, base, "back\\slash \"quote\" =equals", REG_SZ, "C:\\Program Files\\\"x\" = y\0"s));
        QVERIFY(orv::test::setRaw(root, base, "Größe ✓ 😀", REG_SZ, "Ünïcödé ✓ 😀\0"s));
        QVERIFY(orv::test::setRaw(root, base, "empty", REG_SZ, "\0"s));
        // Edge cases of REG_SZ: no bytes at all, no terminating NUL, an inner NUL, a line break in
        // the name, and bytes that are not valid UTF-8.
        QVERIFY(orv::test::setRaw(root, base, "no bytes", REG_SZ, ""));
        QVERIFY(orv::test::setRaw(root, base, "no NUL", REG_SZ, "abc"));
        QVERIFY(orv::test::setRaw(root, base, "inner NUL", REG_SZ, "a\0b\0"s));
        QVERIFY(orv::test::setRaw(root, base, "line\r\nbreaks", REG_SZ, "one\r\ntwo\0"s));
        QVERIFY(orv::test::setRaw(root, base, "not UTF-8", REG_SZ, "caf\xe9 \xff\xfe\0"s));
        QVERIFY(orv::test::setRaw(root, base, "expand", REG_EXPAND_SZ, "%SystemRoot%\\system32\\é.dll\0"s));
        QVERIFY(orv::test::setRaw(root, base, "expand no NUL", REG_EXPAND_SZ, "%A%"));
        QVERIFY(orv::test::setRaw(root, base, "multi", REG_MULTI_SZ, "one\0two\0Ü😀\0\0"s));
        QVERIFY(orv::test::setRaw(root, base, "multi empty", REG_MULTI_SZ, "\0"s));
        QVERIFY(orv::test::setRaw(root, base, "multi odd", REG_MULTI_SZ, "a\xc3\0\0"s));
        QVERIFY(orv::test::setRaw(root, base, "dword", REG_DWORD, "\x2a\0\0\0"s));
        // DWORDs of two and zero bytes, which only a hex form can carry.
        QVERIFY(orv::test::setRaw(root, base, "dword short", REG_DWORD, "\x01\x02"));
        QVERIFY(orv::test::setRaw(root, base, "dword empty", REG_DWORD, ""));
        QVERIFY(orv::test::setRaw(root, base, "big endian", REG_DWORD_BIG_ENDIAN, "\0\0\0\x2a"s));
        QVERIFY(orv::test::setRaw(root, base, "qword", REG_QWORD, "\x01\x02\x03\x04\x05\x06\x07\x08"));
        QVERIFY(orv::test::setRaw(root, base, "binary", REG_BINARY, kilobytes));
        QVERIFY(orv::test::setRaw(root, base, "binary empty", REG_BINARY, ""));
        QVERIFY(orv::test::setRaw(root, base, "none", REG_NONE, ""));
        QVERIFY(orv::test::setRaw(root, base, "none data", REG_NONE, "\x01"));
        QVERIFY(orv::test::setRaw(root, base, "link", REG_LINK, "\\Registry\\Machine"));
        QVERIFY(orv::test::setRaw(root, base, "type 0x100", 0x100, "\xff"));
        QVERIFY(orv::test::setRaw(root, base, "type 0xffffffff", 0xffffffff, "\x00\x01"s));
        // A 300-character value name, longer than the 255 a key level allows.
        QVERIFY(orv::test::setRaw(root, base, std::string(300, 'L'), REG_BINARY, kilobytes.substr(0, 100)));
        // Subkey names with brackets, semicolons, a leading dash, @, outer spaces and quotes, all
        // of which resemble syntax on a .reg line.
        for (const char* sub : {"Alpha", "beta", "Alpha\\Deep\\Deeper", "x]y [z];w", "-dash", "@at", "Ü key",
                                "  spaced  ", "\"quoted\""})
            QVERIFY(createKey(root, b + "\\" + sub));
        QVERIFY(orv::test::setRaw(root, (b + "\\Alpha\\Deep").c_str(), "v", REG_SZ, "deep\0"s));
        // A level of 255 characters, the longest the parser accepts.
        QVERIFY(createKey(root, b + "\\" + std::string(255, 'K')));
    }

private slots:
    // init and cleanup run around every test slot, so each starts with an empty store and none
    // outlives its test.
    void init() { freshStore(); }
    void cleanup() { store_.reset(); }

    void roundTripIsByteIdentical()
    {
        fillEveryKind(HKEY_LOCAL_MACHINE, "SOFTWARE\\Round Trip");
        // The first export, taken from the values as set; the second is taken after importing this
        // one into an empty store.
        const std::string first = exportOrEmpty(HKEY_LOCAL_MACHINE, "SOFTWARE\\Round Trip");
        QVERIFY(!first.empty());

        // A fresh store before the import, so any value the import failed to create is missing
        // from the second export.
        freshStore();
        QString error;
        QVERIFY2(importRegBytes(first, QStringLiteral("first.reg"), &error), qPrintable(error));
        const std::string second = exportOrEmpty(HKEY_LOCAL_MACHINE, "SOFTWARE\\Round Trip");
        // The sizes are compared first so a mismatch reports two numbers rather than two large
        // byte strings.
        QCOMPARE(second.size(), first.size());
        QVERIFY(second == first);

        // The bytes themselves survive, not only the text.
        DWORD type = 0;
        std::string data;
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Round Trip", "no NUL", type, data));
        QCOMPARE(type, REG_SZ);
        QCOMPARE(data, std::string("abc"));
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Round Trip", "not UTF-8", type, data));
        QCOMPARE(data, "caf\xe9 \xff\xfe\0"s);
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Round Trip", "multi", type, data));
        QCOMPARE(type, REG_MULTI_SZ);
        QCOMPARE(data, "one\0two\0Ü😀\0\0"s);
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Round Trip", "binary", type, data));
        QCOMPARE(data.size(), std::size_t(6000));
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Round Trip", "type 0xffffffff", type, data));
        QCOMPARE(type, DWORD(0xffffffff));
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Round Trip\\Alpha\\Deep", "v", type, data));
        QCOMPARE(data, "deep\0"s);
    }

    // The store reads a subtree many keys at a time; a backend that walks
    // key by key must give the same file.
    void exportIsTheSameThroughAKeyByKeyWalk()
    {
        // Adds 70 more keys, each with one four-byte DWORD, so the walk covers many sibling
        // subkeys.
        fillEveryKind(HKEY_LOCAL_MACHINE, "SOFTWARE\\Walk");
        for (int i = 0; i < 70; ++i)
            QVERIFY(orv::test::setRaw(HKEY_LOCAL_MACHINE, "SOFTWARE\\Walk\\Many\\" + std::to_string(i), "v", REG_DWORD,
                                      std::string(4, char(i))));
        const std::string direct = exportOrEmpty(HKEY_LOCAL_MACHINE, "SOFTWARE\\Walk");
        QVERIFY(direct.size() > 1000);
        // From here the store is reached through a forwarding backend; its export must give the
        // same bytes as the direct one.
        regapi::setRegistry(std::make_shared<test::ForwardingBackend>(regapi::registry()));
        QVERIFY(exportOrEmpty(HKEY_LOCAL_MACHINE, "SOFTWARE\\Walk") == direct);
    }

    void keyNameWithALineBreakStopsTheExport()
    {
        // The LF inside the key name cannot be written on a key line, so the export must fail.
        QVERIFY(orv::test::setRaw(HKEY_LOCAL_MACHINE, "SOFTWARE\\Odd\\Two\nLines", "v", REG_SZ, "x\0"s));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.reg"));
        QVERIFY(orv::test::writeFile(file, "earlier"));
        QString error;
        QVERIFY(!exportKeyToFile(QStringLiteral("HKLM\\SOFTWARE\\Odd"), file, &error));
        // The error names the key with the line break shown as \x0a, and the file written
        // beforehand keeps its content.
        QVERIFY2(error.contains(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Odd\\Two\\x0aLines has a line break")),
                 qPrintable(error));
        QCOMPARE(readFile(file), QByteArray("earlier"));
    }

    void roundTripOfAWholeRoot()
    {
        fillEveryKind(HKEY_CURRENT_USER, "Software\\A");
        // A value on the root itself must appear right under the bare [HKEY_CURRENT_USER] line.
        QVERIFY(orv::test::setRaw(HKEY_CURRENT_USER, "", "at the root", REG_SZ, "r\0"s));
        const std::string first = exportOrEmpty(HKEY_CURRENT_USER, "");
        const QString head = QStringLiteral("[HKEY_CURRENT_USER]\r\n\"at the root\"=\"r\"\r\n");
        // The expected head as QString's native UTF-16 units, which match the file's little-endian
        // bytes on a little-endian host.
        const QByteArray headBytes(reinterpret_cast<const char*>(head.utf16()), head.size() * 2);
        QVERIFY(QByteArray::fromStdString(first).contains(headBytes));
        freshStore();
        QString error;
        QVERIFY2(importRegBytes(first, QStringLiteral("root.reg"), &error), qPrintable(error));
        // Importing the whole-root export into a fresh store and exporting again must give the
        // same bytes.
        QVERIFY(exportOrEmpty(HKEY_CURRENT_USER, "") == first);
    }

    void exportWritesTheKeyAsGivenAndItsSubtreeInOrder()
    {
        // Keys b and A differ in case, and A gets z before a, so the order of keys and values can
        // be checked.
        QVERIFY(orv::test::setRaw(HKEY_LOCAL_MACHINE, "SOFTWARE\\T\\b", "2", REG_SZ, "b\0"s));
        QVERIFY(orv::test::setRaw(HKEY_LOCAL_MACHINE, "SOFTWARE\\T\\A", "z", REG_SZ, "1\0"s));
        QVERIFY(orv::test::setRaw(HKEY_LOCAL_MACHINE, "SOFTWARE\\T\\A", "a", REG_DWORD, "\1\0\0\0"s));
        QVERIFY(orv::test::setRaw(HKEY_LOCAL_MACHINE, "SOFTWARE\\T\\A\\c", "", REG_SZ, "c\0"s));
        std::string bytes;
        QString error;
        HKEY root = 0;
        std::string sub;
        // The argument uses a short root name, lowercase path and a trailing backslash; the subkey
        // keeps that spelling without the backslash.
        QVERIFY(parseKeyArgument(QStringLiteral("HKLM\\software\\t\\"), root, sub, &error));
        QCOMPARE(root, HKEY_LOCAL_MACHINE);
        QVERIFY2(exportKey(root, sub, bytes, &error), qPrintable(error));
        // The expected file: the key as given first, even with no values, then its subtree with
        // each parent before its children, A and its subkey before b, and values z then a in the
        // order they were set.
        RegFileWriter expected;
        expected.beginKey(HKEY_LOCAL_MACHINE, "software\\t");
        expected.endKey();
        expected.beginKey(HKEY_LOCAL_MACHINE, "software\\t\\A");
        expected.value("z", REG_SZ, "1\0"s);
        expected.value("a", REG_DWORD, "\1\0\0\0"s);
        expected.endKey();
        expected.beginKey(HKEY_LOCAL_MACHINE, "software\\t\\A\\c");
        expected.value("", REG_SZ, "c\0"s);
        expected.endKey();
        expected.beginKey(HKEY_LOCAL_MACHINE, "software\\t\\b");
        expected.value("2", REG_SZ, "b\0"s);
        expected.endKey();
        QVERIFY(bytes == expected.bytes());
    }

    void handWrittenFileImportsAndExportsIdentically()
    {
        // A hand-written file is imported, its values checked, and then exported again to compare
        // with it byte for byte.
        const QString path = kData + QStringLiteral("/handwritten-v5.reg");
        QString error;
        QVERIFY2(importRegFile(path, &error), qPrintable(error));
        const char* key = "SOFTWARE\\Orvintale Fixture";
        DWORD type = 0;
        std::string data;
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, key, "", type, data));
        QCOMPARE(data, "Default text\0"s);
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, key, "Escapes", type, data));
        QCOMPARE(data, "C:\\Program Files\\App \"quoted\" = yes\0"s);
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, key, "Name with \\ backslash, \"quotes\" and = sign", type, data));
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, key, "Größe", type, data));
        QCOMPARE(data, "Ünïcödé ✓ 😀\0"s);
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, key, "Count", type, data));
        QCOMPARE(type, REG_DWORD);
        QCOMPARE(data, "\x2a\0\0\0"s);
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, key, "Path", type, data));
        QCOMPARE(type, REG_EXPAND_SZ);
        QCOMPARE(data, "%SystemRoot%\\a\0"s);
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, key, "List", type, data));
        QCOMPARE(type, REG_MULTI_SZ);
        QCOMPARE(data, "one\0two\0\0"s);
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, key, "Big", type, data));
        QCOMPARE(type, REG_QWORD);
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, key, "NoNul", type, data));
        QCOMPARE(type, REG_SZ);
        QCOMPARE(data, std::string("ab"));
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, key, "Custom", type, data));
        QCOMPARE(type, DWORD(0x100));
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, key, "Long", type, data));
        QCOMPARE(data.size(), std::size_t(100));
        // The last byte of the 100-byte value, to check the end of a long hex list arrived.
        QCOMPARE(static_cast<unsigned char>(data[99]), 0x63u);
        QVERIFY(orv::test::readValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvintale Fixture\\x]y [z];w", "", type, data));
        QCOMPARE(data, "brackets\0"s);
        QVERIFY(keyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvintale Fixture\\Ü key"));

        // Exporting it again gives the hand-written file byte for byte.
        const std::string exported = exportOrEmpty(HKEY_LOCAL_MACHINE, key);
        const std::string fixture = toStd(readFile(path));
        QVERIFY(!fixture.empty());
        // On a mismatch the export is written to the temporary folder so it can be compared with
        // the fixture by hand.
        if (exported != fixture) {
            QFile out(QDir::temp().filePath(QStringLiteral("handwritten-exported.reg")));
            if (out.open(QIODevice::WriteOnly))
                out.write(exported.data(), qint64(exported.size()));
            QFAIL(qPrintable(QStringLiteral("export differs from the fixture; written to %1").arg(out.fileName())));
        }
    }

    void regedit4FileImports()
    {
        QString error;
        // A REGEDIT4 fixture, whose text types hold ANSI bytes rather than UTF-16.
        QVERIFY2(importRegFile(kData + QStringLiteral("/regedit4.reg"), &error), qPrintable(error));
        const char* key = "Software\\Old Tool";
        DWORD type = 0;
        std::string data;
        QVERIFY(!orv::test::readValue(HKEY_CURRENT_USER, key, "Name", type, data));  // deleted by "Name"=-
        QVERIFY(orv::test::readValue(HKEY_CURRENT_USER, key, "Vendor", type, data));
        QCOMPARE(data, "Café Software\0"s);
        QVERIFY(orv::test::readValue(HKEY_CURRENT_USER, key, "Install", type, data));
        QCOMPARE(type, REG_EXPAND_SZ);
        QCOMPARE(data, "%PROGRAMFILES%\\Old\0"s);
        QVERIFY(orv::test::readValue(HKEY_CURRENT_USER, key, "Flags", type, data));
        QCOMPARE(data, "\x10\0\0\0"s);
        QVERIFY(orv::test::readValue(HKEY_CURRENT_USER, key, "Blob", type, data));
        QCOMPARE(data, "\xde\xad\xbe\xef\x00\x11"s);
        QVERIFY(orv::test::readValue(HKEY_CURRENT_USER, key, "Multi", type, data));
        QCOMPARE(data, "a\0b\0\0"s);
        QVERIFY(orv::test::readValue(HKEY_CURRENT_USER, key, "", type, data));
        QCOMPARE(data, "default\0"s);
        // The Obsolete subkey must be absent after the import.
        QVERIFY(!keyExists(HKEY_CURRENT_USER, "Software\\Old Tool\\Obsolete"));
    }

    void deletionsAndParents()
    {
        QVERIFY(orv::test::setRaw(HKEY_CURRENT_USER, "Software\\Gone\\Sub\\Sub", "x", REG_SZ, "x\0"s));
        QVERIFY(orv::test::setRaw(HKEY_CURRENT_USER, "Software\\Kept", "old", REG_SZ, "x\0"s));
        QVERIFY(orv::test::setRaw(HKEY_CURRENT_USER, "Software\\Kept", "", REG_SZ, "x\0"s));
        // Deleting a subtree, a key that was never there and a value that was never there are each
        // accepted; the last key is created along with its missing parents.
        const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                                 "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n\r\n"
                                 "[-HKEY_CURRENT_USER\\Software\\Never There]\r\n\r\n"
                                 "[HKEY_CURRENT_USER\\Software\\Kept]\r\n\"old\"=-\r\n@=-\r\n\"never\"=-\r\n\r\n"
                                 "[HKEY_CURRENT_USER\\Software\\New\\Deep\\Key]\r\n\"n\"=dword:00000001\r\n";
        QString error;
        QVERIFY2(importRegBytes(text, QStringLiteral("t.reg"), &error), qPrintable(error));
        // The deletion removes Gone with its subkeys; Kept stays while its named and default
        // values are removed.
        QVERIFY(!keyExists(HKEY_CURRENT_USER, "Software\\Gone"));
        QVERIFY(keyExists(HKEY_CURRENT_USER, "Software\\Kept"));
        DWORD type = 0;
        std::string data;
        QVERIFY(!orv::test::readValue(HKEY_CURRENT_USER, "Software\\Kept", "old", type, data));
        QVERIFY(!orv::test::readValue(HKEY_CURRENT_USER, "Software\\Kept", "", type, data));
        QVERIFY(orv::test::readValue(HKEY_CURRENT_USER, "Software\\New\\Deep\\Key", "n", type, data));
    }

    void exportOfAMissingKeyFails()
    {
        std::string bytes;
        QString error;
        // Exporting a missing key fails with a message naming the full key path.
        QVERIFY(!exportKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Missing", bytes, &error));
        QVERIFY2(error.contains(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing does not exist")), qPrintable(error));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.reg"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier content\r\n");
        f.close();
        // A failed export to a file, for a missing key or an unknown root, leaves the file's
        // earlier content.
        QVERIFY(!exportKeyToFile(QStringLiteral("HKLM\\SOFTWARE\\Missing"), file, &error));
        QCOMPARE(readFile(file), QByteArray("earlier content\r\n"));
        QVERIFY(!exportKeyToFile(QStringLiteral("HKEY_NOWHERE\\x"), file, &error));
        QVERIFY(error.contains(QStringLiteral("unknown root key")));
        QCOMPARE(readFile(file), QByteArray("earlier content\r\n"));

        QVERIFY(orv::test::setRaw(HKEY_LOCAL_MACHINE, "SOFTWARE\\Here", "v", REG_SZ, "1\0"s));
        QVERIFY2(exportKeyToFile(QStringLiteral("HKLM\\SOFTWARE\\Here"), file, &error), qPrintable(error));
        // A successful file export writes UTF-16LE with its FF FE mark.
        QVERIFY(readFile(file).startsWith("\xFF\xFEW\0"));
        // A directory as the target is refused with a message naming it.
        QVERIFY(!exportKeyToFile(QStringLiteral("HKLM\\SOFTWARE\\Here"), dir.path(), &error));
        QVERIFY(error.contains(QStringLiteral("directory")));
    }

    // Each row names a fixture file, the line its error must report, and a fragment of the
    // message.
    void badFilesChangeNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "empty.reg" << 1 << "empty file";
        QTest::newRow("bad line") << "bad-line.reg" << 5 << "expected a [key] line";
        QTest::newRow("invalid hex") << "bad-hex.reg" << 6 << "invalid hex byte";
        QTest::newRow("unterminated string") << "unterminated-string.reg" << 5 << "unterminated string";
        QTest::newRow("unknown root") << "unknown-root.reg" << 6 << "unknown root key";
        QTest::newRow("long key") << "long-key.reg" << 6 << "expected at most 255";
        QTest::newRow("truncated UTF-16") << "truncated-utf16.reg" << 5 << "truncated UTF-16";
        QTest::newRow("truncated hex list") << "truncated-hex.reg" << 5 << "file ends inside a hex list";
    }

    void badFilesChangeNothing()
    {
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(QString, message);
        // A value set beforehand, so the snapshot holds content a partial import could change.
        QVERIFY(orv::test::setRaw(HKEY_CURRENT_USER, "Software\\Bad", "ok", REG_SZ, "old\0"s));
        const std::string before = snapshot();
        const QString path = kData + u'/' + file;
        QString error;
        QVERIFY(!importRegFile(path, &error));
        // The error starts with the full path and line, mentions the cause, and says nothing of
        // the file was applied; the snapshot shows that too.
        QVERIFY2(error.startsWith(QStringLiteral("%1:%2: ").arg(path).arg(line)), qPrintable(error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(error.contains(QStringLiteral("nothing of the file was applied")));
        QVERIFY(snapshot() == before);
    }

    // An export replaces its file whole, through a temporary file in the same
    // folder, or leaves it exactly as it was; nothing else stays behind.
    void exportReplacesTheFileOrLeavesIt_data()
    {
        // Each row names the kind of target and whether the export must succeed.
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("new file") << "new" << true;
        QTest::newRow("existing file keeps its permissions") << "existing" << true;
        QTest::newRow("symbolic link to a file") << "link" << true;
        QTest::newRow("read-only file") << "read-only" << false;
        QTest::newRow("write fails part way") << "full" << false;
        QTest::newRow("folder that takes no file") << "unwritable folder" << false;
    }
    void exportReplacesTheFileOrLeavesIt()
    {
        QFETCH(QString, target);
        QFETCH(bool, succeeds);
        // Large enough that writing it takes many writes.
        QVERIFY(orv::test::setRaw(HKEY_LOCAL_MACHINE, "SOFTWARE\\Big", "data", REG_BINARY, std::string(200000, 'x')));
        const std::string expected = exportOrEmpty(HKEY_LOCAL_MACHINE, "SOFTWARE\\Big");
        // Each byte takes three characters, "xx,", and UTF-16 doubles that, so 200000 bytes give
        // over 1200000 bytes of file.
        QVERIFY(expected.size() > 1000000);

        QTemporaryDir dir;
        // A file that can be written in a folder where no temporary file can
        // be made, by root neither: the export must not write it in place.
        const bool unwritableFolder = target == u"unwritable folder";
        // The unwritable-folder case uses a file outside dir, and its current content becomes the
        // baseline to keep.
        const QString file = unwritableFolder ? orv::test::writableFileInUnwritableFolder()
                                              : dir.filePath(QStringLiteral("out.reg"));
        QString written = file;  // the file that receives the export
        const QByteArray earlier = unwritableFolder ? readFile(file) : QByteArray("earlier content\r\n");
        // Owner read and write plus group read; a replaced file must end with the same mode, so
        // the replacement cannot silently change it.
        const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        if (target != u"new" && !unwritableFolder) {
            QVERIFY(orv::test::writeFile(file, earlier));
            QVERIFY(QFile::setPermissions(file, mode));
        }
        // The real file is moved to real.reg and out.reg becomes a link to it; the export must
        // write through to real.reg and leave the link in place.
        if (target == u"link") {
            written = dir.filePath(QStringLiteral("real.reg"));
            QVERIFY(QFile::rename(file, written));
            QVERIFY(QFile::link(written, file));
        }
        if (target == u"read-only")
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // The folder listing before the export, hidden and system entries included, so any
        // temporary file left behind shows up.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const QFileDevice::Permissions permissions = QFileInfo(written).permissions();

        QString error;
        bool ok = false;
        {
            // The limit lives only for the export inside the braces, so the checks after it are
            // not limited; 64 KiB is far below the export's size.
            std::unique_ptr<FileSizeLimit> limit;
            if (target == u"full")
                limit = std::make_unique<FileSizeLimit>(64 * 1024);
            ok = exportKeyToFile(QStringLiteral("HKLM\\SOFTWARE\\Big"), file, &error);
        }

        QCOMPARE(ok, succeeds);
        const QStringList after = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // A new target adds only out.reg; every other case must leave the listing exactly as it
        // was.
        QCOMPARE(after, target == u"new" ? QStringList{QStringLiteral("out.reg")} : before);
        if (succeeds) {
            QVERIFY(readFile(written) == QByteArray::fromStdString(expected));
            if (target != u"new")
                QCOMPARE(QFileInfo(written).permissions(), permissions);
            QCOMPARE(QFileInfo(file).isSymLink(), target == u"link");
        } else {
            // A failure names the target file, and the file keeps its earlier content and
            // permissions.
            QVERIFY2(error.startsWith(QStringLiteral("cannot write %1: ").arg(file)), qPrintable(error));
            QCOMPARE(readFile(file), earlier);
            QCOMPARE(QFileInfo(file).permissions(), permissions);
        }
    }

    void unusableFilesAreRefused()
    {
        QTemporaryDir dir;
        QString error;
        // A missing file and a directory are refused with messages that name them.
        QVERIFY(!importRegFile(dir.filePath(QStringLiteral("missing.reg")), &error));
        QVERIFY2(error.contains(QStringLiteral("missing.reg: no such file")), qPrintable(error));
        QVERIFY(!importRegFile(dir.path(), &error));
        QVERIFY2(error.contains(QStringLiteral("is a directory")), qPrintable(error));
    }

    void failureHalfWayUndoesTheWholeFile()
    {
        QVERIFY(orv::test::setRaw(HKEY_CURRENT_USER, "Software\\Keep", "v", REG_SZ, "old\0"s));
        const std::string before = snapshot();
        // From here every "refuse" value is refused; "a" and the deletion of Keep come earlier in
        // the file.
        regapi::setRegistry(std::make_shared<RefusingBackend>(regapi::registry()));
        const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                                 "[-HKEY_CURRENT_USER\\Software\\Keep]\r\n\r\n"
                                 "[HKEY_CURRENT_USER\\Software\\New]\r\n\"a\"=\"1\"\r\n\"refuse\"=\"2\"\r\n";
        QString error;
        QVERIFY(!importRegBytes(text, QStringLiteral("half.reg"), &error));
        QVERIFY2(error.startsWith(QStringLiteral("half.reg:7: cannot set the value \"refuse\"")), qPrintable(error));
        QVERIFY(error.contains(QStringLiteral("access denied")));
        // The equal snapshot shows the earlier steps were undone too, including the deleted key
        // Keep and its value.
        QVERIFY(snapshot() == before);
    }
};

// Unlike the format test, this one runs with a core application instance.
QTEST_GUILESS_MAIN(TestRegFileStore)
#include "tst_regfile_store.moc"
